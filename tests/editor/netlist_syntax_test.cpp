#include "editor/netlist_syntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/reader_fixture.h"
#include "editor/netlist_text.h"

using namespace std::string_literals;

namespace {

// One letter per byte: E name, n node, # number, t type word, k IC=/L=/W=, c command,
// * comment, x ignored, T title, blank for no field.
std::string Mask(std::string_view line, const std::vector<SyntaxSpan>& spans) {
  std::string mask(line.size(), ' ');
  for (const SyntaxSpan& s : spans) {
    const char letter = "TEn#tkc*x"[int(s.kind)];
    for (int i = s.start; i < s.start + s.length; ++i) mask[size_t(i)] = letter;
  }
  return mask;
}

struct Case {
  const char* line;
  const char* mask;
  bool valid;
};

TEST(NetlistSyntax, ColoursEveryKindAsTheReaderScansItAndTakesTheReadersVerdict) {
  const Case cases[] = {
      {"R1 1 2 1000", "EE n n ####", true},
      {"r1 a b 1k", "EE n n ##", true},          // 1k is 1000
      {"r1 a b 10x", "EE n n ##x", true},        // 10x is 10; the x is not read
      {"R1 1 2 0", "EE n n #", false},            // no resistance of 0
      {"R1 1 2 1 0.1", "EE n n # ###", true},     // a polynomial
      {"R123456789AB 1 2 3", "EEEEEEEEEEnn n # #", true},  // a name is cut after 10
      {"N1 1 0 0 0 1 1 2 1 3 0", "EE n n # # # # # # # #", true},
      {"N1 1 0 0 0 1 1 2 1", "EE n n # # # # # #", false},
      {"B1 1 0 2 0 1e-12 IC=1", "EE n n n n ##### kkk#", true},
      {"C1 1 0 1e-6 IC=2", "EE n n #### kkk#", true},
      {"C1 1 0 1e-6 2", "EE n n #### #", true},
      {"C1 1 0 1e-6\tIC=2", "EE n n #### xxxx", true},  // a tab before IC= ends the line
      {"C1 1 0", "EE n n", false},
      {"L1 1 0 1e-3", "EE n n ####", true},
      {"X1 1 0 1e-3", "EE n n ####", true},
      {"I1 0 1 DC 1e-3", "EE n n tt ####", true},
      {"V1 1 0 sin(0 1 1000 0 0 0 10)", "EE n n tttt# # #### # # # ##t", true},
      {"V1 1 0 SIN(0 1 1000 0 0 0 10) fim", "EE n n tttt# # #### # # # ##t xxx", true},
      {"V1 1 0 PULSE 0 5 0 0 0 1e-3 2e-3", "EE n n ttttt # # # # # #### ####", true},
      {"V1 1 0 5", "EE n n #", true},
      {"V1 a 0 pwl(0 0 1m 1 2m 1 3m 0)", "EE n n tttt# # ## # ## # ## #t", true},
      {"V1 a 0 PWL(0,0 1m,1)", "EE n n tttt# # ## #t", true},  // commas read as blanks
      {"V1 a 0 EXP(0 1 1u 2u 5u 1u)", "EE n n tttt# # ## ## ## ##t", true},
      {"I1 a 0 sffm(0 1 1k 5 100)", "EE n n ttttt# # ## # ###t", true},
      {"V1 1 0 X 5", "EE n n t #", false},
      {"G1 1 0 2 0 1e-3", "EE n n n n ####", true},
      {"E1 1 0 2 0 10", "EE n n n n ##", true},
      {"F1 1 0 2 0 2", "EE n n n n #", true},
      {"H1 1 0 2 0 2 0.5", "EE n n n n # ###", true},
      {"O1 1 2 3", "EE n n n", true},
      {"O1 1 2 3 4", "EE n n n n", true},
      {"K1 1 0 2 0 10", "EE n n n n ##", true},  // an ideal transformer
      {"K1 L1 L2 0.9", "EE EE EE ###", false},   // no inductors above it
      {"D1 1 0", "EE n n", true},
      {"D1 1 0 1e-14 0.025", "EE n n ##### #####", true},
      {"W1 d g s b NMOS L=1e-6 W=1e-5", "EE n n n n tttt kk#### kk####", true},
      {"M1 d g s b XMOS", "EE n n n n tttt", false},
      {"Q1 c b e NPN", "EE n n n ttt", true},
      {"$1 1 2 3 0 1 0.001 2.5 0", "EE n n n n # ##### ### #", true},
      {"S1 1 2 3 0 2.5", "EE n n n n ###", true},
      {"P1 1 2 3 4 1 0.001", "EE n n n n # #####", true},
      {"&1 1 0 2 3 2", "EE n n n n #", true},
      {"/1 1 0 2 3", "EE n n n n", true},
      {"Y1 1 0 2 0 1000", "EE n n n n ####", true},
      {">1 a b 5 1 1e-12 10", "EE n n # # ##### ##", true},
      {")1 a b c 5 1 1e-12 10", "EE n n n # # ##### ##", true},
      {"[1 a b c 5 1 1e-12", "EE n n n # # #####", false},
      {"* um comentario", "***************", true},
      {".TRAN 1e-3 1e-6 BE", "ccccc #### #### cc", true},
      {".TRAN 1e-3 1e-6 GEAR 10 UIC", "ccccc #### #### cccc ## ccc", true},
      {".tran 1e-3 1e-6 BE", "ccccc #### #### cc", true},
      {".end", "cccc", true},
      {"+ 10k IC=1 PWL", "t ### kkk# nnn", true},  // judged with the line it continues
      {".TRAN 1e-3 1e-6 XY", "ccccc #### #### cc", false},
      {".OP", "ccc", true},
      {".op 2", "ccc x", false},
      {".DC V1 0 5 0.1", "ccc EE # # ###", true},
      {".dc v1 0 5 0.1 I1 1e-3 3e-3 1e-3", "ccc EE # # ### EE #### #### ####", true},
      {".DC V1 0 5 0", "ccc EE # # #", false},
      {".DC V1 0 5", "ccc EE # #", false},
      // The measures read their lines whole: nothing there is struck out.
      {".MEAS TRAN tau WHEN v(2)=0.632 RISE=LAST", "ccccc nnnn nnn nnnn kkkkk##### kkkkknnnn", true},
      {".four 1k v(2) saida", "ccccc ## nnnn nnnnn", true},
      {"Z1 1 0 5", "        ", false},
      {" R1 1 2 3", "         ", false},  // a line must start with its kind
      {"", "", false},
  };
  NetlistSyntax syntax;
  for (const Case& c : cases) {
    const LineSyntax result = syntax.Classify(c.line, false, true);
    EXPECT_EQ(Mask(c.line, result.spans), c.mask) << c.line;
    EXPECT_EQ(result.valid, c.valid) << c.line << ": " << result.message;
    EXPECT_EQ(result.message.empty(), c.valid) << c.line;
  }
  EXPECT_EQ(syntax.Classify("V1 1 0 X 5", false, true).message, "Fonte inválida V1 1 0 X 5.");
  EXPECT_EQ(syntax.Classify("", false, true).message, "Elemento desconhecido: ");
}

TEST(NetlistSyntax, TheTitleIsNeverRefusedAndKLinesFindTheInductorsAboveThem) {
  NetlistSyntax syntax;
  const LineSyntax title = syntax.Classify(" qualquer coisa", true, true);
  EXPECT_TRUE(title.valid);
  EXPECT_EQ(Mask(" qualquer coisa", title.spans), "TTTTTTTTTTTTTTT");

  const LineSyntax l1 = syntax.Classify("l1 1 0 1e-3", false, true);
  EXPECT_TRUE(l1.inductor);
  const std::vector<std::string> inductors = {"l1 1 0 1e-3", "L2 2 0 1e-3"};
  EXPECT_TRUE(syntax.Classify("K1 L1 L2 0.9", false, true, inductors).valid);
  // Names are compared with the stored name, whose first letter is upper case.
  EXPECT_FALSE(syntax.Classify("K1 l1 L2 0.9", false, true, inductors).valid);
  const LineSyntax trailing = syntax.Classify("K1 L1 L2 0.9x", false, true, inductors);
  EXPECT_EQ(Mask("K1 L1 L2 0.9x", trailing.spans), "EE EE EE ###x");
  EXPECT_FALSE(syntax.Classify("K1 L1 L2 0.9", false, true, {}).valid);
  EXPECT_FALSE(syntax.Classify("C1 1 0 1e-6", false, true).inductor);
}

TEST(NetlistSyntax, ALongLineIsSplitWhereTheReaderSplitsIt) {
  NetlistSyntax syntax;
  const std::string full(198, '*');
  EXPECT_TRUE(syntax.Classify(full, false, true).valid);
  // 199 characters: the line end is then read as an empty line, refused.
  const std::string limit(199, '*');
  EXPECT_FALSE(syntax.Classify(limit, false, true).valid);
  EXPECT_TRUE(syntax.Classify(limit, false, false).valid);  // the file's last line
  // The remainder of a longer line is a statement of its own.
  const std::string split = std::string(199, '*') + "R1 1 2 3";
  const LineSyntax pieces = syntax.Classify(split, false, false);
  EXPECT_TRUE(pieces.valid);
  EXPECT_EQ(Mask(split, pieces.spans), std::string(199, '*') + "EE n n #");
  EXPECT_FALSE(syntax.Classify(std::string(199, '*') + "zz", false, false).valid);
}

// The editor tries each line alone (with the inductors above it); the reader reads the whole
// file. For every example, and for every example with one line spoilt, the two agree: the
// reader stops at the first line the editor marks, and reads through when it marks none.
TEST(NetlistSyntax, AgreesWithTheReaderOnEveryExampleAndEverySpoiltLine) {
  NetlistSyntax syntax;
  int spoilt = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".net") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const NetlistText text = DecodeNetlist(bytes.str());
    std::vector<std::string> lines;
    std::stringstream split(text.text);
    for (std::string line; std::getline(split, line);) lines.push_back(line);

