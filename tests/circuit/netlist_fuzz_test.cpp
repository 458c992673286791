// Random and mutated netlist lines through the reader and the settings: no crash, no hang,
// no write past a buffer (run this under the address and undefined-behaviour sanitizers),
// and tables that stay inside their limits.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "circuit/reader_fixture.h"
#include "circuit/resolve_settings.h"
#include "shell/batch_host.h"

namespace {

// Starting points for the mutations: element lines of many kinds, commands and a comment, so that
// changed lines still get past the first character and reach the parsing of each kind.
const char* const kSeeds[] = {
    "R1 1 2 1000",
    "R2 a b 0 0.001 0 0 0 0 0 0.5",
    "N1 1 0 -1 -1 0 0 1 1 2 3",
    "B1 1 0 2 0 1e-9 IC=1",
    "C1 1 0 1e-6 IC=2",
    "L1 1 0 1e-3 IC=0.1",
    "X1 1 0 1e-3",
    "V1 1 0 sin(0 1 1000 0 0 0 10)",
    "I1 1 0 PULSE(0 5 0 0 0 1e-3 2e-3 3)",
    "V2 1 0 DC 5",
    "V3 1 0 NOISE 0.1",
    "G1 1 0 2 0 0.5",
    "E1 1 0 2 0 0 1 2",
    "F1 1 0 2 0 3",
    "H1 1 0 2 0 100",
    "O1 1 2 3",
    "O2 1 2 3 4",
    "K1 L1 L2 0.9",
    "K2 1 0 2 0 10",
    "D1 1 0",
    "D2 1 0 1e-14 0.025",
    "W1 d g s b NMOS L=1e-6 W=10e-6 1e-4 1 0.01 0.3 0.6 1e-7",
    "Q1 c b e PNP 0.99 0.5",
    "$1 1 2 3 0 1 0.001 2.5 0",
    "S2 1 2 3 0",
    "P1 1 2 3 4 1 0",
    "P2 1 2 3 4",
    "&1 3 0 1 2 2",
    "/1 3 0 1 2",
    "Y1 1 0 2 0 50",
    ">1 1 2 5 100 1e-12 10",
    ")1 1 2 3 5 100 1e-12 10",
    "(1 1 2 3 5 100 1e-12 10",
    "}1 a b c 5 1 1 1",
    "{1 a b c 5 1 1 1",
    "]1 a b c 5 1 1 1",
    "[1 a b c 5 1 1 1",
    "* comentário",
    ".TRAN 1e-3 1e-6 GEAR3 10 UIC",
    ".TRAN 1e-3 1e-6 ADMO",
    ".T 1 1e-3 T 2 U",
    ".TRAN 1e-3 1e-6 BE",
};

const char kAlphabet[] =
    " \t\r()=.-+eE0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ*$&/>)(}{][ICLW";

// Every choice comes from one seeded generator, so a failing round can be repeated by running the
// test again. Adding or removing a draw changes all the netlists after it.
class Mutator {
 public:
  explicit Mutator(unsigned seed) : random_(seed) {}

  // Gives 0 to n − 1, as the distribution includes both ends; n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Line() {
    std::string line = kSeeds[Below(int(std::size(kSeeds)))];
    // Zero to five changes: about one line in six stays as its seed, so well-formed input is mixed
    // with the damaged lines.
    const int mutations = Below(6);
    for (int i = 0; i < mutations; ++i) Mutate(line);
    return line;
  }

 private:
  char Any() {
    if (Below(8) == 0) return char(1 + Below(255));  // any byte but NUL
    // The subtraction leaves out the NUL that ends the string.
    return kAlphabet[Below(int(sizeof kAlphabet - 1))];
  }

