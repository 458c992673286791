/*
 * Pins down the .STEP command in three stages: turning its text into a list of values, storing it
 * through the netlist reader, and applying values to a circuit element. The first two tests go
 * through Values, which hands the text after the command word straight to ReadStepCommand. The
 * later tests read whole netlists with NetlistRead, then call FindSteppedElement before
 * SetStepValue, since the second needs the element that the first returns. Refusals are checked by
 * their exact log line as well as by the result.
 */
#include "circuit/step_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuit/reader_fixture.h"
#include "foundation/message_log.h"

namespace {

// Reads one ".STEP" line; the values, or empty after a refusal (its message in `why`).
std::vector<double> Values(const char* rest, std::string* why = nullptr) {
  MessageLog log;
  StepCommand step;
  // The 7 is an arbitrary line number that must come back in step.line. The lower-case ".step" is
  // the spelling that the refusal messages repeat.
  const CommandRead read = ReadStepCommand(".step", rest, 7, log, step);
  if (read != CommandRead::kRead) {
    if (why != nullptr) *why = log.Lines().back();
    return {};
  }
  EXPECT_EQ(step.line, 7);
  // Only the first count entries of values belong to the command.
  return {step.values.begin(), step.values.begin() + step.count};
}

// The tolerance is relative, so values near 1e-9 are held as tightly as those near 1000, and an
// expected 0 must be matched exactly.
void ExpectValues(const std::vector<double>& got, const std::vector<double>& expected,
                  const char* rest) {
  // A size mismatch leaves this helper at once, which keeps the loop from indexing past the
  // shorter vector.
  ASSERT_EQ(got.size(), expected.size()) << rest;
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], 1e-12 * std::fabs(expected[i])) << rest << " #" << i;
}

TEST(StepCommand, ReadsListLinearAndLogarithmicValuesWithScaleSuffixes) {
  struct Case {
    const char* rest;
    std::vector<double> values;
  };
  // DEC and OCT take points per decade or octave: DEC 2 multiplies by 10^(1/2), about 3.162, so 1n
  // to 100n gives five values, and OCT 1 doubles each time.
  const Case cases[] = {
      {" R1 LIST 1k 2k 4k", {1000, 2000, 4000}},
      {" r1 list 10kOhm", {10000}},
      {" C1 LIN 1u 5u 1u", {1e-6, 2e-6, 3e-6, 4e-6, 5e-6}},
      // The last value lands on stop even when the step leaves a rounding behind.
      {" V1 LIN 0 1 0.1", {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001,
                           0.7000000000000001, 0.8, 0.9, 1}},
      {" V1 LIN 5 1 -2", {5, 3, 1}},
      {" C1 DEC 2 1n 100n", {1e-9, 3.1622776601683795e-9, 1e-8, 3.1622776601683795e-8, 1e-7}},
      {" L1 OCT 1 1m 8m", {1e-3, 2e-3, 4e-3, 8e-3}},
      // A stop between two values of the progression is the last value.
      {" C1 DEC 1 1n 50n", {1e-9, 1e-8, 5e-8}},
  };
  for (const Case& c : cases) ExpectValues(Values(c.rest), c.values, c.rest);

  // Exactly the maximum is still accepted, both listed and computed: LIN 1 50 1 gives (50 - 1) / 1
  // + 1 = 50 values.
  std::string fifty = " R1 LIST";
  for (int i = 1; i <= kMaxStepValues; ++i) fifty += " " + std::to_string(i);
  EXPECT_EQ(Values(fifty.c_str()).size(), size_t(kMaxStepValues));
  EXPECT_EQ(Values(" R1 LIN 1 50 1").size(), size_t(kMaxStepValues));
}

TEST(StepCommand, RefusesWhatItCannotStepWithItsReason) {
  struct Case {
    const char* rest;
    const char* message;
  };
  // The counts in the messages include the element and the sweep word, so "R1 LIN 1 2" reads 4.
  // DEC 10 from 1 to 1e6 asks for 6 decades × 10 + 1 = 61 values. Stray text as in "2x" refuses
  // the whole command here instead of being dropped with a warning.
  const Case cases[] = {
      {" R1 LIST", "Número errado de parâmetros no comando .step. Lidos 2 e deviam ser pelo "
                   "menos 3."},
      {" R1 SWEEP 1 2 3", "Varredura inválida no comando .step: SWEEP (deve ser LIN, DEC, OCT ou "
                          "LIST)."},
      {" R1 LIN 1 2", "Número errado de parâmetros no comando .step. Lidos 4 e deviam ser 5."},
      {" R1 LIST 1k dois", "Valor inválido no comando .step: dois."},
      {" R1 LIST 1k 2x", "Valor inválido no comando .step: 2x."},
      {" R1 LIST 1k inf", "Valor inválido no comando .step: inf."},
      {" R1 LIN 1 2 0", "Passo nulo no comando .step para R1."},
      {" R1 LIN 1 5 -1", "O passo -1 do comando .step não leva R1 de 1 a 5."},
      {" R1 LIN 1 51 1", "O comando .step pede 51 valores; o programa só aceita até 50."},
      {" R1 DEC 10 1 1e6", "O comando .step pede 61 valores; o programa só aceita até 50."},
      {" R1 DEC 1.5 1 10", "Número de pontos inválido no comando .step: 1.5 (deve ser um inteiro "
                           "maior que 0)."},
      {" R1 OCT 2 0 10", "Valores inválidos no comando .step: de 0 a 10 (com DEC ou OCT, o "
                         "inicial deve ser maior que 0 e o final não menor que ele)."},
      {" R1 DEC 2 10 1", "Valores inválidos no comando .step: de 10 a 1 (com DEC ou OCT, o "
                         "inicial deve ser maior que 0 e o final não menor que ele)."},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_TRUE(Values(c.rest, &why).empty()) << c.rest;
    EXPECT_EQ(why, c.message) << c.rest;
  }
  std::string many = " R1 LIST";
  for (int i = 1; i <= kMaxStepValues + 1; ++i) many += " " + std::to_string(i);
  std::string why;
  EXPECT_TRUE(Values(many.c_str(), &why).empty());
  EXPECT_EQ(why, "O comando .step pede 51 valores; o programa só aceita até 50.");
}

