/*
 * Checks how a circuit's unknowns are numbered: FindOrAddNode gives nodes the first indexes, and
 * AssignExtraCurrents then appends the branch currents behind them. The tests fill the circuit's
 * tables directly instead of reading a netlist, so they must enter their nodes before assigning
 * currents. Log lines are compared word for word, so a change to a message's wording breaks these
 * tests too.
 */
#include "circuit/circuit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/message_log.h"

namespace {

struct CircuitFixture : ::testing::Test {
  std::unique_ptr<Circuit> circuit = std::make_unique<Circuit>();
  MessageLog log;

  void SetUp() override { circuit->Reset(); }

  Element& Add(const char* name) {
    // The count is raised first, so the first element gets index 1. The mutual inductance test
    // relies on this when it refers to L1 as 1 and L2 as 3.
    Element& e = circuit->ElementTable[++circuit->elementCount];
    e.name.Set(name);
    return e;
  }
  // In a freshly reset circuit the name n7 gets index 7, and so on, which lets the tests predict
  // an index from the name.
  void AddNodes(int count) {
    for (int i = 1; i <= count; ++i) {
      std::string name = "n";
      name += std::to_string(i);
      FindOrAddNode(*circuit, log, name);
    }
  }
};

using FindOrAddNodeTest = CircuitFixture;

TEST_F(FindOrAddNodeTest, NumbersNodesInOrderOfFirstLookup) {
  struct Lookup {
    const char* name;
    int index;
  };
  // "0" alone is ground; names are compared exactly, case included. The old three-name form
  // of O looks up its output (c) before its inputs (a, b).
  const Lookup lookups[] = {{"0", 0},  {"c", 1},  {"a", 2},  {"b", 3},   {"0", 0},
                            {"N1", 4}, {"n1", 5}, {"00", 6}, {"gnd", 7}, {"a", 2},
                            {"A", 8},  {"N1", 4}, {"0", 0}};
  for (const Lookup& l : lookups)
    EXPECT_EQ(FindOrAddNode(*circuit, log, l.name), l.index) << l.name;
  // Thirteen lookups give eight distinct names besides ground; ground sits at index 0 and is not
  // counted.
  EXPECT_EQ(circuit->variableCount, 8);
  EXPECT_EQ(circuit->VariableTable[0], "0");
  EXPECT_EQ(circuit->VariableTable[1], "c");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FindOrAddNodeTest, A151stNodeIsMergedIntoTheLastAndMarksTheOverflow) {
  AddNodes(150);
  ASSERT_TRUE(log.Lines().empty());
  EXPECT_FALSE(circuit->nodeOverflow);

  // With the table full, a new name gets the index of the last node, not an error value, and it is
  // not stored: entry 150 keeps n150.
  EXPECT_EQ(FindOrAddNode(*circuit, log, "extra"), 150);
  EXPECT_EQ(FindOrAddNode(*circuit, log, "n7"), 7);  // known names are still found
  EXPECT_EQ(circuit->variableCount, 150);
  EXPECT_EQ(circuit->VariableTable[150], "n150");
  EXPECT_TRUE(circuit->nodeOverflow);  // the run ends after the reading (issue 2)
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"O programa so aceita até 150 nós."});

  // Reset has to clear the old names as well as the count and the flag, and leave ground in entry
  // 0.
  circuit->Reset();
  EXPECT_FALSE(circuit->nodeOverflow);
  EXPECT_EQ(circuit->variableCount, 0);
  EXPECT_EQ(circuit->VariableTable[0], "0");
  EXPECT_EQ(circuit->VariableTable[1], "");
}

using AssignExtraCurrentsTest = CircuitFixture;

TEST_F(AssignExtraCurrentsTest, ListsNodesThenCurrentsInElementOrder) {
  const int n1 = FindOrAddNode(*circuit, log, "1");
  const int n2 = FindOrAddNode(*circuit, log, "2");
  Element& v1 = Add("V1");
  v1.a = n1;
  Element& h1 = Add("H1");
  h1.a = n2;
  h1.c = n1;
  h1.d = n2;

  ASSERT_TRUE(AssignExtraCurrents(*circuit, log));
  EXPECT_EQ(circuit->nodeCount, 2);
  EXPECT_EQ(circuit->variableCount, 5);
  // The two nodes hold 1 and 2, so the currents begin at 3: one for V1, then two for H1.
  EXPECT_EQ(v1.x, 3);
  EXPECT_EQ(h1.x, 4);
  EXPECT_EQ(h1.y, 5);
  const std::vector<std::string> expected = {
      "Variáveis: ", "0: 0",    "1: 1",    "2: 2",
      "3: jV1",      "4: jxH1", "5: jyH1", "O circuito tem 2 nós, 5 variáveis e 2 elementos."};
  EXPECT_EQ(log.Lines(), expected);
}

