#include "foundation/table_writer.h"

TableWriter::~TableWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TableWriter::Open(const std::string& fileName) {
  if (file_ != nullptr) std::fclose(file_);
  used_ = 0;
  good_ = true;
  file_ = std::fopen(fileName.c_str(), "w");
  if (file_ == nullptr) return false;
  // Blocks leave this object already large; the stream's own buffer would only copy them.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void TableWriter::Flush() {
  if (used_ == 0) return;
  if (good_ && std::fwrite(buffer_.data(), 1, used_, file_) != used_) good_ = false;
  used_ = 0;
}

bool TableWriter::Close() {
  if (file_ == nullptr) return good_;
  Flush();
  if (std::fclose(file_) != 0) good_ = false;
  file_ = nullptr;
  return good_;
}
