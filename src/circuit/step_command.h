#pragma once

// ".STEP": the netlist's analyses run once for each of a list of values of one element (a
// resistance, capacitance or inductance, a source's level, a coupling). The command is read
// with the netlist; the element is found and checked once the whole netlist is read, and each
// step gives it its value before the list of analyses is walked again.

#include <array>

#include "circuit/analysis_commands.h"
#include "circuit/circuit.h"

class MessageLog;

// Most values of one ".STEP".
inline constexpr int kMaxStepValues = 50;

struct StepCommand {
  bool found = false;
  char element[11] = "";  // as written, its first letter in upper case as the reader stores it
  int count = 0;
  std::array<double, kMaxStepValues> values{};
  int line = 0;  // the netlist line of the command (the title is line 1)
};

// Reads ".STEP element LIN start stop step", ".STEP element DEC|OCT points start stop" or
// ".STEP element LIST v1 v2 ..." (words in any case, numbers with scale suffixes), logging
// its echo and any error. kOther for another command word.
CommandRead ReadStepCommand(const char* word, const char* rest, int line, MessageLog& log,
                            StepCommand& step);

// The element the command names (the last of that name), when it can be stepped: a linear
// resistor, a capacitor, an inductor, a mutual inductance, a V or I source that is DC, SIN or
// PULSE. Logs why not and returns nullptr otherwise, or when a value would not do (a zero
// resistance).
Element* FindSteppedElement(Circuit& circuit, const StepCommand& step, MessageLog& log);

// Gives the element its stepped value: a resistance, capacitance or inductance, the level of
// a DC source, the amplitude of a SIN or the pulsed level of a PULSE, the coupling of a K. The
// mutual inductances that depend on it (the K itself, the K of a stepped inductor) follow.
void SetStepValue(Circuit& circuit, Element& element, double value);

// The unit of the element's stepped value, for the log: "Ω", "F", "H", "V", "A" or "".
const char* StepUnit(const Element& element);
