/*
 * Runs short netlists through the reader and compares the log lines, the stored elements and the
 * result of the read with literal expectations. Tables of cases cover the echo of single lines,
 * the errors that stop a read and the values refused after their echo; separate tests cover stored
 * fields, added capacitors and limits. A case has its own NetlistRead, so controls set for one
 * cannot affect the next. Controls must be set before Read, because they decide whether capacitors
 * join the elements and the log. Read takes the lines below the title, while ReadBytes takes the
 * whole text, title included.
 */
#include "circuit/netlist_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuit/reader_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// One element line: what the log shows after "Lendo netlist", the stored name (re-coded kind
// letter first) and whether the circuit then needs Newton-Raphson iteration.
struct EchoCase {
  const char* line;
  Lines log;
  // The stored letter can differ from the written one: l becomes L, W becomes M and $ becomes S. A
  // lower-case d, s, p or k marks the form echoed as ideal or, for k, the four-node form.
  const char* storedName;
  // Depends on the form as well as the kind: R1 with one coefficient is linear, with two it is
  // not, and even an ideal diode or switch counts as nonlinear.
  bool nonlinear;
};

// Expected echoes include the defaults filled in for fields left out. For polynomial elements the
// count in the log includes the nodes: R1 1 2 1 0.1 has 2 nodes and 2 coefficients, so 4 fields
// and degree 1. The cut name works the same way: 012 and 1 become its nodes, leaving 2 and 5 as
// coefficients.
const EchoCase kEchoCases[] = {
    {"l1 1 2 1e-3", {"L1 1 2 0.001 () 0"}, "L1", false},
    {"W1 d g s b NMOS",
     {"M1 d g s b NMOS () 1e-06 () 1e-06 0.0001 1 0.01 0.3 0.6 1e-07"},
     "M1",
     true},
    {"M1 d g s b pmos L=2e-6 W=10e-6 2e-5",
     {"M1 d g s b pmos ( L=) 2e-06 ( W=) 1e-05 2e-05 1 0.01 0.3 0.6 1e-07"},
     "M1",
     true},
    {"$1 1 2 3 0 1 0.001 2.5 0", {"S1 1 2 3 0 1 0.001 2.5 0"}, "S1", true},
    {"S1 1 2 3 0 2.5", {"s1 1 2 3 0 2.5 (ideal)"}, "s1", true},
    {"S1 1 2 3 0", {"s1 1 2 3 0 1 (ideal)"}, "s1", true},
    {"S1 1 2 3 0 1 0.001", {"S1 1 2 3 0 1 0.001 1 0"}, "S1", true},
    {"P1 1 2 3 4", {"p1 1 2 3 4 1 (ideal)"}, "p1", true},
    {"P1 1 2 3 4 1 1e-9 0.5", {"P1 1 2 3 4 1 1e-09 0.5 0"}, "P1", true},
    {"D1 1 0", {"d1 1 0 0 (ideal)"}, "d1", true},
    {"D1 1 0 0.7", {"d1 1 0 0.7 (ideal)"}, "d1", true},
    {"D1 1 0 1e-14 0.025", {"D1 1 0 1e-14 0.025"}, "D1", true},
    {"R1 1 2 1000", {"R1 1 2 1000"}, "R1", false},
    {"R1 1 2 1 0.1",
     {"Resistor R1: Lidos 4 parâmetros. Grau=1.", "R1 1 2 1 0.1 0 0 0 0 0 0"},
     "R1",
     true},
    // A scale suffix: 1k reads as 1000.
    {"R1 1 2 1k", {"R1 1 2 1000"}, "R1", false},
    // A name is cut after 10 characters and its remainder is the next field.
    {"R123456789012 1 2 5",
     {"Resistor R123456789: Lidos 4 parâmetros. Grau=1.", "R123456789 012 1 2 5 0 0 0 0 0 0"},
     "R123456789",
     true},
    {"G1 1 0 2 0 0 0.5 0.1",
     {"Fonte G1: Lidos 7 parâmetros. Grau=2.", "G1 1 0 2 0 0 0.5 0.1 0 0 0 0 0"},
     "G1",
     true},
    {"E1 1 0 2 0 10", {"E1 1 0 2 0 10"}, "E1", false},
    {"H1 1 0 2 0 100", {"H1 1 0 2 0 100"}, "H1", false},
    {"V1 1 0 sin(0 1 1000 0 0 0 10)", {"V1 1 0 Sin (0 1 1000 0 0 0 10 0)"}, "V1", false},
    {"V1 1 0 PULSE(0 5 0 0 0 1e-3 2e-3 3)",
     {"V1 1 0 PULSE (0 5 0 0 0 0.001 0.002 3)"},
     "V1",
     false},
    {"I1 1 0 dc 2", {"I1 1 0 Dc (2 0 0 0 0 0 0 0)"}, "I1", false},
    {"V1 1 0 NOISE 0.1", {"V1 1 0 NOISE (0.1 0 0 0 0 0 0 0)"}, "V1", false},
    {"C1 1 0 1e-6 IC=2", {"C1 1 0 1e-06 ( IC=) 2"}, "C1", false},
    {"C1 1 0 1e-6 2", {"C1 1 0 1e-06 ( ) 2"}, "C1", false},
    // A tab where IC= may stand ends the scan: the initial value is not read.
    {"C1 1 0 1e-6\tIC=2", {"C1 1 0 1e-06 () 0"}, "C1", false},
    {"C1 1 0 0", {"C1 1 0 0 () 0"}, "C1", false},
    {"X1 1 0 1e-3 IC=0.5", {"X1 1 0 0.001 ( IC=) 0.5"}, "X1", false},
    {"B1 1 0 2 0 1e-9 IC=1", {"B1 1 0 2 0 1e-09 ( IC=) 1"}, "B1", true},
    {"N1 1 0 -1 -1 0 0 1 1 2 3", {"N1 1 0 -1 -1 0 0 1 1 2 3"}, "N1", true},
    {"O1 1 2 3", {"O1 1 2 3 (Formato antigo)"}, "O1", false},
    {"O1 1 2 3 4", {"O1 1 2 3 4"}, "O1", false},
    {"K1 1 0 2 0 10", {"k1 1 0 2 0 10 (ideal)"}, "k1", false},
    {"Q1 c b e NPN", {"Q1 c b e NPN 0.99 0.5 3.77513e-14 0.025 3.77513e-14 0.025 100"}, "Q1", true},
    {"&1 3 0 1 2", {"&1 3 0 1 2 1"}, "&1", true},
    {"/1 3 0 1 2 0.5", {"/1 3 0 1 2 0.5"}, "/1", true},
    {"Y1 1 0 2 0 50", {"Y1 1 0 2 0 50"}, "Y1", false},
    {">1 1 2 5 100 1e-12 10", {">1 1 2 5 100 1e-12 10", "Cin 1 0 = 1e-12"}, ">1", true},
    {"]1 1 2 3 5 100 2e-12 10",
     {"]1 1 2 3 5 100 2e-12 10", "Cin1 1 0 = 2e-12", "Cin2 2 0 = 2e-12"},
     "]1",
     true},
};

