/*
 * Turns one netlist command into a bounded list of values for a single element, and later writes
 * those values into the circuit. ReadStepCommand parses and checks the text without looking at the
 * circuit, and fills a StepCommand. FindSteppedElement then needs the complete element table to
 * resolve the name and to refuse kinds or values that cannot be stepped. SetStepValue takes the
 * element it returned and one value at a time, and keeps the mutual inductances consistent with
 * it.
 */
#include "circuit/step_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "circuit/command_words.h"
#include "circuit/number_text.h"
#include "foundation/message_log.h"

namespace {

using command_words::kWordRoom;
using command_words::SameWord;
using command_words::SplitWords;
using command_words::Upper;

// One more than the longest command (the element, the sweep word and 50 values), to count a
// longer one.
constexpr int kMostWords = kMaxStepValues + 3;
using Words = char[kMostWords][kWordRoom];

// A number as a whole word, with its scale suffix and unit: "2k", "4.7uF", "-5".
bool ReadValue(const char* word, double& value) {
  // Text left over after the number, or a value that is not finite, refuses the word, and value
  // then keeps what it had.
  const NumberText number = ReadNumberText(word);
  if (!number.read || number.strayText || !std::isfinite(number.value)) return false;
  value = number.value;
  return true;
}

// The values of DEC or OCT: start, start·base^(1/points), … and stop itself last (a count of
// steps within 1e-9 of a whole number is that number), as ".AC" takes its frequencies.
double LogarithmicCount(double base, double points, double start, double stop) {
  // DEC with 2 points from 1 to 50: spans is 1.699, times 2 is 3.398, rounded up to 4, plus 1
  // gives 5 values: 1, 3.16, 10, 31.6 and 50. With stop equal to start the count is 1.
  const double spans = std::log(stop / start) / std::log(base);
  return std::max(std::ceil(spans * points - 1e-9), 0.0) + 1;
}

}  // namespace

CommandRead ReadStepCommand(const char* word, const char* rest, int line, MessageLog& log,
                            StepCommand& step) {
  if (!SameWord(word, ".STEP")) return CommandRead::kOther;
  Words words = {};
  const int count = SplitWords(rest, words);
  {
    char echo[kLogBufferSize];
    int at = std::snprintf(echo, sizeof echo, "%s", word);
    // snprintf returns the length it wanted to write, so at can pass the end of echo; the test on
    // at ends the loop before the remaining size would wrap round.
    for (int i = 0; i < count && i < kMostWords && at < int(sizeof echo); ++i)
      at += std::snprintf(echo + at, sizeof echo - size_t(at), " %s", words[i]);
    log.log_message("%s", echo);
  }
  if (step.found) {
    log.log_message("Só um comando %s por netlist; o primeiro está na linha %d.", word, step.line);
    return CommandRead::kRefused;
  }
  if (count < 3) {
    log.log_message("Número errado de parâmetros no comando %s. Lidos %d e deviam ser pelo menos "
                    "3.",
                    word, count);
    return CommandRead::kRefused;
  }
  if (!ElementNameFits(word, command_words::WordAt(rest, 0), log)) return CommandRead::kRefused;
  // The command is built in a local copy, so a refusal further down leaves the caller's step as it
  // was.
  StepCommand read;
  read.found = true;
  read.line = line;
  // At most 10 characters are copied, which leaves room for the terminator.
  const size_t length = std::min(std::strlen(words[0]), sizeof read.element - 1);
  std::memcpy(read.element, words[0], length);
  read.element[length] = '\0';
  read.element[0] = Upper(read.element[0]);
  const char* sweep = words[1];
  const bool list = SameWord(sweep, "LIST");
  const bool lin = SameWord(sweep, "LIN");
  const bool dec = SameWord(sweep, "DEC");
  const bool oct = SameWord(sweep, "OCT");
  if (!list && !lin && !dec && !oct) {
    log.log_message("Varredura inválida no comando %s: %s (deve ser LIN, DEC, OCT ou LIST).", word,
                    sweep);
    return CommandRead::kRefused;
  }
  const int numbers = count - 2;
  if (!list && numbers != 3) {
    log.log_message("Número errado de parâmetros no comando %s. Lidos %d e deviam ser 5.", word,
                    count);
    return CommandRead::kRefused;
  }
  // Must come before the loop that reads the numbers, since given has room for kMaxStepValues.
  if (list && numbers > kMaxStepValues) {
    log.log_message("O comando %s pede %d valores; o programa só aceita até %d.", word, numbers,
                    kMaxStepValues);
    return CommandRead::kRefused;
  }
  double given[kMaxStepValues] = {};
  for (int i = 0; i < numbers; ++i)
    if (!ReadValue(words[2 + i], given[i])) {
      log.log_message("Valor inválido no comando %s: %s.", word, words[2 + i]);
      return CommandRead::kRefused;
    }

  if (list) {
    read.count = numbers;
    for (int i = 0; i < numbers; ++i) read.values[size_t(i)] = given[i];
  } else if (lin) {
    DcSweep range;
    range.start = given[0];
    range.stop = given[1];
    range.step = given[2];
    // Refused here because the count below divides by the step.
    if (range.step == 0) {
      log.log_message("Passo nulo no comando %s para %s.", word, read.element);
      return CommandRead::kRefused;
    }
    // A negative product means the step leads away from stop. From 5 to 1 by -1 gives +4 and
    // passes; equal start and stop give 0 and pass as one value.
    if ((range.stop - range.start) * range.step < 0) {
      log.log_message("O passo %g do comando %s não leva %s de %g a %g.", range.step, word,
                      read.element, range.start, range.stop);
      return CommandRead::kRefused;
    }
    // From 0 to 0.3 by 0.1 the quotient comes out just under 3; the 1e-9 lifts it over, so the
    // count is 4. A stop off the grid is not reached: 0 to 1 by 0.3 also counts 4, ending at 0.9.
    const double total = std::floor((range.stop - range.start) / range.step + 1e-9) + 1;
    // Compared as a double before the conversion to int, which is undefined for a value too large.
    // The negated form refuses a NaN as well.
    if (!(total <= kMaxStepValues)) {
      log.log_message("O comando %s pede %g valores; o programa só aceita até %d.", word, total,
                      kMaxStepValues);
      return CommandRead::kRefused;
    }
    read.count = int(total);
    for (int i = 0; i < read.count; ++i) read.values[size_t(i)] = DcValue(range, i);
  } else {
    const double points = given[0], start = given[1], stop = given[2];
    if (!(points >= 1) || points != std::floor(points)) {
      log.log_message("Número de pontos inválido no comando %s: %g (deve ser um inteiro maior "
                      "que 0).",
                      word, points);
      return CommandRead::kRefused;
    }
    // The logarithm needs a positive ratio, and the count assumes a sweep that does not fall.
    if (!(start > 0) || !(stop >= start)) {
      log.log_message("Valores inválidos no comando %s: de %g a %g (com DEC ou OCT, o inicial "
                      "deve ser maior que 0 e o final não menor que ele).",
                      word, start, stop);
      return CommandRead::kRefused;
    }
    const double base = dec ? 10.0 : 2.0;
    const double total = LogarithmicCount(base, points, start, stop);
    if (!(total <= kMaxStepValues)) {
      log.log_message("O comando %s pede %g valores; o programa só aceita até %d.", word, total,
                      kMaxStepValues);
      return CommandRead::kRefused;
    }
    read.count = int(total);
    // The last value is stop itself, not a power: with 2 points per decade from 1 to 50, the
    // formula would give 100 for i = 4.
    for (int i = 0; i < read.count; ++i)
      read.values[size_t(i)] =
          i == read.count - 1 ? stop : start * std::pow(base, double(i) / points);
  }
  step = read;
  return CommandRead::kRead;
}

