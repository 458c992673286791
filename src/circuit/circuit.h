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
// How the stamp depends on the integration step: not at all, with matrix terms as 1/h (the
// capacitor-like C, L, K, B), or as h (the nodal inductor X). The frequency analysis takes
// C and Γ apart by it.
enum class ReactiveKind { kNotReactive, kInverse, kProportional };
// How the matrix part (the cells in columns 1..n) behaves from point to point after the
// initial analysis: it may change (nonlinear, or switched by a state), it stays the same
// (with or without a right-hand side that follows time or the history), or it stays the
// same when the element has no polynomial.
enum class MatrixClass { kVaries, kSame, kSameWithRhs, kSameWhenLinear };

// The scan layout of a kind's line, one code per field of the reader's scan (FieldScan,
// circuit/number_text.h), in order:
//   n  node name (a whole word)  e  element name "%10s" (the inductors of K)
//   t  type word "%10s"          c  word of the command "%10s"
//   #  number (suffix and unit)  i  whole number
//   I, L, W  the bracket parts "%[IC= ]", "%[L= ]", "%[W= ]"
// nullptr for a letter that is only stored (k, d, s, p): no line starts with it.
struct KindInfo {
  char letter;
  ExtraCurrents currents;
  Nonlinearity nonlinear;
  const char* layout;
  ReactiveKind reactive;
  MatrixClass matrix;
  const char* description;
};

namespace kind_table_detail {
using enum ExtraCurrents;
using enum Nonlinearity;
using enum ReactiveKind;
using enum MatrixClass;
inline constexpr KindInfo kRows[] = {
    {'R', kNone, kWhenPolynomial, "nn########", kNotReactive, kSameWhenLinear, "resistor"},
    {'N', kNone, kAlways, "nn########", kNotReactive, kVaries, "piecewise-linear resistor"},
    {'B', kNone, kAlways, "nnnn#I#", kInverse, kVaries, "voltage-controlled capacitor"},
    {'C', kNone, kNever, "nn#I#", kInverse, kSameWithRhs, "capacitor"},
    {'L', kOne, kNever, "nn#I#", kInverse, kSameWithRhs, "inductor"},
    {'X', kNone, kNever, "nn#I#", kProportional, kVaries, "nodal inductor"},
    {'I', kNone, kNever, "nnt########", kNotReactive, kSameWithRhs, "current source"},
    {'V', kOne, kNever, "nnt########", kNotReactive, kSameWithRhs, "voltage source"},
    {'G', kNone, kWhenPolynomial, "nnnn########", kNotReactive, kSameWhenLinear, "VCCS"},
    {'E', kOne, kWhenPolynomial, "nnnn########", kNotReactive, kSameWhenLinear, "VCVS"},
    {'F', kOne, kWhenPolynomial, "nnnn########", kNotReactive, kSameWhenLinear, "CCCS"},
    {'H', kTwo, kWhenPolynomial, "nnnn########", kNotReactive, kSameWhenLinear, "CCVS"},
    {'O', kOne, kNever, "nnnn", kNotReactive, kSame, "ideal op-amp"},
    {'K', kBorrowsInductors, kNever, "nnnn#", kInverse, kSameWithRhs, "mutual inductance"},
    {'k', kOne, kNever, nullptr, kNotReactive, kSame, "ideal transformer"},
    {'D', kNone, kAlways, "nn##", kNotReactive, kVaries, "diode"},
    {'d', kOne, kAlways, nullptr, kNotReactive, kVaries, "ideal diode"},
    {'M', kNone, kAlways, "nnnntL#W#######", kNotReactive, kVaries, "MOS transistor"},
    {'Q', kNone, kAlways, "nnnt#######", kNotReactive, kVaries, "bipolar transistor"},
    {'S', kNone, kAlways, "nnnn####", kNotReactive, kVaries, "switch"},
    {'s', kOne, kAlways, nullptr, kNotReactive, kVaries, "ideal switch"},
    {'P', kNone, kAlways, "nnnn####", kNotReactive, kVaries, "double switch"},
    {'p', kTwo, kAlways, nullptr, kNotReactive, kVaries, "ideal double switch"},
    {'&', kOne, kAlways, "nnnn#", kNotReactive, kVaries, "multiplier"},
    {'/', kOne, kAlways, "nnnn#", kNotReactive, kVaries, "divider"},
    {'Y', kNone, kNever, "nnnn#", kNotReactive, kSame, "gyrator"},
    {'>', kNone, kAlways, "nn####", kNotReactive, kVaries, "inverter"},
    {')', kNone, kAlways, "nnn####", kNotReactive, kVaries, "AND gate"},
    {'(', kNone, kAlways, "nnn####", kNotReactive, kVaries, "NAND gate"},
    {'}', kNone, kAlways, "nnn####", kNotReactive, kVaries, "OR gate"},
    {'{', kNone, kAlways, "nnn####", kNotReactive, kVaries, "NOR gate"},
    {']', kNone, kAlways, "nnn####", kNotReactive, kVaries, "XOR gate"},
    {'[', kNone, kAlways, "nnn####", kNotReactive, kVaries, "NXOR gate"},
};
}  // namespace kind_table_detail

inline constexpr const auto& kKindTable = kind_table_detail::kRows;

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
