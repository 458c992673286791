// Netlists as people write them by hand: scale suffixes, the type words PWL, EXP and SFFM,
// sources with fewer values, command words in any case, continuation lines, .END and node
// names that do not fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "circuit/reader_fixture.h"
#include "circuit/run_settings.h"

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// `count` continuation lines of 181 characters each.
std::string LongContinuation(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "+" + std::string(180, '1') + "\n";
  return text;
}

// Each body is read whole: its echo (the lines after "Lendo netlist") and the values stored
// in element 1.
struct ReadCase {
  std::string body;
  Lines log;
  std::vector<double> values;  // value[0..] of element 1, when given
};

const double inf = HUGE_VAL;

const ReadCase kReadCases[] = {
    {"R1 1 2 10k\n", {"R1 1 2 10000"}, {10e3}},
    {"C1 2 0 4.7u\n", {"C1 2 0 4.7e-06 () 0"}, {4.7e-6, 0}},
    {"C1 2 0 4.7uF IC=2V\n", {"C1 2 0 4.7e-06 ( IC=) 2"}, {4.7e-6, 2}},
    {"L1 1 0 1MEG\n", {"L1 1 0 1e+06 () 0"}, {1e6}},
    {"R1 1 2 10kOhm\n", {"R1 1 2 10000"}, {10e3}},
    {"R1 1 2 2m\n", {"R1 1 2 0.002"}, {2e-3}},
    {"L1 1 0 1m\nL2 2 0 4mH\nK1 L1 L2 900m\n",
     {"L1 1 0 0.001 () 0", "L2 2 0 0.004 () 0", "K1 L1 L2 0.9",
      "(L1 está na linha 1, L2 está na linha 2.)"},
     {1e-3}},
    // Text that is neither a suffix nor a unit: the leading number, and a warning.
    {"R1 1 2 10x\n", {"Aviso: \"10x\" em R1 lido como 10.", "R1 1 2 10"}, {10}},
    {"V1 1 0 5\n", {"V1 1 0 DC (5 0 0 0 0 0 0 0)"}, {5}},
    {"I1 1 0 1m\n", {"I1 1 0 DC (0.001 0 0 0 0 0 0 0)"}, {1e-3}},
    {"V1 1 0 DC 5V\n", {"V1 1 0 DC (5 0 0 0 0 0 0 0)"}, {5}},
    {"V1 1 0 SIN(0 12 50)\n", {"V1 1 0 SIN (0 12 50 0 0 0 inf 0)"}, {0, 12, 50, 0, 0, 0, inf}},
    {"V1 1 0 sin(1 2 1k 1m 10 90)\n",
     {"V1 1 0 Sin (1 2 1000 0.001 10 90 inf 0)"},
     {1, 2, 1e3, 1e-3, 10, 90, inf}},
    {"V1 1 0 PULSE(0 5 0 1n 1n 1m 2m)\n",
     {"V1 1 0 PULSE (0 5 0 1e-09 1e-09 0.001 0.002 inf)"},
     {0, 5, 0, 1e-9, 1e-9, 1e-3, 2e-3, inf}},
    {"V1 1 0 PULSE(0 5)\n", {"V1 1 0 PULSE (0 5 0 0 0 inf 0 inf)"}, {0, 5, 0, 0, 0, inf, 0, inf}},
    {"V1 a 0 EXP(0 1 1u 2u 5u 1u)\n",
     {"V1 a 0 EXP (0 1 1e-06 2e-06 5e-06 1e-06 0 0)"},
     {0, 1, 1e-6, 2e-6, 5e-6, 1e-6}},
    {"I1 a 0 sffm(0 1 1k 5 100)\n", {"I1 a 0 Sffm (0 1 1000 5 100 0 0 0)"}, {0, 1, 1e3, 5, 100}},
    {"V1 a 0 PWL(0 0 1e-3 1 2e-3 1 3e-3 0)\n", {"V1 a 0 PWL (0 0 0.001 1 0.002 1 0.003 0)"},
     {0, 4}},
    {"V1 a 0 pwl 1m 2 1m 3\n", {"V1 a 0 PWL (0.001 2 0.001 3)"}, {0, 2}},
    // Commas separate a source's values as blanks do.
    {"V1 a 0 PWL(0,0 1m,1)\n", {"V1 a 0 PWL (0 0 0.001 1)"}, {0, 2}},
    {"V1 a 0 SIN(0, 1, 1k)\n", {"V1 a 0 SIN (0 1 1000 0 0 0 inf 0)"}, {0, 1, 1e3}},
    {"I1 a 0 PULSE(0,5,0,1n,1n,1m,2m)\n",
     {"I1 a 0 PULSE (0 5 0 1e-09 1e-09 0.001 0.002 inf)"},
     {0, 5, 0, 1e-9, 1e-9, 1e-3, 2e-3}},
    // mil is 25.4 µm.
    {"R1 1 2 1mil\n", {"R1 1 2 2.54e-05"}, {25.4e-6}},
    // Continuation lines, in any number, and a comment between statements.
    {"R1 1 2\n+ 10k\n* nota\nC1 2 0\n+ 1u\n+ IC=1\n",
     {"R1 1 2 10000", "C1 2 0 1e-06 (  IC=) 1"},
     {10e3}},
    {"V1 a 0 PWL(0 0\n+ 1m 1\n+ 2m 0)\n", {"V1 a 0 PWL (0 0 0.001 1 0.002 0)"}, {0, 3}},
    // .END ends the netlist: nothing after it is read.
    {"R1 1 0 1\n.END\nZ9 nothing here\n\0\n"s, {"R1 1 0 1"}, {1}},
    {"R1 1 0 1\n.end\n", {"R1 1 0 1"}, {1}},
    {".tran 1m 1u be\nR1 1 0 1\n", {".tran 0.001 1e-06 be 1 ", "R1 1 0 1"}, {}},
    {".Tran 1m 1u BE 2k\n", {".Tran 0.001 1e-06 BE 2000 "}, {}},
    {".ac V1 dec 10 10 100k\n", {".ac V1 dec 10 10 100000"}, {}},
    // Element names of 10 characters in the commands that name one.
    {".AC Vabcdefghi DEC 10 1 1k\n", {".AC Vabcdefghi DEC 10 1 1000"}, {}},
    {".DC Vabcdefghi 0 1 0.5 Iabcdefghi 0 1 1\n", {".DC Vabcdefghi 0 1 0.5 Iabcdefghi 0 1 1"},
     {}},
    {".STEP Rabcdefghi LIST 1 2\n", {".STEP Rabcdefghi LIST 1 2"}, {}},
};