TEST(ReadNetlist, EchoesAndStoresEveryKind) {
  for (const EchoCase& c : kEchoCases) {
    SCOPED_TRACE(c.line);
    NetlistRead r;
    // With this control left on, an M line would also log its Cgd and Cgs capacitors, which the
    // expected logs do not list.
    r.controls.CBcmos.SetChecked(false);
    ASSERT_TRUE(r.Read(std::string(c.line) + "\n"));
    EXPECT_EQ(r.Lines(), c.log);
    // Stops the case here if nothing was stored, since the next check reads element 1. The test is
    // for at least one element because a line may add more than its own.
    ASSERT_GE(r.circuit->elementCount, 1);
    EXPECT_EQ(r.At(1).name.View(), c.storedName);
    EXPECT_EQ(r.circuit->hasNonlinear, c.nonlinear);
  }
}

// One netlist holds seven elements, so the position of a line in the body is the number passed to
// At. Node numbers follow the order of first lookup, which makes the order of the lines part of
// the test.
TEST(ReadNetlist, StoresTheFieldsTheEngineReads) {
  NetlistRead r;
  // Keeps M1 from adding capacitors, which would move R1 from element 7 and break the count of 7.
  r.controls.CBcmos.SetChecked(false);
  ASSERT_TRUE(
      r.Read("O1 a b c\n"                        // 1: old form, output looked up first
             "C1 c 0 1e-6 IC=2\n"                // 2
             "S2 a b c 0 2.5\n"                  // 3: ideal switch, vref 2.5
             "D1 a 0 0.7\n"                      // 4: ideal diode, off
             "V1 a 0 sin(0 1 1000 0 0 0 10)\n"   // 5
             "M1 d g s b PMOS L=2e-6 W=10e-6\n"  // 6
             "R1 a b 0 0.001 2\n"));             // 7: polynomial of degree 2
  const Circuit& circuit = *r.circuit;
  ASSERT_EQ(circuit.elementCount, 7);
  // The old-form O1 looks up its output c before its inputs a and b, so c gets number 1 although
  // it is written last.
  EXPECT_EQ(r.NodeName(1), "c");
  EXPECT_EQ(r.NodeName(2), "a");
  EXPECT_EQ(r.NodeName(3), "b");
  const Element& opAmp = r.At(1);
  // Output c is node 1, the output's other end is ground, 0, and the inputs a and b are nodes 2
  // and 3.
  EXPECT_EQ((std::vector<int>{opAmp.a, opAmp.b, opAmp.c, opAmp.d}), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(r.At(2).value[0], 1e-6);
  EXPECT_EQ(r.At(2).value[1], 2);
  EXPECT_EQ(r.At(3).value[0], 2.5);
  EXPECT_EQ(r.At(4).y, 0);
  EXPECT_EQ(r.At(4).value[0], 0.7);
  EXPECT_EQ(r.At(5).y, 'S');
  // Indexes follow the order inside the parentheses: the third number, 1000, is value[2] and the
  // seventh, 10, is value[6].
  EXPECT_EQ(r.At(5).value[2], 1000);
  EXPECT_EQ(r.At(5).value[6], 10);
  const Element& mos = r.At(6);
  EXPECT_EQ(mos.y, 'P');
  EXPECT_EQ(mos.value[0], 2e-6);
  EXPECT_EQ(mos.value[1], 10e-6);
  EXPECT_EQ(mos.value[2], 1e-4);  // presets stay where nothing was read
  // Three coefficients, 0, 0.001 and 2, give degree 2, with the coefficient of the highest degree
  // in value[2].
  EXPECT_EQ(r.At(7).degree, 2);
  EXPECT_EQ(r.At(7).value[2], 2);
  // Extra-current names show the re-coded letters.
  ASSERT_TRUE(AssignExtraCurrents(*r.circuit, r.log));
  // S2 was stored as s2 and D1 as d1, and the current's name is j followed by the stored name.
  EXPECT_EQ(r.NodeName(r.At(3).x), "js2");
  EXPECT_EQ(r.NodeName(r.At(4).x), "jd1");
}

// L1 is written as l1 but stored in upper case, which is how K1 can find it by name. The inductors
// must come before the coupling; kErrorCases holds the opposite order.
TEST(ReadNetlist, CouplingFindsInductorsReadBefore) {
  NetlistRead r;
  ASSERT_TRUE(r.Read("l1 1 0 1e-3\nL2 2 0 4e-3\nK1 L1 L2 0.5xyz\n"));
  // The coupling is the word's leading number; the text after it is warned about.
  EXPECT_EQ(r.Lines(), (Lines{"L1 1 0 0.001 () 0", "L2 2 0 0.004 () 0",
                              "Aviso: \"0.5xyz\" em K1 lido como 0.5.", "K1 L1 L2 0.5",
                              "(L1 está na linha 1, L2 está na linha 2.)"}));
  const Element& k = r.At(3);
  EXPECT_EQ(k.a, 1);
  EXPECT_EQ(k.b, 2);
  // The mutual inductance is stored, not just the coefficient: 0.5 times the square root of 4e-6
  // is 0.5 · 2e-3 = 1e-3.
  EXPECT_DOUBLE_EQ(k.value[1], 0.5 * std::sqrt(1e-3 * 4e-3));
  // The two variables are the inductors' nodes 1 and 2. Had K1 taken L1 and L2 as node names,
  // there would be four.
  EXPECT_EQ(r.circuit->variableCount, 2);  // no node looked up
}

// Each device is followed at once by its own capacitors, so they shift the numbers of the elements
// after them. CBcmos and CBsaturado are not set on the first reader, which therefore shows their
// starting state: MOS capacitors added, with the saturated formula.
TEST(ReadNetlist, AddsDeviceCapacitorsWhenAsked) {
  NetlistRead r;
  r.controls.CBcdiodo.SetChecked(true);
  r.controls.CBcbecbc.SetChecked(true);
  r.controls.Ecbc0.SetText("2e-12 F");  // leading number
  ASSERT_TRUE(r.Read("D1 1 0\nQ1 c b e pnp\nM1 d g s b NMOS\n"));
  NetlistRead linear;
  // The only control changed here, so the different Cgs comes from the choice of formula alone.
  linear.controls.CBsaturado.SetChecked(false);
  ASSERT_TRUE(linear.Read("M1 d g s b NMOS\n"));

  // Cox = 2K/u = 2·1e-4/0.05; saturated: Cgs = Cox·W·(0.75L + Ld), Cgd = Cox·W·Ld.
  EXPECT_EQ(r.Lines(), (Lines{"d1 1 0 0 (ideal)", "Cd 1 0 = 5e-12",
                              "Q1 c b e pnp 0.99 0.5 3.77513e-14 0.025 3.77513e-14 0.025 100",
                              "Cbc b c = 2e-12", "Cbe b e = 5e-12",
                              "M1 d g s b NMOS () 1e-06 () 1e-06 0.0001 1 0.01 0.3 0.6 1e-07",
                              "Cgd g d = 4e-16", "Cgs g s = 3.4e-15"}));
  // Three devices and five capacitors: Cd for D1, Cbc and Cbe for Q1, Cgd and Cgs for M1. Cd is
  // therefore element 2, right after its diode.
  ASSERT_EQ(r.circuit->elementCount, 8);
  const Element& cd = r.At(2);
  EXPECT_EQ(cd.Kind(), 'C');
  EXPECT_EQ(cd.a, 1);
  EXPECT_EQ(cd.b, 0);
  EXPECT_EQ(cd.value[0], 5e-12);
  // The added capacitor starts with no initial voltage, as a C line without IC= does.
  EXPECT_EQ(cd.value[1], 0);
  // Not saturated: Cgs = Cgd = Cox·W·(0.5L + Ld).
  EXPECT_EQ(linear.LastLine(), "Cgs g s = 2.4e-15");
}

// Each line ends the run with the message in the last log line.
struct ErrorCase {
  // May hold several lines; the last one read is the one that fails.
  const char* body;
  const char* message;
};

// The counts in the messages are of fields after the name, nodes included, except for sources and
// N, where only the values after the nodes count: N1 1 0 1 2 3 has read 3 of 8. An empty line or a
// leading blank is not skipped: the first character always chooses the kind, so both end as
// unknown elements.
const ErrorCase kErrorCases[] = {
    {"V1 1 0 X 5\n", "Fonte inválida V1 1 0 X 5."},
    {"V1 1 0 PULSE 0\n",
     "Número errado de parâmetros na fonte V1. Lidos 1 e deviam ser de 2 a 8."},
    {"V1 1 0 SIN(0 1)\n",
     "Número errado de parâmetros na fonte V1. Lidos 2 e deviam ser de 3 a 7."},
    {"I1 1 0 DC\n", "Número errado de parâmetros na fonte I1. Lidos 0 e devia ser 1."},
    {"N1 1 0 1 2 3\n", "Número errado de parâmetros no resistor N1. Lidos 3 e deviam ser 8."},
    {"C1 1 0\n", "Erro. Lidos apenas 2 parâmetros do elemento C1."},
    {"K1 L1 L2 0.9\nL1 1 0 1e-3\nL2 2 0 1e-3\n", "Indutor não encontrado."},
    {"C1 1 0 1e-6\nL2 2 0 1e-3\nK1 C1 L2 0.9\n", "Indutor não encontrado."},
    {"M1 d g s b X\n", "Transistor invalido."},
    {"Q1 c b e X\n", "Transistor inválido Q1."},
    {".xyz 1e3 v(1)\n", "Comando desconhecido: .xyz"},
    {".TRAN 1e-3 1e-6 XY\n", "Método inválido: XY"},
    {"\n", "Elemento desconhecido: "},
    {" R1 1 2 3\n", "Elemento desconhecido:  R1 1 2 3"},
    {"Z1 1 2\n", "Elemento desconhecido: Z1 1 2"},
    {"R1 1 0 1\n\n", "Elemento desconhecido: "},
    // Lines lacking fields that have no default (#3).
    {"B1 1 0 2 0\n", "Erro. Lidos apenas 4 parâmetros do elemento B1."},
    {"O1 1 2\n", "Erro. Lidos apenas 2 parâmetros do elemento O1."},
    {"K1 1 0 2 0\n", "Erro. Lidos apenas 4 parâmetros do elemento K1."},
    {"M1 d g s b\n", "Erro. Lidos apenas 4 parâmetros do elemento M1."},
    {"Q1 c b e\n", "Erro. Lidos apenas 3 parâmetros do elemento Q1."},
    {"S1 1 2 3\n", "Erro. Lidos apenas 3 parâmetros do elemento S1."},
    {"P1 1 2 3\n", "Erro. Lidos apenas 3 parâmetros do elemento P1."},
    {"&1 1 2 3\n", "Erro. Lidos apenas 3 parâmetros do elemento &1."},
    {"/1 1 2 3\n", "Erro. Lidos apenas 3 parâmetros do elemento /1."},
    {"Y1 1 2 3\n", "Erro. Lidos apenas 3 parâmetros do elemento Y1."},
    {">1 1 2 5 100 1e-12\n", "Erro. Lidos apenas 5 parâmetros do elemento >1."},
    {"(1 1 2 3 5 100 1e-12\n", "Erro. Lidos apenas 6 parâmetros do elemento (1."},
    {"R1 1 2\n", "Erro. Lidos apenas 2 parâmetros do elemento R1."},
    {"F1 1 0 2 0\n", "Erro. Lidos apenas 4 parâmetros do elemento F1."},
    {"D1 1\n", "Erro. Lidos apenas 1 parâmetros do elemento D1."},
    {"C1\n", "Erro. Lidos apenas 0 parâmetros do elemento C1."},
};

TEST(ReadNetlist, EndsTheRunOnEveryError) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.body);
    NetlistRead r;
    EXPECT_FALSE(r.Read(c.body));
    // Only the last line is compared, because valid lines before the failing one leave their own
    // echoes in the log.
    EXPECT_EQ(r.LastLine(), c.message);
  }
}

