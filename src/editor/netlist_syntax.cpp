#include "editor/netlist_syntax.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "circuit/analysis_commands.h"
#include "circuit/circuit.h"
#include "circuit/netlist_reader.h"
#include "circuit/number_text.h"
#include "circuit/parameters_model.h"
#include "foundation/message_log.h"

namespace {

// The kind's scan layout, from the kind table (see KindInfo::layout for its codes). The
// letters accepted are those of the kind table (after W reads as M and $ as S); a letter
// that is only stored (k, d, s, p) has none.
const char* LayoutOf(char kind) {
  const KindInfo* info = FindKind(kind);
  return info != nullptr ? info->layout : nullptr;
}

char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }
bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// ".MEAS", ".MEASURE" or ".FOUR" in any case: lines the measures read whole.
bool MeasureCommand(const char* word) {
  std::string upper(word);
  for (char& c : upper) c = Upper(c);
  return upper == ".MEAS" || upper == ".MEASURE" || upper == ".FOUR";
}

SyntaxKind KindOfWord(char code) {
  switch (code) {
    case 'e':
      return SyntaxKind::kElementName;
    case 't':
      return SyntaxKind::kTypeWord;
    case 'c':
      return SyntaxKind::kCommand;
    default:
      return SyntaxKind::kNode;
  }
}

class SpanWriter {
 public:
  SpanWriter(std::vector<SyntaxSpan>& spans, int offset) : spans_(spans), offset_(offset) {}
  void Add(int start, int length, SyntaxKind kind) {
    if (length > 0) spans_.push_back({offset_ + start, length, kind});
  }

 private:
  std::vector<SyntaxSpan>& spans_;
  int offset_;
};

// Scans `text` (the line after the name, as the reader sees it) conversion by conversion
// with the reader's formats, from `base` bytes into the statement. Returns the number of
// conversions made and leaves in `stop` the offset where scanning stopped.
int ScanFields(const char* text, int base, const char* layout, SpanWriter& out, int& stop) {
  int at = 0, count = 0;
  for (const char* code = layout; *code != '\0'; ++code) {
    const char* p = text + at;
    int used = -1;
    FieldScan scan(p, nullptr, "");
    switch (*code) {
      case '#': {
        double value = 0;
        if (scan.Number(value).Count() == 1) used = int(scan.Rest() - p);
        break;
      }
      case 'i': {
        long value = 0;
        if (scan.Whole(value).Count() == 1) used = int(scan.Rest() - p);
        break;
      }
      case 'n': {
        char node[11];
        if (scan.Node(node).Count() == 1) used = int(scan.Rest() - p);
        break;
      }
      case 'I':
      case 'L':
      case 'W': {
        char matched[kNetlistLineLimit + 1];
        const int scanned = *code == 'I'   ? std::sscanf(p, "%199[IC= ]%n", matched, &used)
                            : *code == 'L' ? std::sscanf(p, "%199[L= ]%n", matched, &used)
                                           : std::sscanf(p, "%199[W= ]%n", matched, &used);
        if (scanned != 1) used = -1;
        break;
      }
      default: {
        char word[11];
        if (std::sscanf(p, "%10s%n", word, &used) != 1) used = -1;
        break;
      }
    }
    if (used < 0) break;
    int start = 0;
    if (*code != 'I' && *code != 'L' && *code != 'W')
      while (start < used && Blank(p[start])) ++start;
    SyntaxKind kind = SyntaxKind::kNumber;
    if (*code == 'I' || *code == 'L' || *code == 'W') {
      // Only the letters and "=" of the part are coloured: its blanks are separators.
      while (start < used && Blank(p[start])) ++start;
      int end = used;
      while (end > start && Blank(p[end - 1])) --end;
      kind = SyntaxKind::kKeyword;
      out.Add(base + at + start, end - start, kind);
    } else {
      if (*code != '#' && *code != 'i') kind = KindOfWord(*code);
      out.Add(base + at + start, used - start, kind);
    }
    at += used;
    ++count;
  }
  stop = at;
  return count;
}

// Whatever the reader leaves unread after the scan: `closing` lets a ")" right after the
// last value end a source's parenthesised values.
void Remainder(const char* text, int base, int stop, bool closing, SpanWriter& out) {
  int at = stop;
  while (text[at] != '\0' && Blank(text[at])) ++at;
  if (closing && text[at] == ')') {
    out.Add(base + at, 1, SyntaxKind::kTypeWord);
    ++at;
  }
  while (text[at] != '\0') {
    while (text[at] != '\0' && Blank(text[at])) ++at;
    const int start = at;
    while (text[at] != '\0' && !Blank(text[at])) ++at;
    out.Add(base + start, at - start, SyntaxKind::kIgnored);
  }
}