TEST(HandWrittenNetlist, ReadsWhatThePeersRead) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.body);
    NetlistRead r;
    ASSERT_TRUE(r.Read(c.body)) << r.LastLine();
    EXPECT_EQ(r.Lines(), c.log);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(r.At(1).value[i], c.values[i]);
  }
}

TEST(HandWrittenNetlist, StoresTheWaveformsAndTheCommands) {
  NetlistRead r;
  ASSERT_TRUE(r.Read("V1 a 0 PWL(0 0 1m 1)\nV2 b 0 pwl(0 5 1 6 2 7)\nV3 c 0 EXP(0 1 0 1 2 1)\n"
                     "V4 d 0 SFFM(0 1 1k 5 100)\n.tran 20m 1e-8 TRAP\n.AC V1 DEC 10 10 100k\n"));
  EXPECT_EQ(r.At(1).y, 'W');
  EXPECT_EQ(r.At(2).y, 'W');
  EXPECT_EQ(r.At(3).y, 'E');
  EXPECT_EQ(r.At(4).y, 'F');
  // The pairs of each PWL, one after the other.
  EXPECT_EQ(r.At(2).value[0], 2);
  EXPECT_EQ(r.circuit->sourcePointCount, 5);
  EXPECT_EQ(r.circuit->sourcePoints[2 * 4 + 1], 7);
  EXPECT_TRUE(r.command.commandFound);
  EXPECT_DOUBLE_EQ(r.command.Etempo, 20e-3);
  EXPECT_EQ(r.command.RGmetodo, kTrapezoidal);
  EXPECT_DOUBLE_EQ(r.command.ac.fstop, 100e3);
  EXPECT_EQ(r.command.ac.points, 10);
}