// Values for which the element's equations are undefined are refused after the echo (#3).
struct RefusedValueCase {
  const char* body;
  // The log line just before the message. It is the element's echo with defaults filled in, except
  // for K1, where the line locating the inductors comes last.
  const char* echo;
  const char* message;
};

// Most rows put a zero where the equations divide. For N1 the first, third, fifth and seventh
// values after the nodes are v1 to v4, and two equal neighbours leave a segment of no width.
// Inductances 1e-3 and -1e-3 have a negative product, so the square root in the coupling has no
// real value.
const RefusedValueCase kRefusedValues[] = {
    {"R1 1 2 0\n", "R1 1 2 0", "Elemento R1: parâmetro resistência inválido (não pode ser 0)."},
    {"Y1 1 0 2 0 0\n", "Y1 1 0 2 0 0",
     "Elemento Y1: parâmetro resistência de giração inválido (não pode ser 0)."},
    {"D1 1 0 1e-14 0\n", "D1 1 0 1e-14 0", "Elemento D1: parâmetro VT inválido (não pode ser 0)."},
    {"Q1 c b e NPN 0.99 0.5 1e-14 0\n", "Q1 c b e NPN 0.99 0.5 1e-14 0 3.77513e-14 0.025 100",
     "Elemento Q1: parâmetro VTbe inválido (não pode ser 0)."},
    {"Q1 c b e NPN 0.99 0.5 1e-14 0.025 1e-14 0\n", "Q1 c b e NPN 0.99 0.5 1e-14 0.025 1e-14 0 100",
     "Elemento Q1: parâmetro VTbc inválido (não pode ser 0)."},
    {"Q1 c b e NPN 0.99 0.5 1e-14 0.025 1e-14 0.025 0\n",
     "Q1 c b e NPN 0.99 0.5 1e-14 0.025 1e-14 0.025 0",
     "Elemento Q1: parâmetro VA inválido (não pode ser 0)."},
    {"M1 d g s b NMOS L=0\n", "M1 d g s b NMOS ( L=) 0 () 1e-06 0.0001 1 0.01 0.3 0.6 1e-07",
     "Elemento M1: parâmetro L inválido (não pode ser 0)."},
    {"M1 d g s b NMOS 1e-6 1e-6 1e-4 1 0.01 0.3 -0.6\n",
     "M1 d g s b NMOS ( ) 1e-06 ( ) 1e-06 0.0001 1 0.01 0.3 -0.6 1e-07",
     "Elemento M1: parâmetro Fi inválido (deve ser maior que 0)."},
    {"M1 d g s b NMOS 1e-6 1e-6 1e-4 1 0.01 0.3 0\n",
     "M1 d g s b NMOS ( ) 1e-06 ( ) 1e-06 0.0001 1 0.01 0.3 0 1e-07",
     "Elemento M1: parâmetro Fi inválido (deve ser maior que 0)."},
    {">1 1 2 5 0 1e-12 10\n", ">1 1 2 5 0 1e-12 10",
     "Elemento >1: parâmetro R inválido (não pode ser 0)."},
    {"{1 1 2 3 5 0 1e-12 10\n", "{1 1 2 3 5 0 1e-12 10",
     "Elemento {1: parâmetro R inválido (não pode ser 0)."},
    {"N1 1 0 0 0 0 1 1 2 2 3\n", "N1 1 0 0 0 0 1 1 2 2 3",
     "Elemento N1: parâmetro v2 inválido (igual a v1)."},
    {"N1 1 0 0 0 1 1 1 2 2 3\n", "N1 1 0 0 0 1 1 1 2 2 3",
     "Elemento N1: parâmetro v3 inválido (igual a v2)."},
    {"N1 1 0 0 0 1 1 2 2 2 3\n", "N1 1 0 0 0 1 1 2 2 2 3",
     "Elemento N1: parâmetro v4 inválido (igual a v3)."},
    {"X1 1 0 0\n", "X1 1 0 0 () 0", "Elemento X1: parâmetro indutância inválido (não pode ser 0)."},
    {"L1 1 0 1e-3\nL2 2 0 -1e-3\nK1 L1 L2 0.9\n", "(L1 está na linha 1, L2 está na linha 2.)",
     "Elemento K1: parâmetro indutâncias inválido (de sinais opostos)."},
};

