// --set's values: numbers read as the netlist reads them, the window's own reading untouched.

#include "circuit/parameters_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/message_log.h"

namespace {

TEST(SetParameterControlAsNetlist, ReadsNumbersWithSuffixesAndUnits) {
  const struct {
    const char* name;
    const char* value;
    const char* text;     // the edit's text afterwards
    const char* warning;  // the log line, or "" for none
  } cases[] = {
      {"Etempo", "1m", "0.001", ""},
      {"Epasso", "1u", "1e-06", ""},
      {"Etempo", "2.5ms", "0.0025", ""},
      {"EGdiodo", "1MEG", "1e+06", ""},
      {"Ecdiodo", "5pF", "5e-12", ""},
      {"Etolg", "1mil", "2.54e-05", ""},
      {"Einterno", "2k", "2000", ""},
      // A plain number keeps its text, as the window shows it.
      {"Etole", "1e-8", "1e-8", ""},
      {"Etempo", "100e-6", "100e-6", ""},
      {"Eordem", "3", "3", ""},
      {"Einicio", "-0.5", "-0.5", ""},
      // Other text: the leading number, with the netlist's warning.
      {"Etempo", "1x", "1", "Aviso: \"1x\" em Etempo lido como 1."},
      {"Epasso", "2u7", "2e-06", "Aviso: \"2u7\" em Epasso lido como 2e-06."},
      {"Einterno", "1.5", "1", "Aviso: \"1.5\" em Einterno lido como 1."},
      // The table name is text.
      {"Etabela", "saida1m.tab", "saida1m.tab", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    ParametersControls controls;
    MessageLog log;
    ASSERT_TRUE(SetParameterControlAsNetlist(controls, c.name, c.value, log));
    std::string text;
    for (const ParameterControlValue& v : ParameterControlValues(controls))
      if (v.name == std::string(c.name)) text = v.value;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(log.Lines(), std::string(c.warning).empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{c.warning});
  }
  ParametersControls controls;
  MessageLog log;
  ASSERT_TRUE(SetParameterControlAsNetlist(controls, "Etempo", "1m", log));
  EXPECT_DOUBLE_EQ(controls.Etempo.Real(), 1e-3);
  // The window's own fields keep their reading: the leading number.
  controls.Etempo.SetText("1m");
  EXPECT_DOUBLE_EQ(controls.Etempo.Real(), 1);
}

TEST(SetParameterControlAsNetlist, RefusesWhatNoControlTakes) {
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"Etempo", "abc"}, {"Etempo", ""},   {"Einterno", "k"}, {"CBUIC", "2"},
      {"CBUIC", "1k"},   {"RGmetodo", "5"}, {"Enada", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    ParametersControls controls;
    MessageLog log;
    EXPECT_FALSE(SetParameterControlAsNetlist(controls, c.name, c.value, log));
    EXPECT_EQ(controls.Etempo.Text(), "100e-6");
  }
  // The check boxes and the method take what they took.
  ParametersControls controls;
  MessageLog log;
  ASSERT_TRUE(SetParameterControlAsNetlist(controls, "CBUIC", "0", log));
  ASSERT_TRUE(SetParameterControlAsNetlist(controls, "RGmetodo", "2", log));
  EXPECT_FALSE(controls.CBUIC.Checked());
  EXPECT_EQ(controls.RGmetodo.ItemIndex(), 2);
}

}  // namespace