    auto check = [&](const std::vector<std::string>& file, const std::string& what) {
      int firstMarked = 0;
      std::vector<std::string> inductors;
      for (size_t i = 1; i < file.size(); ++i) {
        const LineSyntax s = syntax.Classify(file[i], false, true, inductors);
        if (!s.valid && firstMarked == 0) firstMarked = int(i) + 1;
        if (s.inductor) inductors.push_back(file[i]);
      }
      std::string whole;
      for (const std::string& line : file) whole += line + "\n";
      NetlistRead read;
      const bool ok = read.ReadBytes(whole) && !read.circuit->nodeOverflow;
      EXPECT_EQ(ok, firstMarked == 0) << what;
      EXPECT_EQ(read.circuit->lineNumber, firstMarked) << what;
      return firstMarked;
    };
    EXPECT_EQ(check(lines, entry.path().string()), 0);
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty() || lines[i][0] == '*') continue;
      std::vector<std::string> changed = lines;
      const size_t lastField = changed[i].find_last_of(" \t");
      if (lastField == std::string::npos) continue;
      changed[i].resize(lastField);  // the line without its last field
      if (check(changed, entry.path().string() + " line " + std::to_string(i + 1)) != 0) ++spoilt;
    }
  }
  EXPECT_GT(spoilt, 20);  // the cut lines did reach the reader's refusals
}

