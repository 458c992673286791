#include "frequency/frequency_table.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "foundation/format_g.h"

double MagnitudeDb(double re, double im) {
  // 10·log10(re² + im²) where the sum of squares neither overflows nor leaves the normal
  // numbers; otherwise 20·log10 of the magnitude.
  const double square = re * re + im * im;
  if (square > 1e-300 && square < 1e300) {
    const double db = 10.0 * std::log10(square);
    return db < kMagnitudeFloorDb ? kMagnitudeFloorDb : db;
  }
  const double magnitude = std::hypot(re, im);
  if (!(magnitude > 0)) return std::isnan(magnitude) ? magnitude : kMagnitudeFloorDb;
  const double db = 20.0 * std::log10(magnitude);
  return db < kMagnitudeFloorDb ? kMagnitudeFloorDb : db;
}

double PhaseDegrees(double re, double im) {
  if (re == 0.0 && im == 0.0) return 0.0;
  double degrees = std::atan2(im, re) * (180.0 / std::numbers::pi);
  if (degrees <= -180.0) degrees += 360.0;
  if (degrees > 180.0) degrees = 180.0;
  return degrees + 0.0;  // −0 becomes +0
}

namespace {

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

void FrequencyTable::WriteHeader(const Circuit& circuit) {
  char* out = writer_.Line(kLongestLine);
  frequencyColumn_.Reset();
  out = Put(out, "f ");
  for (int k = 1; k <= circuit.variableCount; ++k) {
    const std::string_view name = circuit.VariableTable[k].View();
    out = Put(out, "dB(");
    out = Put(out, name);
    out = Put(out, ") fase(");
    out = Put(out, name);
    out = Put(out, ") ");
  }
  *out++ = '\n';
  writer_.EndLine(out);
}

void FrequencyTable::WriteRow(double frequency, const double* re, const double* im, int n) {
  char* out = writer_.Line(kLongestLine);
  out += frequencyColumn_.Write(frequency, out);
  for (int k = 1; k <= n; ++k) {
    row_[std::size_t(2 * k - 2)] = MagnitudeDb(re[k], im[k]);
    row_[std::size_t(2 * k - 1)] = PhaseDegrees(re[k], im[k]);
  }
  out += FormatRow(row_.data(), 2 * n, out);
  *out++ = '\n';
  writer_.EndRow(out, {row_.data(), std::size_t(2 * n)});
}
