#include "frequency/frequency_table.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "foundation/format_g.h"

double MagnitudeDb(double re, double im) {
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

FrequencyTable::~FrequencyTable() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FrequencyTable::Open(const std::string& fileName) {
  if (file_ != nullptr) std::fclose(file_);
  used_ = 0;
  good_ = true;
  file_ = std::fopen(fileName.c_str(), "w");
  if (file_ == nullptr) return false;
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void FrequencyTable::Flush() {
  if (used_ == 0) return;
  if (good_ && std::fwrite(buffer_.data(), 1, used_, file_) != used_) good_ = false;
  used_ = 0;
}

void FrequencyTable::MakeRoom() {
  if (kBufferSize - used_ < kLongestLine) Flush();
}

namespace {

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

void FrequencyTable::WriteHeader(const Circuit& circuit) {
  MakeRoom();
  char* out = buffer_.data() + used_;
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
  used_ = std::size_t(out - buffer_.data());
}

void FrequencyTable::WriteRow(double frequency, const double* re, const double* im, int n) {
  MakeRoom();
  char* out = buffer_.data() + used_;
  out += FormatG(frequency, out);
  for (int k = 1; k <= n; ++k) {
    row_[std::size_t(2 * k - 2)] = MagnitudeDb(re[k], im[k]);
    row_[std::size_t(2 * k - 1)] = PhaseDegrees(re[k], im[k]);
  }
  out += FormatRow(row_.data(), 2 * n, out);
  *out++ = '\n';
  used_ = std::size_t(out - buffer_.data());
}

bool FrequencyTable::Close() {
  if (file_ == nullptr) return good_;
  Flush();
  if (std::fclose(file_) != 0) good_ = false;
  file_ = nullptr;
  return good_;
}