TEST(ReadNetlist, RefusesValuesThatMakeTheEquationsUndefined) {
  for (const RefusedValueCase& c : kRefusedValues) {
    SCOPED_TRACE(c.body);
    NetlistRead r;
    // Without MOS capacitors, no capacitor line can come between the echo of M1 and its refusal.
    r.controls.CBcmos.SetChecked(false);
    EXPECT_FALSE(r.Read(c.body));
    const Lines lines = r.Lines();
    // Needed before the subtraction below: size() is unsigned, so with fewer than two lines the
    // index would wrap to a huge number.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.echo);
    EXPECT_EQ(lines.back(), c.message);
  }
}

// The counterpart of kRefusedValues, so that the checks do not grow too strict. A zero first
// coefficient is accepted in R2 because a second one follows, while R1 1 2 0 is refused; VT and
// the gyration resistance may be negative, just not zero.
TEST(ReadNetlist, KeepsValuesWithAPhysicalMeaning) {
  NetlistRead r;
  EXPECT_TRUE(
      r.Read("C1 1 0 0\nL1 1 0 0\nR2 1 0 0 0.001\nD1 1 0 1e-14 -0.025\nY1 1 0 2 0 -5\n"
             "K2 1 0 2 0 0\n"));
}

TEST(ReadNetlist, TitleOnlyReadsNothing) {
  NetlistRead r;
  // The text ends without a newline, so the title also has to end at the end of the input.
  ASSERT_TRUE(r.ReadBytes("titulo sem fim de linha"));
  EXPECT_EQ(r.circuit->elementCount, 0);
  EXPECT_FALSE(r.command.commandFound);
  EXPECT_EQ(r.Lines(), Lines{});
}

