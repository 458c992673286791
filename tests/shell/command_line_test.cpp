/*
 * Checks how argument lists become a CommandLine and which exit status RunBatch returns for one.
 * Bad usage shows up as a non-empty error text in the parsed result, so the parsing tests touch no
 * files; the last test passes parsed results on to RunBatch.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/batch.h"

namespace {

TEST(ParseCommandLine, WindowMode) {
  struct Case {
    std::vector<std::string> args;
    std::string netlist;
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
  // The empty name already counts as the netlist, so amp is a second one; judging by an empty
  // netlist string instead of netlistGiven would let it through.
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
  // Each setting is split at its first equals sign, so Etabela=a=b.tab keeps a=b.tab as its value,
  // and the pairs stay in command-line order.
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
  // The last argument labels a failing case; back() needs every list above to be non-empty.
  for (const auto& args : cases) EXPECT_NE(ParseCommandLine(args).error, "") << args.back();
}

TEST(RunBatch, ExitStatus) {
  CommandLine cl = ParseCommandLine({"--batch", "/nonexistent/missing"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunBatch(cl), kExitRunFailed);
  // The name has no dot, so .net is appended before the file is looked for.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nArquivo /nonexistent/missing.net inexistente.\n");

  // The netlist is missing here too, yet the status is kExitUsage and not kExitRunFailed: a
  // refused setting, by its name here and by its value below, takes precedence over the failed
  // run.
  cl = ParseCommandLine({"--batch", "/nonexistent/missing", "--set", "Enada=1"});
  EXPECT_EQ(RunBatch(cl), kExitUsage);
  cl = ParseCommandLine({"--batch", "/nonexistent/missing", "--set", "CBUIC=talvez"});
  EXPECT_EQ(RunBatch(cl), kExitUsage);
}

}  // namespace