TEST(ReaderLine, IsTheLineThatEndedTheReadingOrZero) {
  struct LineCase {
    std::string body;  // after the title (line 1)
    bool read;
    int line;
  };
  std::string manyNodes;
  char line[40];
  for (int i = 1; i <= 151; ++i) {
    std::snprintf(line, sizeof line, "R%d n%d 0 1\n", i, i);
    manyNodes += line;
  }
  const LineCase cases[] = {
      {"R1 1 0 1\nC1 1 0 1e-6\n", true, 0},
      {"R1 1 0 1\nZ1 1 0 5\nR2 1 0 1\n", false, 3},
      {"R1 1 0 1\r\n* ok\r\n.xyz 1e3\r\n", false, 4},
      {"R1 1 0 1\n*" + std::string(249, 'a') + "\n", false, 3},  // the remainder is line 3's
      {"R1 1 0 1\n" + std::string(199, '*') + "\nR2 1 0 1\n", false, 3},
      {"R1 1 0 1\nR2 1 0 \0 1\n"s, false, 3},
      {manyNodes + "R200 1 0 1\n", true, 152},  // the 151st node is on line 152
  };
  for (const LineCase& c : cases) {
    NetlistRead read;
    EXPECT_EQ(read.Read(c.body), c.read) << c.body.substr(0, 40);
    EXPECT_EQ(read.circuit->lineNumber, c.line) << c.body.substr(0, 40);
  }
}

