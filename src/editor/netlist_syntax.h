#pragma once

// The netlist editor's view of one line: which characters are the element's name, its nodes,
// its numbers, its type words, the command or a comment, and whether the netlist reader
// would accept the line. The fields are found with the reader's own scan formats, one
// conversion at a time, so a line is coloured as the reader reads it (10k is one number,
// 10x the number 10 and an unread x; a tab before IC= ends the line); acceptance is the reader's own verdict.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Circuit;
struct ParametersControls;

enum class SyntaxKind {
  kTitle,        // the first line
  kElementName,  // the name, starting with its kind letter (also the inductor names of K)
  kNode,         // a node name
  kNumber,       // a value
  kTypeWord,     // a source's type word and its parentheses, a transistor's type
  kKeyword,      // the optional IC=, L= and W=
  kCommand,      // the command word and the method and UIC words of ".TRAN"
  kComment,      // a line starting with *
  kIgnored,      // text after the last field the reader reads: it has no effect
};
inline constexpr int kSyntaxKindCount = int(SyntaxKind::kIgnored) + 1;

struct SyntaxSpan {
  int start = 0;   // byte offset in the line
  int length = 0;  // bytes
  SyntaxKind kind = SyntaxKind::kIgnored;
  bool operator==(const SyntaxSpan&) const = default;
};

// The fields of one line after the title, in order, as the reader scans them. A line longer
// than the reader's line limit is taken piece by piece, as the reader splits it.
std::vector<SyntaxSpan> StatementSpans(std::string_view line);

struct LineSyntax {
  std::vector<SyntaxSpan> spans;
  bool valid = true;
  std::string message;    // the reader's message for a refused line
  bool inductor = false;  // an accepted L line: K lines look their inductors up among these
};

// Classifies lines; holds the scratch tables in which the reader tries each line.
class NetlistSyntax {
 public:
  NetlistSyntax();
  ~NetlistSyntax();
  NetlistSyntax(const NetlistSyntax&) = delete;
  NetlistSyntax& operator=(const NetlistSyntax&) = delete;

  // `line` without its line end. The title (line 1) is never refused, nor a continuation
  // line (starting with "+"): the line it continues is judged alone. `lineEnd` tells
  // whether a line end follows (a line of exactly the reader's limit is then split, and its
  // end read as an empty line). `inductors` are the accepted L lines above this one, which
  // decide a K line that couples two inductors. `continuation` are the "+" lines right
  // below this one: the verdict is the joined statement's.
  LineSyntax Classify(std::string_view line, bool title, bool lineEnd,
                      std::span<const std::string> inductors = {},
                      std::span<const std::string> continuation = {});

 private:
  std::unique_ptr<Circuit> circuit_;
  std::unique_ptr<ParametersControls> controls_;
};
