/*
 * Checks how an argument list becomes a CommandLine, how RunBatch turns that into an exit status,
 * and the help texts built from the parameter controls. ParseCommandLine reports bad usage through
 * the error text of its result, so an empty error means the arguments were accepted. The RunBatch
 * test passes such results straight on, while the help tests take names and defaults from
 * ParameterControlValues or compare fixed text.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuit/parameters_model.h"
#include "shell/batch.h"

namespace {

TEST(ParseCommandLine, WindowMode) {
  struct Case {
    std::vector<std::string> args;
    std::string netlist;
    // Tells an empty netlist name from none at all; the netlist text is "" in both cases.
    bool given;
    bool terminate;
  };
  const Case cases[] = {
      {{}, "", false, false},
      {{"amp"}, "amp", true, false},
      {{"amp", "t"}, "amp", true, true},
      {{"amp", "T"}, "amp", true, false},  // only a lower-case t ends the program
      {{"amp", "tt"}, "amp", true, false},
      {{"amp", "t", "extra"}, "amp", true, true},
      {{"", "t"}, "", true, true},  // an empty argument is a netlist name too (#15)
  };
  for (const Case& c : cases) {
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_FALSE(cl.batch);
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.netlist, c.netlist);
    EXPECT_EQ(cl.netlistGiven, c.given) << c.netlist;
    EXPECT_EQ(cl.terminate, c.terminate) << c.netlist;
  }
  // Likewise in batch mode, where a second netlist is refused.
  const CommandLine empty = ParseCommandLine({"--batch", ""});
  EXPECT_EQ(empty.error, "");
  EXPECT_TRUE(empty.netlistGiven);
  // The empty name already fills the netlist's place, so "amp" counts as a second one.
  EXPECT_NE(ParseCommandLine({"--batch", "", "amp"}).error, "");
}

TEST(ParseCommandLine, BatchMode) {
  const CommandLine cl =
      ParseCommandLine({"--batch", "rc.net", "--set", "Etole=1e-8", "--set", "Etabela=a=b.tab",
                        "--ignore-command", "--png", "g.png"});
  EXPECT_EQ(cl.error, "");
  EXPECT_TRUE(cl.batch);
  EXPECT_EQ(cl.netlist, "rc.net");
  EXPECT_TRUE(cl.ignoreCommand);
  EXPECT_EQ(cl.png, "g.png");
  // Each setting is split at its first '=' only, so "Etabela=a=b.tab" keeps "a=b.tab" as its
  // value; the order of the arguments is kept too.
  const std::vector<std::pair<std::string, std::string>> sets = {{"Etole", "1e-8"},
                                                                 {"Etabela", "a=b.tab"}};
  EXPECT_EQ(cl.sets, sets);
}

TEST(ParseCommandLine, RefusesBadUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--batch"},
      {"--batch", "a.net", "b.net"},
      {"--batch", "a.net", "--bogus"},
      {"--batch", "a.net", "--set"},
      {"--batch", "a.net", "--set", "Etole"},
      {"--batch", "a.net", "--set", "=1"},
      {"--batch", "a.net", "--png"},
      {"--frobnicate"},
  };
  // Only the presence of a message is checked, so its wording may change.
  for (const auto& args : cases) EXPECT_NE(ParseCommandLine(args).error, "") << args.back();
}

TEST(RunBatch, ExitStatus) {
  CommandLine cl = ParseCommandLine({"--batch", "/nonexistent/missing"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunBatch(cl), kExitRunFailed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nArquivo /nonexistent/missing.net inexistente.\n");

  // The netlist is missing here too, yet the status is kExitUsage: a bad setting must be found
  // before the missing file ends the run.
  cl = ParseCommandLine({"--batch", "/nonexistent/missing", "--set", "Enada=1"});
  EXPECT_EQ(RunBatch(cl), kExitUsage);
  cl = ParseCommandLine({"--batch", "/nonexistent/missing", "--set", "CBUIC=talvez"});
  EXPECT_EQ(RunBatch(cl), kExitUsage);
}

TEST(ControlsHelpText, ListsEveryControlOfSetWithItsCaptionAndDefault) {
  const std::string help = ControlsHelpText();
  const ParametersControls defaults;
  const std::vector<ParameterControlValue> controls = ParameterControlValues(defaults);
  // A lower bound, so new controls do not break the test, while an empty list cannot let the loop
  // pass unnoticed.
  EXPECT_GE(controls.size(), 36u);
  for (const ParameterControlValue& c : controls) {
    // The closing space keeps a name from matching a longer one that begins with it.
    const size_t at = help.find("\n  " + std::string(c.name) + " ");
    ASSERT_NE(at, std::string::npos) << c.name;
    const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    // The name, then a caption, then the default.
    EXPECT_GT(line.find_first_not_of(' ', 2 + std::strlen(c.name)), line.find(c.name)) << line;
    EXPECT_TRUE(line.ends_with(" (padrão: " + c.value + ")")) << line;
    // The 12 is the byte length of " (padrão: " plus ")", with ã taking two bytes in UTF-8.
    EXPECT_GT(line.size(), 4 + std::strlen(c.name) + c.value.size() + 12) << line;
  }
  EXPECT_NE(help.find("  Etempo           Tempo final (padrão: 100e-6)\n"), std::string::npos);
  EXPECT_NE(help.find("  CBUIC            Usar condições iniciais (padrão: 1)\n"),
            std::string::npos);
}

TEST(NearestControlsText, NamesTheNearestControlsOfAnUnknownName) {
  struct Case {
    const char* name;
    const char* nearest;
  } cases[] = {
      {"Etmpo", "Etempo"},
      {"cbuic", "CBUIC"},
      {"Epaso", "Epasso"},
      {"Egminicial", "Egmininicial"},
      {"EG2", "EG1, EG0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestControlsText(c.name), "vorn: " + std::string(c.name) +
                                               " não é um controle; os mais próximos: " +
                                               c.nearest + " (vorn --help lista todos)\n");
  }
  // An exact name yields no text, whereas "cbuic" above, differing only in case, counts as
  // unknown.
  EXPECT_EQ(NearestControlsText("Etempo"), "");
}

}  // namespace