// The lines of the commands, for the run to mark when it refuses their values: the last
// .TRAN read, and each reading starts with none (the command's values carry over, its line
// does not).
TEST(ReaderLine, CommandsKeepTheLineTheyWereReadOn) {
  NetlistRead read;
  ASSERT_TRUE(read.Read("R1 1 0 1\n.TRAN 1e-3 1e-5 BE\n* c\n.TRAN 2e-3 1e-5 BE\n"
                        ".AC V1 DEC 10 1 1e3\nV1 1 0 DC 1\n"));
  EXPECT_EQ(read.command.line, 5);
  EXPECT_EQ(read.command.ac.line, 6);
  ASSERT_TRUE(read.Read("R1 1 0 1\n"));
  EXPECT_EQ(read.command.line, 0);
  EXPECT_EQ(read.command.ac.line, 0);
  EXPECT_EQ(read.command.Etempo, 2e-3);
}

TEST(NetlistText, KeepsLineEndsAndEncodingOfTheFile) {
  struct TextCase {
    std::string bytes;
    bool crlf, latin1;
  };
  const TextCase cases[] = {
      {"T\nR1 1 0 1\n", false, false},
      {"T\r\nR1 1 0 1\r\n", true, false},
      {"T\r\n* a\rb\r\n", true, false},         // a lone CR is a character of its line
      {"T\n* ação\n", false, false},            // UTF-8
      {"T\n* a\xe7\xe3o\n", false, true},       // Latin-1
      {"T\r\n* \xff\xfe\r\nR1 1 0 1", true, true},
  };
  for (const TextCase& c : cases) {
    NetlistText text = DecodeNetlist(c.bytes);
    EXPECT_EQ(text.crlf, c.crlf) << c.bytes;
    EXPECT_EQ(text.latin1, c.latin1) << c.bytes;
    EXPECT_EQ(text.text.find("\r\n"), std::string::npos);
    EXPECT_EQ(EncodeNetlist(text), c.bytes);  // back byte for byte
  }
  NetlistText latin = DecodeNetlist("T\n* a\xe7\xe3o\n");
  EXPECT_EQ(latin.text, "T\n* ação\n");
  latin.text += "* →\n";  // no Latin-1 byte for it: the file becomes UTF-8
  EXPECT_EQ(EncodeNetlist(latin), "T\n* ação\n* →\n");
  EXPECT_FALSE(latin.latin1);
}

TEST(NetlistText, TheTemplateIsANetlistTheReaderTakesWhole) {
  NetlistRead read;
  ASSERT_TRUE(read.ReadBytes(kNewNetlistTemplate)) << read.LastLine();
  EXPECT_TRUE(read.command.commandFound);
  EXPECT_EQ(read.circuit->elementCount, 3);  // V1, R1, C1
  EXPECT_NE(std::string(kNewNetlistTemplate).find("Ajuda → Instruções"), std::string::npos);
}

}  // namespace