// The limit is tested before a line is interpreted: with 2000 elements stored, even a comment,
// which would add none, ends the read. Exactly 2000 elements with nothing after them are accepted.
TEST(ReadNetlist, ElementLimitCountsEveryLine) {
  std::string body;
  for (int i = 1; i <= kMaxElements; ++i)
    body.append("R").append(std::to_string(i)).append(" 1 0 1\n");
  NetlistRead full;
  ASSERT_TRUE(full.Read(body));
  NetlistRead comment;
  EXPECT_FALSE(comment.Read(body + "* só um comentário\n"));
  EXPECT_EQ(comment.LastLine(), "O programa so aceita até 2000 elementos.");
  EXPECT_EQ(comment.circuit->elementCount, kMaxElements);

  // One resistor fewer leaves room for D1 as element 2000, but not for its capacitor, which would
  // be the 2001st. The message then is the capacitor's own.
  std::string almost;
  for (int i = 1; i < kMaxElements; ++i)
    almost.append("R").append(std::to_string(i)).append(" 1 0 1\n");
  NetlistRead diode;
  diode.controls.CBcdiodo.SetChecked(true);
  EXPECT_FALSE(diode.Read(almost + "D1 1 0\n"));
  EXPECT_EQ(diode.LastLine(), "Sem memória para colocar o capacitor.");
}

