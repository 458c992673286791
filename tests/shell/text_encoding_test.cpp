/*
 * Checks the two treatments of netlist text that may be UTF-8 or Latin-1: DisplayUtf8 turns a line
 * into valid UTF-8 for the screen, while batch mode sends the original bytes to standard output.
 */
#include "shell/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/scratch_folder.h"

namespace {

// Lines of the memo: UTF-8 where valid, Latin-1 otherwise, a whole line at a time (#15).
TEST(DisplayUtf8, KeepsValidUtf8AndReadsEverythingElseAsLatin1) {
  struct Case {
    const char* what;
    std::string line, shown;
  };
  // Literals are split after \xED because the "da" that follows are hex digits and would join the
  // escape. In the mixed line one bad byte makes the whole line Latin-1, so the two bytes of "é",
  // C3 and A9, become two characters, C3 83 and C2 A9.
  const Case cases[] = {
      {"ASCII", "R1 1 0 1", "R1 1 0 1"},
      {"UTF-8", "R1 saída 0 1", "R1 saída 0 1"},
      {"four-byte UTF-8", "nó \xF0\x9F\x94\x8C", "nó \xF0\x9F\x94\x8C"},
      {"Latin-1", "R1 sa\xED" "da 0 1", "R1 saída 0 1"},
      {"Latin-1 at the end", "divis\xE3o", "divisão"},
      {"both in one line: Latin-1", "sa\xED" "da é", "saída \xC3\x83\xC2\xA9"},
      {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"cut sequence", "a\xC3", "a\xC3\x83"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DisplayUtf8(c.line), c.shown);
    EXPECT_TRUE(IsValidUtf8(DisplayUtf8(c.line)));
  }
}

// Standard output of batch mode keeps the bytes of the netlist.
TEST(DisplayUtf8, BatchOutputKeepsTheBytes) {
  ScratchFolder scratch("vorn_encoding");
  // The stream is a temporary, so the file is written out and closed before RunBatch opens it.
  std::ofstream("l1.net", std::ios::binary)
      << "latin\nV1 1 0 DC 1\nR1 1 sa\xED" "da 1\nR2 sa\xED" "da 0 1\n.TRAN 1e-3 1e-3 BE\n";
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunBatch(ParseCommandLine({"--batch", "l1.net"})), kExitSuccess);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\nR1 1 sa\xED" "da 1\n"), std::string::npos);
}

}  // namespace