// Each body ends the run with the message in the last log line.
struct RefusalCase {
  std::string body;
  const char* message;
};

const RefusalCase kRefusals[] = {
    {"R1 abcdefghijk 0 1\n", "Nome \"abcdefghijk\" em R1 com 11 caracteres: o limite é de 10 "
                             "caracteres."},
    {"V1 no_de_entrada 0 5\n", "Nome \"no_de_entrada\" em V1 com 13 caracteres: o limite é de "
                               "10 caracteres."},
    {"R1 1 2 + 10k\n", "Erro. Lidos apenas 2 parâmetros do elemento R1."},
    {"V1 1 0 SIN(0 12)\n",
     "Número errado de parâmetros na fonte V1. Lidos 2 e deviam ser de 3 a 7."},
    {"V1 1 0 PULSE(0)\n",
     "Número errado de parâmetros na fonte V1. Lidos 1 e deviam ser de 2 a 8."},
    {"V1 1 0 EXP(0 1 0 1)\n", "Número errado de parâmetros na fonte V1. Lidos 4 e deviam ser 6."},
    {"V1 1 0 EXP(0 1 0 0 1 1)\n", "Elemento V1: parâmetro tau1 inválido (não pode ser 0)."},
    {"V1 1 0 SFFM(0 1 1k)\n", "Número errado de parâmetros na fonte V1. Lidos 3 e deviam ser 5."},
    {"V1 1 0 PWL(0 0 1)\n",
     "Número errado de parâmetros na fonte V1. Lidos 3 e deviam ser pares de tempo e valor."},
    {"V1 1 0 PWL(2 0 1 1)\n",
     "Elemento V1: parâmetro tempo inválido (os tempos do PWL não podem decrescer)."},
    // A time or value that is no finite number would give no waveform at all.
    {"V1 1 0 PWL(0 0 nan 1 1m 2)\n",
     "Elemento V1: parâmetro tempo inválido (deve ser um número finito)."},
    {"V1 1 0 PWL(0 0 1e400 1)\n",
     "Elemento V1: parâmetro tempo inválido (deve ser um número finito)."},
    {"V1 1 0 PWL(0 0 1m nan)\n",
     "Elemento V1: parâmetro valor inválido (deve ser um número finito)."},
    // A "+" with nothing before it to continue is read as a line of its own.
    {"+ 1\n", "Elemento desconhecido: + 1"},
    // An element name over 10 characters in a command is named with the limit.
    {".AC Vabcdefghijklm DEC 10 1 1k\n",
     "Nome \"Vabcdefghijklm\" em .AC com 14 caracteres: o limite é de 10 caracteres."},
    {".dc V1 0 1 0.5 Iabcdefghijk 0 1 1\n",
     "Nome \"Iabcdefghijk\" em .dc com 12 caracteres: o limite é de 10 caracteres."},
    {".STEP Rabcdefghijk LIST 1 2\n",
     "Nome \"Rabcdefghijk\" em .STEP com 12 caracteres: o limite é de 10 caracteres."},
};

TEST(HandWrittenNetlist, RefusesWhatItCannotRead) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.body.substr(0, 60));
    NetlistRead r;
    EXPECT_FALSE(r.Read(c.body));
    EXPECT_EQ(r.LastLine(), c.message);
  }
}