TEST(ReadNetlist, LineEndsAndTheLineLimit) {
  // CR LF ends a line like LF; the CR is in no field.
  NetlistRead crlf;
  ASSERT_TRUE(crlf.ReadBytes("titulo\r\nR1 a b 1000\r\nC1 b 0 1e-6\r\n"));
  EXPECT_EQ(crlf.Lines(), (Lines{"R1 a b 1000", "C1 b 0 1e-06 () 0"}));
  EXPECT_EQ(crlf.NodeName(2), "b");

  // 198 characters are one line; the 199th splits it and the rest is a line of its own.
  const std::string comment198 = "*" + std::string(197, 'x');
  NetlistRead whole;
  // The second line has 199 characters before its LF, yet passes, so the CR does not count towards
  // the limit.
  EXPECT_TRUE(whole.Read(comment198 + "\n" + comment198 + "\r\n"));
  NetlistRead split;
  // The first piece takes all 199 characters, leaving nothing before the newline. That empty
  // remainder is read as a line and refused, hence the message with no text after the colon.
  EXPECT_FALSE(split.Read(comment198 + "x\n"));
  EXPECT_EQ(split.LastLine(), "Elemento desconhecido: ");

  std::string padded = "R1 1 0 5";
  // Blanks fill the 8 characters of R1 up to 199, so C1 begins exactly where the second piece
  // starts and is read as an element of its own.
  padded.resize(199, ' ');
  NetlistRead remainder;
  ASSERT_TRUE(remainder.Read(padded + "C1 1 0 1e-6\n"));
  EXPECT_EQ(remainder.Lines(), (Lines{"R1 1 0 5", "C1 1 0 1e-06 () 0"}));

  // A long title is dropped whole.
  NetlistRead title;
  // At 500 characters the title is well over the line limit; if it were split like other lines,
  // its remainder would be read as an unknown element.
  ASSERT_TRUE(title.ReadBytes(std::string(500, 'T') + "\nR1 1 0 5\n"));
  EXPECT_EQ(title.Lines(), Lines{"R1 1 0 5"});
}

}  // namespace