// A source's layout after its type word is read: a number in its place is a DC level, and
// PWL takes as many values as its pairs.
const char* SourceLayout(char kind, const char* rest, const char* layout) {
  if (kind != 'I' && kind != 'V') return layout;
  const char* p = rest;
  for (int word = 0; word < 2; ++word) {
    while (*p != '\0' && Blank(*p)) ++p;
    while (*p != '\0' && !Blank(*p)) ++p;
  }
  while (*p != '\0' && Blank(*p)) ++p;
  if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '+' || *p == '-')
    return "nn########";
  if (Upper(p[0]) == 'P' && Upper(p[1]) == 'W' && Upper(p[2]) == 'L' &&
      (p[3] == '\0' || Blank(p[3]))) {
    static constexpr auto kPwl = [] {
      std::array<char, 3 + 2 * kMaxPwlPoints + 1> text{};
      text[0] = 'n';
      text[1] = 'n';
      text[2] = 't';
      for (size_t i = 3; i + 1 < text.size(); ++i) text[i] = '#';
      return text;
    }();
    return kPwl.data();
  }
  return layout;
}

// One statement as the reader sees it: at most kNetlistLineLimit bytes, starting at byte
// `offset` of the editor's line.
void StatementPiece(std::string_view piece, int offset, std::vector<SyntaxSpan>& spans) {
  SpanWriter out(spans, offset);
  char line[kNetlistLineLimit + 1];
  std::memcpy(line, piece.data(), piece.size());
  line[piece.size()] = '\0';
  if (std::strlen(line) != piece.size()) return;  // a NUL byte: refused by the reader
  if (piece.empty()) return;

  char kind = Upper(line[0]);
  if (kind == 'W') kind = 'M';
  if (kind == '$') kind = 'S';
  if (kind == '*') {
    out.Add(0, int(piece.size()), SyntaxKind::kComment);
    return;
  }
  if (kind == '+') {
    // A continuation: its "+", then numbers and words, read with the statement it continues.
    out.Add(0, 1, SyntaxKind::kTypeWord);
    int at = 1;
    while (line[at] != '\0') {
      while (line[at] != '\0' && Blank(line[at])) ++at;
      const int start = at;
      while (line[at] != '\0' && !Blank(line[at])) ++at;
      if (at == start) break;
      const char* word = line + start;
      int key = 0;  // IC=, L=, W=
      while (start + key < at && std::strchr("ICLW=", word[key]) != nullptr) ++key;
      if (key == 0 || word[key - 1] != '=') key = 0;
      out.Add(start, key, SyntaxKind::kKeyword);
      const bool number = ReadNumberText(word + key).read;
      out.Add(start + key, at - start - key, number ? SyntaxKind::kNumber : SyntaxKind::kNode);
    }
    return;
  }
  char name[11] = "";
  if (std::sscanf(line, "%10s", name) != 1) name[0] = '\0';
  const int nameLength = int(std::strlen(name));
  const char* rest = line + nameLength;

  if (kind == '.') {
    out.Add(0, nameLength, SyntaxKind::kCommand);
    if (MeasureCommand(name)) {
      // Read whole by the measures: KEY= parts as keywords, numbers, other words as names.
      int at = nameLength;
      while (line[at] != '\0') {
        while (line[at] != '\0' && Blank(line[at])) ++at;
        const int start = at;
        while (line[at] != '\0' && !Blank(line[at])) ++at;
        const char* word = line + start;
        const char* eq = static_cast<const char*>(std::memchr(word, '=', size_t(at - start)));
        const int key = eq != nullptr ? int(eq - word) + 1 : 0;
        out.Add(start, key, SyntaxKind::kKeyword);
        const std::string value(word + key, size_t(at - start - key));
        const bool number = ReadNumberText(value.c_str()).read;
        out.Add(start + key, at - start - key, number ? SyntaxKind::kNumber : SyntaxKind::kNode);
      }
      return;
    }
    int stop = 0;
    const char* commandLayout = CommandLayout(name);
    ScanFields(rest, nameLength, commandLayout != nullptr ? commandLayout : "##cic", out, stop);
    Remainder(rest, nameLength, stop, false, out);
    return;
  }
  const char* layout = LayoutOf(kind);
  if (layout == nullptr || Blank(line[0])) return;  // refused: nothing to colour
  out.Add(0, nameLength, SyntaxKind::kElementName);

  if (kind == 'I' || kind == 'V') {
    // The first "(" of the line reads as a blank.
    char* paren = std::strchr(line, '(');
    if (paren != nullptr && paren >= rest) {
      out.Add(int(paren - line), 1, SyntaxKind::kTypeWord);
      *paren = ' ';
    }
    // After the nodes, commas separate the values as blanks do.
    char* values = line + nameLength;
    for (int word = 0; word < 2; ++word) {
      while (*values != '\0' && Blank(*values)) ++values;
      while (*values != '\0' && !Blank(*values)) ++values;
    }
    for (; *values != '\0'; ++values)
      if (*values == ',') *values = ' ';
  }
  if (kind == 'K') {
    std::vector<SyntaxSpan> fields;
    SpanWriter fieldOut(fields, 0);
    int stop = 0;
    const int count = ScanFields(rest, nameLength, layout, fieldOut, stop);
    if (count == 3) {
      // Two inductor names, then a word of which only a leading number counts.
      fields[0].kind = fields[1].kind = SyntaxKind::kElementName;
      const SyntaxSpan word = fields[2];
      const std::string text(line + word.start, size_t(word.length));
      const NumberText number = ReadNumberText(text.c_str());
      const int numberLength = number.read ? int(number.end - text.c_str()) : 0;
      fields[2] = {word.start, numberLength, SyntaxKind::kNumber};
      if (numberLength < word.length)
        fields.push_back({word.start + numberLength, word.length - numberLength,
                          SyntaxKind::kIgnored});
    }
    for (const SyntaxSpan& f : fields) out.Add(f.start, f.length, f.kind);
    Remainder(rest, nameLength, stop, false, out);
    return;
  }
  int stop = 0;
  ScanFields(rest, nameLength, SourceLayout(kind, rest, layout), out, stop);
  Remainder(rest, nameLength, stop, kind == 'I' || kind == 'V', out);
}

}  // namespace