TEST(StepCommand, TheReaderKeepsOneStepAndEchoesIt) {
  NetlistRead read;
  ASSERT_TRUE(read.Read("R1 1 0 1k\n.Step R1 list 1k 2.2k\n"));
  EXPECT_TRUE(read.command.step.found);
  EXPECT_STREQ(read.command.step.element, "R1");
  EXPECT_EQ(read.command.step.count, 2);
  EXPECT_EQ(read.command.step.line, 3);
  EXPECT_EQ(read.LastLine(), ".Step R1 list 1k 2.2k");
  // A second one is refused; a netlist without one has none.
  EXPECT_FALSE(read.Read("R1 1 0 1k\n.STEP R1 LIST 1\n.STEP R1 LIST 2\n"));
  EXPECT_EQ(read.LastLine(), "Só um comando .STEP por netlist; o primeiro está na linha 3.");
  // The same NetlistRead is used again, so a step found by an earlier read must not carry over.
  ASSERT_TRUE(read.Read("R1 1 0 1k\n"));
  EXPECT_FALSE(read.command.step.found);
}

TEST(StepCommand, StepsTheValueOfEachKindThatHasOne) {
  NetlistRead read;
  ASSERT_TRUE(read.Read("V1 1 0 DC 1\n"
                        "V2 2 0 SIN(0 1 1000)\n"
                        "I1 3 0 PULSE(0 2 0 1u 1u 1m 2m)\n"
                        "R1 1 2 1k\n"
                        "C1 2 0 1u\n"
                        "L1 3 0 1m\n"
                        "L2 4 0 4m\n"
                        "K1 L1 L2 0.5\n"
                        "R2 4 0 1 2\n"
                        "D1 1 0 1e-14 0.025\n"
                        "V3 1 0 PWL(0 0 1 1)\n"));
  Circuit& circuit = *read.circuit;
  struct Case {
    const char* name;
    int slot;  // the value that changes
  };
  // SIN and PULSE step their second parameter, slot 1; the others step slot 0. The circuit is
  // shared and each change stays, which the K1 check after the loop relies on.
  const Case cases[] = {{"V1", 0}, {"V2", 1}, {"I1", 1}, {"R1", 0}, {"C1", 0}, {"L1", 0},
                        {"K1", 0}};
  for (const Case& c : cases) {
    StepCommand step;
    std::snprintf(step.element, sizeof step.element, "%s", c.name);
    step.count = 1;
    // Any nonzero value serves here, because the lookup refuses a resistor whose list contains 0.
    step.values[0] = 3;
    MessageLog log;
    Element* e = FindSteppedElement(circuit, step, log);
    ASSERT_NE(e, nullptr) << c.name;
    // This copy is taken before the change, so the loop below proves that no other slot moved.
    Element before = *e;
    SetStepValue(circuit, *e, 0.25);
    before.value[size_t(c.slot)] = 0.25;
    for (size_t k = 0; k < 8; ++k) {
      if (e->Kind() == 'K' && k == 1) continue;  // the mutual inductance, below
      EXPECT_EQ(e->value[k], before.value[k]) << c.name << k;
    }
  }
  // The mutual inductance follows both the coupling and the inductors: k·√(L1·L2).
  const Element& k1 = read.At(8);
  ASSERT_EQ(k1.name.View(), "K1");
  // L1 was already set to 0.25 by its own case and L2 is still 4 mH: 0.25 × √(0.25 × 0.004) is
  // about 0.0079.
  EXPECT_DOUBLE_EQ(k1.value[1], 0.25 * std::sqrt(0.25 * 4e-3));

  // R2 is refused although R1 is not: it carries two values, so it is not a linear resistor.
  const char* refused[][2] = {
      {"R2", "O elemento R2 do comando .STEP não é um resistor linear, capacitor, indutor, "
             "indutância mútua (K) nem fonte independente DC, SIN ou PULSE."},
      {"D1", "O elemento D1 do comando .STEP não é um resistor linear, capacitor, indutor, "
             "indutância mútua (K) nem fonte independente DC, SIN ou PULSE."},
      {"V3", "O elemento V3 do comando .STEP não é um resistor linear, capacitor, indutor, "
             "indutância mútua (K) nem fonte independente DC, SIN ou PULSE."},
      {"R9", "Elemento R9 do comando .STEP não encontrado."},
  };
  for (const auto& [name, message] : refused) {
    StepCommand step;
    std::snprintf(step.element, sizeof step.element, "%s", name);
    step.count = 1;
    MessageLog log;
    EXPECT_EQ(FindSteppedElement(circuit, step, log), nullptr) << name;
    EXPECT_EQ(log.Lines().back(), message);
  }
  // A resistor never steps through zero.
  StepCommand zero;
  std::snprintf(zero.element, sizeof zero.element, "R1");
  zero.count = 2;
  // The zero comes second, so the lookup must check the whole list before the first step, not just
  // its first value.
  zero.values = {1, 0};
  MessageLog log;
  EXPECT_EQ(FindSteppedElement(circuit, zero, log), nullptr);
  EXPECT_EQ(log.Lines().back(), "O resistor R1 teria resistência nula no comando .STEP.");
}

}  // namespace
