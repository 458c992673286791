/*
 * Turns numbers and table headings into the texts a graph shows: tick labels, units and short
 * table names. Tick labels go from a step to a count of decimals, then through a common scaling by
 * a power of 1000, and end in one routine that prints and trims. Units come in two stages: a
 * heading column is first classed by its position and name, then that class and the current
 * multiplier give the unit. Table names are grown folder by folder from the end of each path until
 * they differ. Nothing is kept between calls.
 */
#include "plot/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "circuit/circuit.h"

// The buffer bounds the result: vsnprintf cuts longer text at 255 bytes plus the terminator.
std::string FormatText(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

namespace {

// "%.*f" without the zeros (and the point) that end it.
std::string Fixed(double v, int decimals) {
  std::string s = FormatText("%.*f", decimals, v);
  // Without a point the zeros belong to the number: "100" must not become "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative value rounds to this: -0.0004 with 3 decimals gives "-0.000", trimmed to
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

int DecimalsFor(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  // Step 0.05 has log10 of about -1.3, floor -2, so 2 decimals. The 1e-9 keeps an exact power of
  // ten from dropping one floor lower through rounding in log10.
  const int d = -int(std::floor(std::log10(step) + 1e-9));
  return d < 0 ? 0 : d > 15 ? 15 : d;
}

}  // namespace

std::string FormatTick(double v, double step, const std::string& unit, double axisSize) {
  if (!std::isfinite(v)) return FormatText("%g", v);
  // Rounding residue near zero would otherwise choose a tiny exponent of its own below.
  if (std::fabs(v) <= std::fabs(step) * 1e-6) v = 0;
  const double size = std::fabs(v) > 0 ? std::fabs(v) : std::fabs(step);
  int exponent = 0;  // a multiple of 3
  // For 0.0005, log10 / 3 is about -1.1, floor -2, exponent -6: the number reads 500 with "µ".
  if (size > 0 && std::isfinite(size)) exponent = 3 * int(std::floor(std::log10(size) / 3 + 1e-9));
  if (!unit.empty()) {
    static constexpr const char* kPrefixes[] = {"f", "p", "n", "µ", "m", "", "k", "M", "G", "T"};
    const bool prefixed = unit == "s" || unit == "Hz" || unit == "V" || unit == "A" || unit == "Ω";
    if (!prefixed || v == 0) exponent = 0;
    // These two limits keep exponent / 3 + 5 within the prefix table's indexes 0 to 9.
    if (exponent < -15) exponent = -15;
    if (exponent > 12) exponent = 12;
    const double scale = std::pow(10.0, exponent);
    // Value and step are scaled alike so that the decimals still fit: 0.0015 s with step 0.0005
    // becomes 1.5 with step 0.5, one decimal, "1.5 ms".
    return Fixed(v / scale, DecimalsFor(step / scale)) + " " + kPrefixes[exponent / 3 + 5] + unit;
  }
  if (axisSize > 0 && std::isfinite(axisSize)) {
    if (v == 0 || (axisSize >= 1e-3 && axisSize < 1e5)) return Fixed(v, DecimalsFor(step));
    // Replaces the exponent taken from v, so every nonzero label of the axis shares one: with
    // axisSize 0.0008 it is -6, and 0.0002 reads "200e-6".
    exponent = 3 * int(std::floor(std::log10(axisSize) / 3 + 1e-9));
  } else if (v == 0 || (size >= 1e-3 && size < 1e5)) {
    return Fixed(v, DecimalsFor(step));
  }
  const double scale = std::pow(10.0, exponent);
  return Fixed(v / scale, DecimalsFor(step / scale)) + FormatText("e%d", exponent);
}

namespace {

// The words are views into `text` and hold only while its characters live. "\r" counts as a blank,
// so a CRLF line end does not stick to the last word.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The name of an element's current unknown: "j" and an element with one current of its own,
// "jx" or "jy" and one with two.
bool CurrentName(std::string_view name) {
  // Looks at the letters alone, so a node may pass too; FirstCurrent settles that by position.
  if (name.size() < 2 || name[0] != 'j') return false;
  if (const KindInfo* kind = FindKind(name[1]); kind != nullptr && kind->currents == ExtraCurrents::kOne)
    return true;
  if (name.size() < 3 || (name[1] != 'x' && name[1] != 'y')) return false;
  const KindInfo* kind = FindKind(name[2]);
  return kind != nullptr && kind->currents == ExtraCurrents::kTwo;
}

// A swept element's kind by its letter; kNone for another letter.
ColumnKind SweptKind(std::string_view name) {
  switch (name.empty() ? '\0' : name[0]) {
    case 'V': return ColumnKind::kVoltage;
    case 'I': return ColumnKind::kCurrent;
    case 'R': return ColumnKind::kResistance;
    default: return ColumnKind::kNone;
  }
}

// The kinds the names alone give, against "t" or "f".
ColumnKind KindByNames(const std::string& xName, const std::string& name) {
  if (xName == "t") {
    if (name == "t") return ColumnKind::kTime;
    return !name.empty() && name[0] == 'j' ? ColumnKind::kCurrent : ColumnKind::kVoltage;
  }
  if (xName == "f") {
    if (name == "f") return ColumnKind::kFrequency;
    if (name.rfind("dB(", 0) == 0) return ColumnKind::kDecibel;
    if (name.rfind("fase(", 0) == 0) return ColumnKind::kPhase;
  }
  return ColumnKind::kNone;
}

}  // namespace

ColumnKind KindOfColumn(std::string_view heading, int column, std::string_view file) {
  const std::vector<std::string_view> words = Words(heading);
  // Rejecting column < 1 first keeps the cast from wrapping, and passing both tests proves
  // words[0] exists.
  if (column < 1 || size_t(column) > words.size()) return ColumnKind::kNone;
  const std::string_view first = words[0], name = words[size_t(column) - 1];
  if (first == "f") {
    if (column == 1) return ColumnKind::kFrequency;
    if (name.starts_with("dB(")) return ColumnKind::kDecibel;
    if (name.starts_with("fase(")) return ColumnKind::kPhase;
    return ColumnKind::kNone;
  }
  size_t unknowns = 1;  // the columns before the unknowns
  if (first == "t") {
    if (column == 1) return ColumnKind::kTime;
  } else if (file.ends_with(".dc.tab") && SweptKind(first) != ColumnKind::kNone) {
    if (words.size() > 1 && SweptKind(words[1]) != ColumnKind::kNone) unknowns = 2;
    if (size_t(column) <= unknowns) return SweptKind(name);
  } else {
    return ColumnKind::kNone;
  }
  // The index counts from the start of the whole heading, swept or time column included; those
  // names do not begin with "j", so FirstCurrent's backward walk stops at them at the latest.
  return size_t(column) - 1 >= FirstCurrent(words) ? ColumnKind::kCurrent : ColumnKind::kVoltage;
}

// Walks back from the end and stops at the first name that is not a current's, so a "j" name
// followed by an ordinary node stays a node. An empty list gives 0.
size_t FirstCurrent(const std::vector<std::string_view>& names) {
  size_t first = names.size();
  while (first > 0 && CurrentName(names[first - 1])) --first;
  return first;
}

std::string ColumnUnit(const std::string& xName, const std::string& name, bool byName,
                       double currentMultiplier, ColumnKind kind) {
  if (!byName) return "";
  // KindByNames does not return kNotTold, so the switch below meets a settled kind.
  if (kind == ColumnKind::kNotTold) kind = KindByNames(xName, name);
  std::string unit;
  switch (kind) {
    case ColumnKind::kTime: unit = "s"; break;
    case ColumnKind::kFrequency: unit = "Hz"; break;
    case ColumnKind::kVoltage: unit = "V"; break;
    case ColumnKind::kCurrent: unit = "A"; break;
    case ColumnKind::kResistance: unit = "Ω"; break;
    case ColumnKind::kDecibel: unit = "dB"; break;
    case ColumnKind::kPhase: unit = "°"; break;
    case ColumnKind::kNotTold:
    case ColumnKind::kNone: return "";
  }
  // The loader scales the columns named "j…", whatever they hold.
  if (name.empty() || name[0] != 'j' || currentMultiplier == 1) return unit;
  if (unit != "V" && unit != "A") return "";
  // With factor 1000, 0.002 A is stored as 2, hence "mA". FormatTick has no prefix for such a
  // unit, so a second one is not added.
  if (currentMultiplier == 1e3) return "m" + unit;
  if (currentMultiplier == 1e6) return "µ" + unit;
  return "";
}

namespace {

// Where each folder and the file name of a path start, the last first.
std::vector<size_t> ComponentStarts(const std::string& path) {
  std::vector<size_t> starts;
  size_t end = path.size();
  while (end > 0) {
    size_t slash = path.find_last_of("/\\", end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    // Doubled or trailing separators leave an empty component, which is skipped. "rc/demo.tab"
    // gives 3, then 0.
    if (start < end) starts.push_back(start);
    if (slash == std::string::npos) break;
    end = slash;
  }
  return starts;
}

// The ending of a path of its last `count` components (the whole path, with its leading
// separator, beyond them).
std::string Ending(const std::string& path, const std::vector<size_t>& starts, size_t count) {
  // One step past the last component restores a leading separator, which tells "/a/x.tab" from
  // "a/x.tab".
  if (count > starts.size()) return path;
  return path.substr(starts[count - 1]);
}

}  // namespace

std::vector<std::string> LegendTableNames(const std::vector<std::string>& paths) {
  std::vector<std::vector<size_t>> starts;
  for (const std::string& p : paths) starts.push_back(ComponentStarts(p));
  std::vector<std::string> names;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string name;
    for (size_t count = 1;; ++count) {
      name = Ending(paths[i], starts[i], count);
      bool alike = false;
      // Equal paths are not compared, so several curves of one table share its short name instead
      // of growing to the full path.
      for (size_t j = 0; j < paths.size() && !alike; ++j)
        alike = paths[j] != paths[i] && Ending(paths[j], starts[j], count) == name;
      // The second test ends the loop once the whole path has been tried.
      if (!alike || count > starts[i].size()) break;
    }
    names.push_back(name);
  }
  return names;
}