Element* FindSteppedElement(Circuit& circuit, const StepCommand& step, MessageLog& log) {
  Element* found = nullptr;
  for (Element& e : circuit.Elements())
    if (e.name == step.element) found = &e;
  if (found == nullptr) {
    log.log_message("Elemento %s do comando .STEP não encontrado.", step.element);
    return nullptr;
  }
  const Element& e = *found;
  bool steppable = false;
  switch (e.Kind()) {
    case 'R':
      steppable = e.degree < 1;
      break;
    case 'C':
    case 'L':
    case 'K':
      steppable = true;
      break;
    case 'V':
    case 'I':
      steppable = e.y == 'D' || e.y == 'S' || e.y == 'P';
      break;
    default:
      break;
  }
  if (!steppable) {
    log.log_message("O elemento %s do comando .STEP não é um resistor linear, capacitor, indutor, "
                    "indutância mútua (K) nem fonte independente DC, SIN ou PULSE.",
                    step.element);
    return nullptr;
  }
  // The whole list is checked before a run begins, so a zero in the middle, as in LIN from -1 to 1
  // by 1, is refused at once. Negative resistances pass.
  if (e.Kind() == 'R')
    for (int i = 0; i < step.count; ++i)
      if (step.values[size_t(i)] == 0) {
        log.log_message("O resistor %s teria resistência nula no comando .STEP.", step.element);
        return nullptr;
      }
  return found;
}

// The element must be the entry inside circuit.ElementTable, not a copy, because its index is
// worked out from its address. Its new value is stored first, since the couplings below read it
// back.
void SetStepValue(Circuit& circuit, Element& element, double value) {
  switch (element.Kind()) {
    case 'V':
    case 'I':
      // DC: the level; SIN: the amplitude; PULSE: the pulsed level.
      element.value[element.y == 'D' ? 0 : 1] = value;
      break;
    default:
      element.value[0] = value;
      break;
  }
  if (element.Kind() != 'K' && element.Kind() != 'L') return;
  // M = k·√(L1·L2) of every coupling the value reaches.
  const int index = int(&element - circuit.ElementTable.data());
  for (Element& k : circuit.Elements()) {
    if (k.Kind() != 'K') continue;
    // The a and b of a K are the table indexes of its two inductors. A stepped K is matched by
    // address and a stepped inductor by index; other couplings keep their M.
    if (&k != &element && k.a != index && k.b != index) continue;
    // With k = 0.5, L1 = 1 mH and L2 = 4 mH the product is 4e-6, its root 2 mH, and M is 1 mH. A
    // negative product, possible with a negative inductance, is taken as 0 so that M does not
    // become NaN.
    const double product =
        circuit.ElementTable[size_t(k.a)].value[0] * circuit.ElementTable[size_t(k.b)].value[0];
    k.value[1] = k.value[0] * std::sqrt(std::max(product, 0.0));
  }
}

const char* StepUnit(const Element& element) {
  switch (element.Kind()) {
    case 'R': return "Ω";
    case 'C': return "F";
    case 'L': return "H";
    case 'V': return "V";
    case 'I': return "A";
    default: return "";
  }
}
