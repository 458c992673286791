#pragma once

// A text file written line by line into a fixed buffer of 1 MiB and handed to the file in
// large blocks (the result tables). The first failed write is remembered; Close reports it
// together with any error of the close.

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

class TableWriter {
 public:
  TableWriter() = default;
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;
  ~TableWriter();

  // Creates (or empties) the file. False when it cannot be created.
  [[nodiscard]] bool Open(const std::string& fileName);
  bool IsOpen() const { return file_ != nullptr; }

  // Where the next line goes, with room for `longest` characters after it.
  char* Line(std::size_t longest) {
    if (kBufferSize - used_ < longest) Flush();
    return buffer_.data() + used_;
  }
  // The line handed out by Line ends at `end`.
  void EndLine(const char* end) { used_ = std::size_t(end - buffer_.data()); }

  // False once a write has failed.
  bool Good() const { return good_; }
  // Writes what is buffered and closes the file; false if any write or the close failed.
  [[nodiscard]] bool Close();

  static constexpr std::size_t kBufferSize = 1 << 20;

 private:
  void Flush();

  std::FILE* file_ = nullptr;
  bool good_ = true;
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};