std::vector<SyntaxSpan> StatementSpans(std::string_view line) {
  std::vector<SyntaxSpan> spans;
  int offset = 0;
  do {
    const size_t length = std::min(line.size() - size_t(offset), size_t(kNetlistLineLimit));
    StatementPiece(line.substr(size_t(offset), length), offset, spans);
    offset += int(length);
  } while (size_t(offset) < line.size());
  return spans;
}

NetlistSyntax::NetlistSyntax()
    : circuit_(std::make_unique<Circuit>()), controls_(std::make_unique<ParametersControls>()) {}

NetlistSyntax::~NetlistSyntax() = default;

LineSyntax NetlistSyntax::Classify(std::string_view line, bool title, bool lineEnd,
                                   std::span<const std::string> inductors,
                                   std::span<const std::string> continuation) {
  LineSyntax result;
  if (title) {
    if (!line.empty()) result.spans.push_back({0, int(line.size()), SyntaxKind::kTitle});
    return result;
  }
  result.spans = StatementSpans(line);
  // A continuation line is judged with the statement it continues, on the statement's line.
  if (!line.empty() && line[0] == '+') return result;

  // The reader's verdict: a netlist of a title, the inductors above, and this line.
  std::string text = "*\n";
  for (const std::string& inductor : inductors) text.append(inductor).append("\n");
  text.append(line);
  for (const std::string& more : continuation) text.append("\n").append(more);
  if (lineEnd) text.append("\n");
  std::FILE* file = fmemopen(text.data(), text.size(), "r");
  if (file == nullptr) return result;
  Circuit& circuit = *circuit_;
  circuit.elementCount = 0;
  circuit.variableCount = 0;
  circuit.nodeOverflow = false;
  circuit.VariableTable[0].Set("0");
  MessageLog log;
  AnalysisCommand command;
  const bool read = ReadNetlist(circuit, log, *controls_, file, "", command);
  std::fclose(file);
  result.valid = read && !circuit.nodeOverflow;
  if (!result.valid && !log.Lines().empty()) result.message = log.Lines().back();
  result.inductor = result.valid && !line.empty() && Upper(line[0]) == 'L';
  return result;
}
