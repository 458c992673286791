#include "engine/result_table.h"

#include <cstring>

#include "foundation/format_g.h"

ResultTable::~ResultTable() {
  if (file_ != nullptr) std::fclose(file_);
}

bool ResultTable::Open(const std::string& fileName) {
  if (file_ != nullptr) std::fclose(file_);
  used_ = 0;
  good_ = true;
  file_ = std::fopen(fileName.c_str(), "w");
  if (file_ == nullptr) return false;
  // Blocks leave this object already large; the stream's own buffer would only copy them.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void ResultTable::Flush() {
  if (used_ == 0) return;
  if (good_ && std::fwrite(buffer_.data(), 1, used_, file_) != used_) good_ = false;
  used_ = 0;
}

void ResultTable::MakeRoom() {
  if (kBufferSize - used_ < kLongestLine) Flush();
}

void ResultTable::WriteHeader(const Circuit& circuit) {
  MakeRoom();
  char* out = buffer_.data() + used_;
  *out++ = 't';
  *out++ = ' ';
  for (int k = 1; k <= circuit.variableCount; ++k) {
    const std::string_view name = circuit.VariableTable[k].View();
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = ' ';
  }
  *out++ = '\n';
  used_ = std::size_t(out - buffer_.data());
}

void ResultTable::WriteRow(double time, const UnknownVector& values, int n) {
  MakeRoom();
  char* out = buffer_.data() + used_;
  out += FormatG(time, out);
  out += FormatRow(values.data() + 1, n, out);
  *out++ = '\n';
  used_ = std::size_t(out - buffer_.data());
}

bool ResultTable::Close() {
  if (file_ == nullptr) return good_;
  Flush();
  if (std::fclose(file_) != 0) good_ = false;
  file_ = nullptr;
  return good_;
}
