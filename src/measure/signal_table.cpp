/*
 * Reads a text table of numbers in two passes and turns the column names of measures into series
 * of values. ReadSignalHeading comes first, since it sizes the columns and decides whether the
 * table holds dB and phase pairs. ResolveColumn then maps a name to heading indexes, ColumnsUsed
 * marks the words those need, and ReadSignalRows opens the file again and stores just the marked
 * ones. ColumnValues last combines the stored cells row by row. An index of −1 stands for ground,
 * or for no second column, and counts as zero throughout.
 */
#include "measure/signal_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

// unique_ptr calls its deleter only for a pointer that is not null, so a failed fopen never
// reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One whole line, its line end (LF or CR LF) dropped; false at the end of the file.
bool ReadWholeLine(std::FILE* file, std::string& line) {
  line.clear();
  char chunk[4096];
  // A call returns at most 4095 characters, so a longer line arrives in pieces that are joined
  // until one ends in LF.
  while (std::fgets(chunk, sizeof chunk, file) != nullptr) {
    const size_t n = std::strlen(chunk);
    line.append(chunk, n);
    if (n > 0 && chunk[n - 1] == '\n') {
      line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without LF still counts. A blank line inside the file has already returned true
  // above, so an empty text here means the end.
  return !line.empty();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string Lower(std::string text) {
  // The cast matters because tolower is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

// The heading word equal to name: exactly, else regardless of case; -1 for none.
int FindWord(const SignalTable& table, const std::string& name) {
  // The exact pass covers the whole heading before case is ignored, so with words "A" and "a" the
  // name "a" finds the second one.
  for (size_t k = 0; k < table.names.size(); ++k)
    if (table.names[k] == name) return int(k);
  const std::string lower = Lower(name);
  for (size_t k = 0; k < table.names.size(); ++k)
    if (Lower(table.names[k]) == lower) return int(k);
  return -1;
}

bool IsGround(const std::string& node) { return node == "0"; }

// Splits "fn(args)" into fn (lower case) and args; false when text is not of that shape.
bool SplitCall(const std::string& text, std::string& fn, std::string& args) {
  const size_t open = text.find('(');
  // An empty text has no parenthesis and stops at the first test, so back() is never called on it.
  if (open == std::string::npos || open == 0 || text.back() != ')') return false;
  fn = Lower(Trim(text.substr(0, open)));
  // For "dB(v(2))" open is 2 and the size 8, so 4 characters from index 3 give "v(2)"; inner
  // parentheses stay in place.
  args = text.substr(open + 1, text.size() - open - 2);
  return true;
}

// The column of a node (transient table: the node's word; frequency table: its dB word).
bool NodeColumn(const SignalTable& table, const std::string& node, int& column,
                std::string& reason) {
  // Ground has no column of its own: −1 with success is a valid answer here, not a failed lookup.
  if (IsGround(node)) {
    column = -1;
    return true;
  }
  column = table.frequency ? FindWord(table, "dB(" + node + ")") : FindWord(table, node);
  // In a frequency table the phase is read from the word after the dB word, so a dB word that ends
  // the heading is refused.
  if (column < 0 || (table.frequency && (size_t(column) + 1 >= table.names.size()))) {
    reason = "o nó " + node + " não está na tabela";
    return false;
  }
  return true;
}

// The unknown an i(...) names: the column "j" + element, the element's first letter upper
// case as the reader stores it.
bool CurrentColumn(const SignalTable& table, std::string element, int& column,
                   std::string& reason) {
  if (element.empty()) {
    reason = "i() sem elemento";
    return false;
  }
  const std::string written = element;
  // "v1" becomes "jV1". The rest of the name is kept as written and left to FindWord's second pass
  // if its case differs.
  element[0] = char(std::toupper(static_cast<unsigned char>(element[0])));
  std::string name = "j" + element;
  column = table.frequency ? FindWord(table, "dB(" + name + ")") : FindWord(table, name);
  if (column < 0) {
    reason = "a corrente de " + written + " (coluna " + name + ") não está na tabela";
    return false;
  }
  return true;
}

// v(...) or i(...): the one or two columns it reads, as a difference.
bool VoltageOrCurrent(const SignalTable& table, const std::string& fn, const std::string& args,
                      int& a, int& b, std::string& reason) {
  b = -1;
  if (fn == "i") return CurrentColumn(table, Trim(args), a, reason);
  // Only the first comma splits the arguments; without one, b stays −1 and nothing is subtracted.
  const size_t comma = args.find(',');
  if (comma == std::string::npos) return NodeColumn(table, Trim(args), a, reason);
  return NodeColumn(table, Trim(args.substr(0, comma)), a, reason) &&
         NodeColumn(table, Trim(args.substr(comma + 1)), b, reason);
}

}  // namespace

bool ReadSignalHeading(const std::string& path, SignalTable& table, std::string& reason) {
  File file(std::fopen(path.c_str(), "r"));
  if (file == nullptr) {
    reason = "a tabela " + path + " não pôde ser aberta";
    return false;
  }
  std::string line;
  // The order of the two tests matters: the words are split only once a line has been read.
  if (!ReadWholeLine(file.get(), line) || (table.names = Words(line)).empty()) {
    reason = "a tabela " + path + " não tem cabeçalho";
    return false;
  }
  table.frequency = table.names[0] == "f" && table.names.size() >= 3 &&
                    table.names[1].rfind("dB(", 0) == 0;
  // One empty column per heading word, so that a word's index serves names and columns alike.
  table.columns.assign(table.names.size(), {});
  return true;
}

bool ResolveColumn(const SignalTable& table, const std::string& written, ColumnRef& ref,
                   std::string& reason) {
  ref = ColumnRef{};
  ref.text = Trim(written);
  const std::string& text = ref.text;
  if (text.empty()) {
    reason = "coluna não indicada";
    return false;
  }
  // The whole text is tried as a heading word before it is taken apart, so "dB(2)" reads its
  // stored column directly, with no conversion through a phasor.
  if (const int k = FindWord(table, text); k >= 0) {
    ref.a = k;
    return true;
  }
  std::string fn, args;
  if (!SplitCall(text, fn, args)) {
    reason = "a coluna " + text + " não está na tabela";
    return false;
  }
  if (fn == "v" || fn == "i") {
    if (!VoltageOrCurrent(table, fn, args, ref.a, ref.b, reason)) return false;
    // In a frequency table even a single node goes through the phasor. Elsewhere v(2) is a plain
    // column, while v(0) has a = −1 and becomes the difference 0 − 0.
    if (table.frequency)
      ref.form = ColumnRef::Form::kMagnitude;
    else
      ref.form = ref.b < 0 && ref.a >= 0 ? ColumnRef::Form::kColumn : ColumnRef::Form::kDifference;
    return true;
  }
  if (fn == "db" || fn == "fase") {
    if (!table.frequency) {
      reason = "dB() e fase() só se medem numa análise AC (" + text + ")";
      return false;
    }
    std::string innerFn, innerArgs;
    const std::string inner = Trim(args);
    // "dB(v(2,3))" is unwrapped to its inner call; anything else inside, as in "dB(2,3)", is read
    // as the arguments of v.
    if (SplitCall(inner, innerFn, innerArgs) && (innerFn == "v" || innerFn == "i")) {
      if (!VoltageOrCurrent(table, innerFn, innerArgs, ref.a, ref.b, reason)) return false;
    } else if (!VoltageOrCurrent(table, "v", inner, ref.a, ref.b, reason)) {
      return false;
    }
    ref.form = fn == "db" ? ColumnRef::Form::kDb : ColumnRef::Form::kPhase;
    return true;
  }
  reason = "a coluna " + text + " não está na tabela";
  return false;
}

// Marks are only added, so several references can share one vector. It must already hold an entry
// for each heading word.
void ColumnsUsed(const ColumnRef& ref, std::vector<bool>& used) {
  const bool phasor = ref.form == ColumnRef::Form::kMagnitude || ref.form == ColumnRef::Form::kDb ||
                      ref.form == ColumnRef::Form::kPhase;
  for (int k : {ref.a, ref.b}) {
    if (k < 0) continue;
    used[size_t(k)] = true;
    // A phasor needs its phase too, which is the word after the dB column.
    if (phasor) used[size_t(k) + 1] = true;
  }
}

bool ReadSignalRows(const std::string& path, const std::vector<bool>& used, SignalTable& table,
                    std::string& reason) {
  File file(std::fopen(path.c_str(), "r"));
  if (file == nullptr) {
    reason = "a tabela " + path + " não pôde ser aberta";
    return false;
  }
  // Words after the last marked one are not parsed, so a row may be short or hold other text
  // there.
  size_t last = 0;  // the last word a row must hold
  for (size_t k = 0; k < used.size(); ++k)
    if (used[k]) last = k;
  table.x.clear();
  // Only the contents are dropped; the number of columns set by the heading stays.
  for (size_t k = 0; k < table.columns.size(); ++k) table.columns[k].clear();
  std::string line;
  ReadWholeLine(file.get(), line);  // the heading
  long lineNumber = 1;
  while (ReadWholeLine(file.get(), line)) {
    ++lineNumber;
    const char* p = line.c_str();
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    // strtod leaves end at its start when it converts nothing, which also skips blank lines.
    if (end == p) continue;  // not a row of numbers
    table.x.push_back(x);
    p = end;
    // Unmarked words before the last must be parsed as well, since that is how p moves on to the
    // next one. Word 0 is already in table.x.
    for (size_t k = 1; k <= last; ++k) {
      const double v = std::strtod(p, &end);
      if (end == p) {
        reason = "a linha " + std::to_string(lineNumber) + " de " + path + " não tem a coluna " +
                 std::to_string(k + 1);
        return false;
      }
      p = end;
      if (used[k]) table.columns[k].push_back(v);
    }
  }
  // The loop ends in the same way at the end of the file and on a read error; only ferror tells
  // them apart.
  if (std::ferror(file.get())) {
    reason = "erro de leitura em " + path;
    return false;
  }
  return true;
}

std::vector<double> ColumnValues(const SignalTable& table, const ColumnRef& ref) {
  const size_t n = table.x.size();
  std::vector<double> values(n, 0.0);
  auto cell = [&](int k, size_t row) {
    // Word 0 comes from table.x because the row reader never fills columns[0].
    return k < 0 ? 0.0 : k == 0 ? table.x[row] : table.columns[size_t(k)][row];
  };
  switch (ref.form) {
    case ColumnRef::Form::kColumn:
      for (size_t r = 0; r < n; ++r) values[r] = cell(ref.a, r);
      break;
    case ColumnRef::Form::kDifference:
      for (size_t r = 0; r < n; ++r) values[r] = cell(ref.a, r) - cell(ref.b, r);
      break;
    case ColumnRef::Form::kMagnitude:
    case ColumnRef::Form::kDb:
    case ColumnRef::Form::kPhase:
      for (size_t r = 0; r < n; ++r) {
        double re = 0, im = 0;
        // The second phasor is subtracted as a vector: 0 dB at 0° minus 0 dB at 180° is 1 − (−1) =
        // 2, about 6 dB, not a difference of the dB values.
        const double sign[2] = {1, -1};
        const int nodes[2] = {ref.a, ref.b};
        for (int s = 0; s < 2; ++s) {
          if (nodes[s] < 0) continue;
          // Undoes the dB scale: 20 dB gives 10, −20 dB gives 0.1.
          const double magnitude = std::pow(10.0, cell(nodes[s], r) / 20);
          const double angle = cell(nodes[s] + 1, r) * (std::numbers::pi / 180);
          re += sign[s] * magnitude * std::cos(angle);
          im += sign[s] * magnitude * std::sin(angle);
        }
        const double magnitude = std::hypot(re, im);
        if (ref.form == ColumnRef::Form::kMagnitude) {
          values[r] = magnitude;
        } else if (ref.form == ColumnRef::Form::kDb) {
          // The logarithm of 0 would be minus infinity; the floor of −400 dB keeps a zero result
          // finite.
          values[r] = magnitude > 0 ? std::max(20 * std::log10(magnitude), -400.0) : -400.0;
        } else {
          // The angle lies within −180° to 180° and is not unwrapped from row to row, so a steady
          // phase drift shows jumps of 360°.
          values[r] = std::atan2(im, re) * (180 / std::numbers::pi);
        }
      }
      break;
  }
  return values;
}