TEST_F(AssignExtraCurrentsTest, GivesEachKindItsNumberOfCurrents) {
  // One current: V E F O L & / d s k (named "j"+name); two: H p ("jx", "jy"); the others none.
  const std::string one = "VEFOL&/dsk";
  const std::string two = "Hp";
  const std::string none = "RNBCXIGDMQSPY>)(}{][";
  // No nodes are added, so the currents start at index 1. Case matters in these lists: d, s and k
  // take one current and p takes two, while D, S and P take none. K is in no list because it
  // borrows its currents, as the next test shows.
  for (char kind : one + two + none) Add((std::string(1, kind) + "9").c_str());
  ASSERT_TRUE(AssignExtraCurrents(*circuit, log));

  int next = 1;
  for (const Element& e : circuit->Elements()) {
    const char kind = e.Kind();
    const std::string name(e.name.View());
    if (one.find(kind) != std::string::npos) {
      EXPECT_EQ(e.x, next) << name;
      // The counter advances only here, after x was compared with it, so x must be the very index
      // at which the name is stored.
      EXPECT_EQ(circuit->VariableTable[next++], "j" + name);
    } else if (two.find(kind) != std::string::npos) {
      EXPECT_EQ(e.x, next) << name;
      EXPECT_EQ(circuit->VariableTable[next++], "jx" + name);
      EXPECT_EQ(e.y, next) << name;
      EXPECT_EQ(circuit->VariableTable[next++], "jy" + name);
    } else {
      EXPECT_EQ(e.x, 0) << name;
      EXPECT_EQ(e.y, 0) << name;
    }
  }
  // Ten kinds with one current and two kinds with two make 14 unknowns; the counter ends one past
  // them, at 15.
  EXPECT_EQ(circuit->variableCount, next - 1);
}

TEST_F(AssignExtraCurrentsTest, MutualInductanceTakesTheCurrentsOfItsInductors) {
  FindOrAddNode(*circuit, log, "1");
  Add("L1");
  Add("V1");
  Add("L2");
  Element& k1 = Add("K1");
  // The inductors are given in the opposite order to their place in the table, so exchanging x and
  // y would be noticed.
  k1.a = 3;  // element indexes of L2 and L1
  k1.b = 1;
  ASSERT_TRUE(AssignExtraCurrents(*circuit, log));
  EXPECT_EQ(k1.x, circuit->ElementTable[3].x);
  EXPECT_EQ(k1.y, circuit->ElementTable[1].x);
  EXPECT_EQ(k1.x, 4);  // jL2 comes after jL1 (2) and jV1 (3)
  EXPECT_EQ(k1.y, 2);
}

TEST_F(AssignExtraCurrentsTest, AllowsAtMost150Unknowns) {
  struct Case {
    const char* elements;
    bool accepted;
  };
  // With 149 node unknowns one V fits; a second V, or an H (two currents counted before the
  // check), does not.
  const Case cases[] = {{"V", true}, {"VV", false}, {"H", false}, {"RV", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    // All cases share one circuit and one log, so both must start afresh or the 149 nodes of the
    // previous case would still count.
    circuit->Reset();
    log = MessageLog();
    AddNodes(149);
    for (const char* k = c.elements; *k != '\0'; ++k) Add((std::string(1, *k) + "1").c_str());

    EXPECT_EQ(AssignExtraCurrents(*circuit, log), c.accepted);
    // This holds for refused cases too: a count that went over the limit must not be left
    // standing.
    EXPECT_LE(circuit->variableCount, 150);
    if (c.accepted) {
      EXPECT_EQ(circuit->variableCount, 150);
      EXPECT_EQ(log.Lines().back(), "O circuito tem 149 nós, 150 variáveis e " +
                                        std::to_string(circuit->elementCount) + " elementos.");
    } else {
      // The whole log is compared, so a refusal must come without any part of the list of
      // variables.
      EXPECT_EQ(log.Lines(),
                std::vector<std::string>{
                    "As correntes extra excederam o número de variáveis permitido (150)."});
    }
  }
}

}  // namespace
