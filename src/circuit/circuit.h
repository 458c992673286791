#pragma once

// The in-memory circuit: element records, the table of unknowns and the counters that
// the netlist reader fills and the engine reads.

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "foundation/limits.h"

class MessageLog;

// A fixed text field: up to N-1 characters and a terminator.
template <int N>
struct FixedText {
  std::array<char, N> chars{};
  std::string_view View() const { return {chars.data(), std::strlen(chars.data())}; }
  const char* c_str() const { return chars.data(); }
  // Copies at most N-1 characters of text.
  void Set(std::string_view text) {
    const size_t n = text.size() < size_t(N - 1) ? text.size() : size_t(N - 1);
    std::memcpy(chars.data(), text.data(), n);
    chars[n] = '\0';
  }
  bool operator==(std::string_view text) const { return View() == text; }
};

struct Element {
  FixedText<13> name;              // first character is the kind letter
  int a = 0, b = 0, c = 0, d = 0;  // nodes (VariableTable indexes, 0 = ground)
  int x = 0, y = 0;                // extra current unknowns, or per-kind values
  int degree = 0;                  // polynomial degree of polynomial-capable kinds
  std::array<double, 8> value{};   // parameters and per-kind state

  char Kind() const { return name.chars[0]; }
};

using VariableName = FixedText<13>;

// What each stored kind letter means to the rest of the program.
enum class ExtraCurrents { kNone, kOne, kTwo, kBorrowsInductors };
enum class Nonlinearity { kNever, kAlways, kWhenPolynomial };

struct KindInfo {
  char letter;
  ExtraCurrents currents;
  Nonlinearity nonlinear;
  const char* description;
};

inline constexpr KindInfo kKindTable[] = {
    {'R', ExtraCurrents::kNone, Nonlinearity::kWhenPolynomial, "resistor"},
    {'N', ExtraCurrents::kNone, Nonlinearity::kAlways, "piecewise-linear resistor"},
    {'B', ExtraCurrents::kNone, Nonlinearity::kAlways, "voltage-controlled capacitor"},
    {'C', ExtraCurrents::kNone, Nonlinearity::kNever, "capacitor"},
    {'L', ExtraCurrents::kOne, Nonlinearity::kNever, "inductor"},
    {'X', ExtraCurrents::kNone, Nonlinearity::kNever, "nodal inductor"},
    {'I', ExtraCurrents::kNone, Nonlinearity::kNever, "current source"},
    {'V', ExtraCurrents::kOne, Nonlinearity::kNever, "voltage source"},
    {'G', ExtraCurrents::kNone, Nonlinearity::kWhenPolynomial, "VCCS"},
    {'E', ExtraCurrents::kOne, Nonlinearity::kWhenPolynomial, "VCVS"},
    {'F', ExtraCurrents::kOne, Nonlinearity::kWhenPolynomial, "CCCS"},
    {'H', ExtraCurrents::kTwo, Nonlinearity::kWhenPolynomial, "CCVS"},
    {'O', ExtraCurrents::kOne, Nonlinearity::kNever, "ideal op-amp"},
    {'K', ExtraCurrents::kBorrowsInductors, Nonlinearity::kNever, "mutual inductance"},
    {'k', ExtraCurrents::kOne, Nonlinearity::kNever, "ideal transformer"},
    {'D', ExtraCurrents::kNone, Nonlinearity::kAlways, "diode"},
    {'d', ExtraCurrents::kOne, Nonlinearity::kAlways, "ideal diode"},
    {'M', ExtraCurrents::kNone, Nonlinearity::kAlways, "MOS transistor"},
    {'Q', ExtraCurrents::kNone, Nonlinearity::kAlways, "bipolar transistor"},
    {'S', ExtraCurrents::kNone, Nonlinearity::kAlways, "switch"},
    {'s', ExtraCurrents::kOne, Nonlinearity::kAlways, "ideal switch"},
    {'P', ExtraCurrents::kNone, Nonlinearity::kAlways, "double switch"},
    {'p', ExtraCurrents::kTwo, Nonlinearity::kAlways, "ideal double switch"},
    {'&', ExtraCurrents::kOne, Nonlinearity::kAlways, "multiplier"},
    {'/', ExtraCurrents::kOne, Nonlinearity::kAlways, "divider"},
    {'Y', ExtraCurrents::kNone, Nonlinearity::kNever, "gyrator"},
    {'>', ExtraCurrents::kNone, Nonlinearity::kAlways, "inverter"},
    {')', ExtraCurrents::kNone, Nonlinearity::kAlways, "AND gate"},
    {'(', ExtraCurrents::kNone, Nonlinearity::kAlways, "NAND gate"},
    {'}', ExtraCurrents::kNone, Nonlinearity::kAlways, "OR gate"},
    {'{', ExtraCurrents::kNone, Nonlinearity::kAlways, "NOR gate"},
    {']', ExtraCurrents::kNone, Nonlinearity::kAlways, "XOR gate"},
    {'[', ExtraCurrents::kNone, Nonlinearity::kAlways, "NXOR gate"},
};

// The row of a stored kind letter, or nullptr for a letter that is no kind.
const KindInfo* FindKind(char letter);

// Time-value pairs of all PWL sources, one after the other (a source holds the index of its
// first pair and their number).
inline constexpr int kMaxSourcePoints = 10000;

struct Circuit {
  std::array<Element, kMaxElements + 1> ElementTable{};        // [0] is never an element
  std::array<VariableName, kMaxUnknowns + 1> VariableTable{};  // [0] is ground "0"
  int elementCount = 0;
  int variableCount = 0;
  int nodeCount = 0;
  bool hasNonlinear = false;
  // Set when a node name did not fit the table; the run ends after the reading.
  bool nodeOverflow = false;
  // The netlist line the reader is reading (the title is line 1). After the reading, the
  // line that ended the run (the line refused, or the first whose node did not fit the
  // table), or 0 when the reading went through; a run that then refuses the values of the
  // .TRAN line sets that line.
  int lineNumber = 0;
  // The PWL points: sourcePoints[2i] the time, [2i + 1] the value of pair i.
  std::array<double, 2 * kMaxSourcePoints> sourcePoints{};
  int sourcePointCount = 0;

  std::span<const double> SourcePoints() const {
    return {sourcePoints.data(), size_t(2 * sourcePointCount)};
  }
  std::span<Element> Elements() { return {ElementTable.data() + 1, size_t(elementCount)}; }
  std::span<const Element> Elements() const {
    return {ElementTable.data() + 1, size_t(elementCount)};
  }

  // Start of a run: no elements, no unknowns, ground named "0".
  void Reset();
};

// Index of a node name among the VariableTable entries, appending it when new.
int FindOrAddNode(Circuit& circuit, MessageLog& log, std::string_view name);

// Gives the elements that need them their current unknowns and logs the unknowns.
[[nodiscard]] bool AssignExtraCurrents(Circuit& circuit, MessageLog& log);
