#include "plot/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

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
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

int DecimalsFor(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  const int d = -int(std::floor(std::log10(step) + 1e-9));
  return d < 0 ? 0 : d > 15 ? 15 : d;
}

}  // namespace

std::string FormatTick(double v, double step, const std::string& unit, double axisSize) {
  if (!std::isfinite(v)) return FormatText("%g", v);
  if (std::fabs(v) <= std::fabs(step) * 1e-6) v = 0;
  const double size = std::fabs(v) > 0 ? std::fabs(v) : std::fabs(step);
  int exponent = 0;  // a multiple of 3
  if (size > 0 && std::isfinite(size)) exponent = 3 * int(std::floor(std::log10(size) / 3 + 1e-9));
  if (!unit.empty()) {
    static constexpr const char* kPrefixes[] = {"f", "p", "n", "µ", "m", "", "k", "M", "G", "T"};
    const bool prefixed = unit == "s" || unit == "Hz" || unit == "V" || unit == "A";
    if (!prefixed || v == 0) exponent = 0;
    if (exponent < -15) exponent = -15;
    if (exponent > 12) exponent = 12;
    const double scale = std::pow(10.0, exponent);
    return Fixed(v / scale, DecimalsFor(step / scale)) + " " + kPrefixes[exponent / 3 + 5] + unit;
  }
  if (axisSize > 0 && std::isfinite(axisSize)) {
    if (v == 0 || (axisSize >= 1e-3 && axisSize < 1e5)) return Fixed(v, DecimalsFor(step));
    exponent = 3 * int(std::floor(std::log10(axisSize) / 3 + 1e-9));
  } else if (v == 0 || (size >= 1e-3 && size < 1e5)) {
    return Fixed(v, DecimalsFor(step));
  }
  const double scale = std::pow(10.0, exponent);
  return Fixed(v / scale, DecimalsFor(step / scale)) + FormatText("e%d", exponent);
}

std::string ColumnUnit(const std::string& xName, const std::string& name, bool byName,
                       double currentMultiplier) {
  if (!byName) return "";
  if (xName == "t") {
    if (name == "t") return "s";
    if (!name.empty() && name[0] == 'j') {
      if (currentMultiplier == 1) return "A";
      if (currentMultiplier == 1e3) return "mA";
      if (currentMultiplier == 1e6) return "µA";
      return "";
    }
    return "V";
  }
  if (xName == "f") {
    if (name == "f") return "Hz";
    if (name.rfind("dB(", 0) == 0) return "dB";
    if (name.rfind("fase(", 0) == 0) return "°";
  }
  return "";
}
