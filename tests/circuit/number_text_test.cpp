#include "circuit/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/message_log.h"

namespace {

TEST(ReadNumberText, TakesScaleSuffixesAndUnitsInAnyCase) {
  struct Case {
    const char* text;
    double value;
    const char* rest;  // what is left for the next field
    bool stray;
  } cases[] = {
      {"10k", 10e3, "", false},        {"10K", 10e3, "", false},
      {"4.7u", 4.7e-6, "", false},     {"4.7uF", 4.7e-6, "", false},
      {"4.7\xc2\xb5", 4.7e-6, "", false},  // µ in UTF-8
      {"2m", 2e-3, "", false},         {"2M", 2e-3, "", false},  // m is milli in any case
      {"1meg", 1e6, "", false},        {"1MEG", 1e6, "", false},
      {"1Meg", 1e6, "", false},        {"3g", 3e9, "", false},
      // mil is a thousandth of an inch, as the peers read it; m and meg stay milli and mega.
      {"1mil", 25.4e-6, "", false},    {"2MIL", 50.8e-6, "", false},
      {"10Mils", 254e-6, "", false},   {"1mA", 1e-3, "", false},
      {"1t", 1e12, "", false},         {"5p", 5e-12, "", false},
      {"5n", 5e-9, "", false},         {"2f", 2e-15, "", false},
      {"10kOhm", 10e3, "", false},     {"10k\xce\xa9", 10e3, "", false},  // 10kΩ
      {"5V", 5, "", false},            {"5volts", 5, "", false},
      {"1e-3s", 1e-3, "", false},      {"50Hz", 50, "", false},
      {"1e3", 1e3, "", false},         {"-2.5e-1", -0.25, "", false},
      {"1k)", 1e3, ")", false},        {"1k 2", 1e3, " 2", false},
      // Other text is not taken: the number read is the leading one.
      {"10x", 10, "x", true},          {"2e", 2, "e", true},
      {"1.5.3", 1.5, ".3", true},      {"3%", 3, "%", true},
      // Digits or signs after a suffix or a unit are no part of it ("1k5" is not 1.5k).
      {"1k5", 1e3, "5", true},         {"4u7", 4e-6, "7", true},
      {"10kOhm-3", 10e3, "-3", true},  {"5V.", 5, ".", true},
      // No hexadecimal: "0x10" is the 0 and a stray text, as the peers read it.
      {"0x10", 0, "x10", true},        {"-0X1p3", 0, "X1p3", true},
      {"0.5x", 0.5, "x", true},
  };
  for (const Case& c : cases) {
    const NumberText n = ReadNumberText(c.text);
    EXPECT_TRUE(n.read) << c.text;
    EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
    EXPECT_STREQ(n.end, c.rest) << c.text;
    EXPECT_EQ(n.strayText, c.stray) << c.text;
  }
  for (const char* text : {"", "k", "x1", "-", "."}) EXPECT_FALSE(ReadNumberText(text).read);
}

TEST(FieldScan, ReadsFieldsAsOneScanWouldAndWarnsOnceForAStrayText) {
  MessageLog log;
  char a[11], b[11];
  double x = 0, y = 0, z = 0;
  {
    FieldScan scan(" n1 n2 10x 5", &log, "R1");
    scan.Node(a).Node(b).Number(x).Number(y).Number(z);
    EXPECT_EQ(scan.Count(), 3);  // the x stops the scan as it stopped "%lg"
  }
  EXPECT_DOUBLE_EQ(x, 10);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "Aviso: \"10x\" em R1 lido como 10.");

  // A run field that takes the text right after a number was meant for it: no warning.
  char ic[200];
  FieldScan keyword(" 1 0 1e-6IC=2", &log, "C1");
  keyword.Node(a).Node(b).Number(x).Run("IC= ", ic, 199).Number(y);
  EXPECT_EQ(keyword.Count(), 5);
  EXPECT_STREQ(ic, "IC=");
  EXPECT_DOUBLE_EQ(y, 2);
  EXPECT_EQ(log.Lines().size(), 1u);

  // A node name longer than 10 characters is reported whole.
  FieldScan names(" abcdefghijkl 0", &log, "R1");
  names.Node(a).Node(b);
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.LongNode(), "abcdefghijkl");

  long whole = 0;
  FieldScan steps(" 2k 3x", &log, ".TRAN");
  steps.Whole(whole);
  EXPECT_EQ(whole, 2000);
  steps.Whole(whole);
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(steps.Count(), 2);
  EXPECT_EQ(log.Lines().back(), "Aviso: \"3x\" em .TRAN lido como 3.");
}

}  // namespace