TEST(HandWrittenNetlist, UicIsReadInAnyCaseAndOtherWordsAsBefore) {
  const struct {
    const char* word;
    bool uic;
  } cases[] = {
      {"UIC", true}, {"uic", true}, {"Uic", true}, {"uIC", true},
      // Any word starting with an upper-case U, as always; no other word.
      {"Usar", true}, {"usar", false}, {"uicx", false}, {"ic", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    NetlistRead r;
    ASSERT_TRUE(r.Read(".tran 1m 1u be 1 " + std::string(c.word) + "\n")) << r.LastLine();
    EXPECT_EQ(r.command.CBUIC, c.uic);
  }
  // Only after the internal steps.
  NetlistRead early;
  ASSERT_TRUE(early.Read(".tran 1m 1u be uic\n"));
  EXPECT_FALSE(early.command.CBUIC);
}

// A PWL of 1,000 pairs written over "+" lines, every number at full precision; the pairs
// are (k·1e-6 + a little, -sin k).
std::string PwlSource(int pairs) {
  std::string body = "V1 a 0 PWL(";
  char pair[64];
  for (int k = 0; k < pairs; ++k) {
    if (k % 4 == 0) body += "\n+";
    std::snprintf(pair, sizeof pair, " %.17g %.17g", k * 1.0000000000000002e-6 + 1e-22,
                  -std::sin(k + 0.5));
    body += pair;
  }
  return body + ")\n";
}

TEST(HandWrittenNetlist, APwlOfAThousandPointsFitsAndOneMoreIsRefused) {
  NetlistRead r;
  ASSERT_TRUE(r.Read(PwlSource(kMaxPwlPoints))) << r.LastLine();
  EXPECT_EQ(r.At(1).value[1], kMaxPwlPoints);
  EXPECT_DOUBLE_EQ(r.circuit->sourcePoints[2 * 999 + 1], -std::sin(999.5));
  NetlistRead more;
  EXPECT_FALSE(more.Read(PwlSource(kMaxPwlPoints + 1)));
  EXPECT_EQ(more.LastLine(), "A fonte V1 tem mais de 1000 pontos.");
}

// A comment continued up to `length` characters.
std::string ContinuedTo(int length) {
  std::string body = "*";
  int at = 1;
  while (at < length) {
    const int piece = std::min(180, length - at - 1);
    body += "\n+" + std::string(size_t(piece), 'x');
    at += 1 + piece;
  }
  return body + "\n";
}

TEST(HandWrittenNetlist, AStatementMayBeLongUpToItsLimit) {
  NetlistRead full;
  EXPECT_TRUE(full.Read(ContinuedTo(kJoinedLineLimit))) << full.LastLine();
  NetlistRead over;
  const std::string body = ContinuedTo(kJoinedLineLimit + 1);
  EXPECT_FALSE(over.Read(body));
  const int lines = int(std::count(body.begin(), body.end(), '\n'));
  EXPECT_EQ(over.LastLine(), "A linha " + std::to_string(lines + 1) +
                                 " de teste.net continua uma linha que passaria de 50000 "
                                 "caracteres.");
  // A line keeps its own limit: a longer one is split, its remainder a statement of its own.
  NetlistRead split;
  EXPECT_FALSE(split.Read("R1 1 0 1" + std::string(kNetlistLineLimit - 8, ' ') + "Z1\n"));
  EXPECT_EQ(split.LastLine(), "Elemento desconhecido: Z1");
}

TEST(HandWrittenNetlist, AStatementJoinsItsContinuationLines) {
  std::string body = "V1 a 0 PWL(";
  for (int i = 0; i < 100; ++i) body += "\n+ " + std::to_string(i) + " 1";
  body += ")\n";
  NetlistRead r;
  ASSERT_TRUE(r.Read(body)) << r.LastLine();
  EXPECT_EQ(r.At(1).value[1], 100);
  NetlistRead five;
  EXPECT_TRUE(five.Read("R1 1 2 1\n" + LongContinuation(5))) << five.LastLine();
  EXPECT_EQ(r.circuit->lineNumber, 0);

  // The statement's own line is the one reported.
  NetlistRead late;
  EXPECT_FALSE(late.Read("R1 1 0 1\nZ1 1\n+ 2\n"));
  EXPECT_EQ(late.circuit->lineNumber, 3);
}

}  // namespace
