#pragma once

// Numbers as a netlist writes them: a C number ("%lg": 4.7, -1e-3, inf) optionally followed
// by a scale suffix and a unit, and the field scan that reads the fields of a line one after
// the other, as the C library's sscanf would, with those numbers.
//
//   suffix  f     p      n     u (µ)  m     k    meg  g    t     mil      (any case)
//   scale   1e-15 1e-12  1e-9  1e-6   1e-3  1e3  1e6  1e9  1e12  25.4e-6
//
// Letters after a suffix or a unit are ignored (10kOhm, 4.7uF, 5V, 1Meg). Any other text
// right after the number is not taken: the next field starts there, and the scan warns once
// for the field: Aviso: "10x" em R1 lido como 10.

#include <string_view>

class MessageLog;

struct NumberText {
  bool read = false;           // a number was there
  double value = 0;            // the number times its scale
  const char* end = nullptr;   // the first character not taken
  bool strayText = false;      // followed by text that is neither a suffix nor a unit
};

// Reads the number at text (no blanks skipped). Blanks, the end of the text, ")" and ","
// end a number cleanly.
NumberText ReadNumberText(const char* text);

// Reads the whole number at text as a whole field of the netlist does ("%ld", no blanks
// skipped): the digits, then a scale suffix applied and the result truncated (2k is 2000,
// 1.5 is 1 with ".5" stray).
struct WholeText {
  bool read = false;
  long value = 0;
  const char* end = nullptr;
  bool strayText = false;
};
WholeText ReadWholeText(const char* text);

// Reads the fields of one line in order, like one sscanf call: each field skips the blanks
// before it (a run field does not), and once a field fails the later ones convert nothing.
//   Word   "%Ns"    up to width characters that are not blanks
//   Node   a node name: the whole word; a word longer than 10 characters is kept (cut to 10)
//          and reported by LongNode
//   Number "%lg"    a number of the netlist (above), scale applied
//   Whole  "%ld"    a whole number, scale applied and truncated
//   Run    "%N[set]" a run of the characters of set, at most width
// A stray text after a number is warned about when the next field does not take it (a run
// field of "IC= " takes "IC=" right after 1e-6); `owner` names the element or command.
class FieldScan {
 public:
  FieldScan(const char* text, MessageLog* log, const char* owner)
      : at_(text), log_(log), owner_(owner) {}
  FieldScan(const FieldScan&) = delete;
  FieldScan& operator=(const FieldScan&) = delete;
  ~FieldScan() { Flush(); }

  FieldScan& Word(char* out, int width);
  FieldScan& Node(char (&out)[11]);
  FieldScan& Number(double& out);
  FieldScan& Whole(long& out);
  FieldScan& Run(const char* set, char* out, int width);

  // Fields converted so far (warnings pending are logged first).
  int Count();
  // The first node name longer than 10 characters, or an empty view.
  std::string_view LongNode() const { return longNode_; }
  // Where the next field would start.
  const char* Rest() const { return at_; }

 private:
  bool SkipBlanks();  // false at the end of the text
  void Flush();
  void Warn(const char* start, double value);

  const char* at_;
  MessageLog* log_;
  const char* owner_;
  int count_ = 0;
  bool failed_ = false;
  // A stray text after the last number, warned about unless the next field takes it.
  const char* strayStart_ = nullptr;
  double strayValue_ = 0;
  std::string_view longNode_;
};

// The longest node name.
inline constexpr int kNodeNameLimit = 10;