  void Mutate(std::string& line) {
    // The position is that of an existing character, or 0 in an empty line, so it is valid for
    // insert and substr alike. Only overwriting and erasing need the check for an empty line.
    const size_t at = line.empty() ? 0 : size_t(Below(int(line.size())));
    switch (Below(8)) {
      case 0:
        if (!line.empty()) line[at] = Any();
        break;
      case 1:
        line.insert(at, 1, Any());
        break;
      case 2:
        // erase stops at the end of the line, so asking for six characters at the last one removes
        // just that one.
        if (!line.empty()) line.erase(at, size_t(1 + Below(6)));
        break;
      case 3:  // a long word or a long run of blanks
        line.insert(at, size_t(Below(400)), Below(2) ? 'x' : ' ');
        break;
      case 4:  // repeat a piece
        line.insert(at, line.substr(at, size_t(Below(30))));
        break;
      case 5:
        line += ' ';
        line += std::to_string(Below(1000));
        if (Below(2)) line += "e-9";
        break;
      case 6: {
        // Prefixes and brackets the reader treats specially, and numbers at the edge of
        // conversion: 1e999 exceeds a double and the twenty nines exceed a 64-bit integer.
        static constexpr const char* kTokens[] = {"IC=",
                                                  "L=",
                                                  "W=",
                                                  "(",
                                                  ")",
                                                  "1e999",
                                                  "nan",
                                                  "-0",
                                                  "0x1p3",
                                                  "inf",
                                                  "99999999999999999999"};
        line.insert(at, std::string(" ") + kTokens[Below(int(std::size(kTokens)))]);
        break;
      }
      default:
        // Cuts the line off before the position; position 0 leaves it empty, so blank lines occur
        // as well.
        line = line.substr(0, at);
        break;
    }
  }

  std::mt19937 random_;
};

// Node indexes of every element stay inside the table; K holds element indexes.
void ExpectTablesInBounds(const Circuit& circuit) {
  // The counts come first because a failed ASSERT leaves this function, so the loop is not run
  // over a bad count.
  ASSERT_GE(circuit.elementCount, 0);
  ASSERT_LE(circuit.elementCount, kMaxElements);
  ASSERT_LE(circuit.variableCount, kMaxUnknowns);
  for (const Element& e : circuit.Elements()) {
    ASSERT_LE(e.name.View().size(), 10u);
    const int limit = e.Kind() == 'K' ? circuit.elementCount : circuit.variableCount;
    for (int node : {e.a, e.b, e.c, e.d}) {
      ASSERT_GE(node, 0);
      ASSERT_LE(node, limit);
    }
  }
}

TEST(NetlistFuzz, RandomAndMutatedLinesAreHandledSafely) {
  Mutator mutator(20240611);
  BatchHost host;
  for (int round = 0; round < 4000; ++round) {
    std::string body;
    // Now and then a netlist long enough to meet the node and element limits.
    const int lines = round % 500 == 499 ? 2200 : 1 + mutator.Below(8);
    // Rounds 499, 999 and so on up to 3999 use 2200 lines, eight rounds in all; the others use one
    // to eight.
    for (int i = 0; i < lines; ++i) {
      body += mutator.Line();
      body += mutator.Below(4) == 0 ? "\r\n" : "\n";
    }
    NetlistRead r;
    r.controls.CBcdiodo.SetChecked(mutator.Below(2) == 0);
    r.controls.CBcbecbc.SetChecked(mutator.Below(2) == 0);
    r.log.SetKeepLines(false);
    const bool read = r.Read(body);
    ExpectTablesInBounds(*r.circuit);
    // A failed ASSERT leaves only the helper, not the test, so the failure is picked up here and
    // the netlist that caused it is printed.
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "netlist:\n" << body;
      return;
    }
    // Refusing a netlist is a valid result, so the round just ends. The table check stands before
    // this line because it must hold for refused netlists too.
    if (!read || r.circuit->nodeOverflow || !AssignExtraCurrents(*r.circuit, r.log)) continue;
    RunSettings settings;
    // Refused settings are also fine; only accepted ones must have a positive step and a bounded
    // number of steps.
    if (ResolveRunSettings(r.command, false, "fuzz.tab", r.controls, host, r.log, settings)) {
      EXPECT_GT(settings.Epasso, 0);
      EXPECT_LE(settings.totalSteps, kMaxTotalSteps);
    }
  }
}

}  // namespace
