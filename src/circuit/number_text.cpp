#include "circuit/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/message_log.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Whether text starts with word (lower case), in any case.
bool StartsWith(const char* text, const char* word) {
  for (; *word != '\0'; ++text, ++word)
    if (Lower(*text) != *word) return false;
  return true;
}

// A letter that may follow a suffix or a unit: ASCII letters and the bytes of other
// alphabets (Ω, µ in UTF-8 or Latin-1).
bool IsUnitLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) != 0 || u >= 0x80;
}

struct Suffix {
  const char* text;  // lower case
  double scale;
};

// "meg" and "mil" (a thousandth of an inch, 25.4 µm) before "m"; µ as UTF-8 (U+00B5 and
// U+03BC) and as Latin-1.
constexpr Suffix kSuffixes[] = {
    {"meg", 1e6},  {"mil", 25.4e-6}, {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9},     {"u", 1e-6},
    {"\xc2\xb5", 1e-6}, {"\xce\xbc", 1e-6}, {"\xb5", 1e-6},      {"m", 1e-3},
    {"k", 1e3},    {"g", 1e9},   {"t", 1e12},
};

// Units read without a scale: volt, ampere, second or siemens, hertz, henry, ohm, watt,
// coulomb, degree.
constexpr const char* kUnits[] = {"v", "a", "s", "hz", "h", "ohm", "\xce\xa9", "w", "c", "deg"};

bool EndsCleanly(char c) { return c == '\0' || IsBlank(c) || c == ')' || c == ','; }

// After the digits at `end`: applies a suffix to value and takes the letters after it or
// after a unit. Sets stray when other text follows (the digits, or what follows the letters).
const char* TakeTail(const char* end, double& value, bool& stray) {
  stray = false;
  if (EndsCleanly(*end)) return end;
  const char* after = nullptr;
  for (const Suffix& s : kSuffixes) {
    if (StartsWith(end, s.text)) {
      value *= s.scale;
      after = end + std::strlen(s.text);
      break;
    }
  }
  if (after == nullptr) {
    for (const char* unit : kUnits) {
      if (StartsWith(end, unit)) {
        after = end + std::strlen(unit);
        break;
      }
    }
  }
  if (after == nullptr) {
    stray = true;
    return end;
  }
  while (IsUnitLetter(*after)) ++after;
  // Digits or signs right after the letters ("1k5", "4u7") are no part of the number.
  stray = !EndsCleanly(*after);
  return after;
}

}  // namespace

NumberText ReadNumberText(const char* text) {
  NumberText n;
  char* end = nullptr;
  const int savedErrno = errno;
  n.value = std::strtod(text, &end);
  errno = savedErrno;
  // strtod also reads hexadecimal ("0x10" as 16), which no netlist number is: as the peers
  // read it, the number is the 0 and the rest is stray text.
  const char* digits = text;
  while (*digits == ' ' || *digits == '\t') ++digits;
  if (*digits == '+' || *digits == '-') ++digits;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    end = const_cast<char*>(digits + 1);
    n.value = digits > text && digits[-1] == '-' ? -0.0 : 0.0;
  }
  if (end == text) {
    n.value = 0;
    n.end = text;
    return n;
  }
  n.read = true;
  n.end = TakeTail(end, n.value, n.strayText);
  return n;
}

bool FieldScan::SkipBlanks() {
  while (IsBlank(*at_)) ++at_;
  return *at_ != '\0';
}

void FieldScan::Warn(const char* start, double value) {
  if (log_ == nullptr) return;
  const char* end = start;
  while (*end != '\0' && !IsBlank(*end)) ++end;
  log_->log_message("Aviso: \"%.*s\" em %s lido como %g.", int(end - start), start, owner_, value);
}

void FieldScan::Flush() {
  if (strayStart_ != nullptr) Warn(strayStart_, strayValue_);
  strayStart_ = nullptr;
}

FieldScan& FieldScan::Word(char* out, int width) {
  Flush();
  if (failed_ || !SkipBlanks()) {
    failed_ = true;
    return *this;
  }
  int n = 0;
  while (n < width && at_[n] != '\0' && !IsBlank(at_[n])) {
    out[n] = at_[n];
    ++n;
  }
  out[n] = '\0';
  at_ += n;
  ++count_;
  return *this;
}

FieldScan& FieldScan::Node(char (&out)[11]) {
  Flush();
  if (failed_ || !SkipBlanks()) {
    failed_ = true;
    return *this;
  }
  const char* start = at_;
  while (*at_ != '\0' && !IsBlank(*at_)) ++at_;
  const size_t length = size_t(at_ - start);
  const size_t kept = length < size_t(kNodeNameLimit) ? length : size_t(kNodeNameLimit);
  std::memcpy(out, start, kept);
  out[kept] = '\0';
  if (length > size_t(kNodeNameLimit) && longNode_.empty()) longNode_ = {start, length};
  ++count_;
  return *this;
}

FieldScan& FieldScan::Number(double& out) {
  Flush();
  if (failed_ || !SkipBlanks()) {
    failed_ = true;
    return *this;
  }
  const NumberText n = ReadNumberText(at_);
  if (!n.read) {
    failed_ = true;
    return *this;
  }
  out = n.value;
  if (n.strayText) {
    strayStart_ = at_;
    strayValue_ = n.value;
  }
  at_ = n.end;
  ++count_;
  return *this;
}

WholeText ReadWholeText(const char* text) {
  WholeText w;
  char* end = nullptr;
  const int savedErrno = errno;
  long value = std::strtol(text, &end, 10);
  errno = savedErrno;
  if (end == text) {
    w.end = text;
    return w;
  }
  double scaled = double(value);
  w.end = TakeTail(end, scaled, w.strayText);
  if (scaled != double(value)) {
    const double whole = std::trunc(scaled);
    value = whole >= 9.2e18 ? std::numeric_limits<long>::max()
                            : whole <= -9.2e18 ? std::numeric_limits<long>::min() : long(whole);
  }
  w.read = true;
  w.value = value;
  return w;
}

FieldScan& FieldScan::Whole(long& out) {
  Flush();
  if (failed_ || !SkipBlanks()) {
    failed_ = true;
    return *this;
  }
  const WholeText w = ReadWholeText(at_);
  if (!w.read) {
    failed_ = true;
    return *this;
  }
  out = w.value;
  if (w.strayText) {
    strayStart_ = at_;
    strayValue_ = double(w.value);
  }
  at_ = w.end;
  ++count_;
  return *this;
}

FieldScan& FieldScan::Run(const char* set, char* out, int width) {
  // A stray text this run takes was meant for it: no warning.
  if (strayStart_ != nullptr && *at_ != '\0' && std::strchr(set, *at_) != nullptr)
    strayStart_ = nullptr;
  Flush();
  if (failed_ || *at_ == '\0') {
    failed_ = true;
    return *this;
  }
  int n = 0;
  while (n < width && at_[n] != '\0' && std::strchr(set, at_[n]) != nullptr) {
    out[n] = at_[n];
    ++n;
  }
  if (n == 0) {
    failed_ = true;
    return *this;
  }
  out[n] = '\0';
  at_ += n;
  ++count_;
  return *this;
}

int FieldScan::Count() {
  Flush();
  return count_;
}
