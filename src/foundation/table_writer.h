#pragma once

// A text file written line by line into a fixed buffer of 1 MiB and handed to the file in
// large blocks (the result tables). The first failed write is remembered; Close reports it
// together with any error of the flush to the disk and of the close.
//
// The file stays whole row by row: the buffer holds whole lines only, and a block the
// file took only in part (a full disk, a file-size limit) is cut back to its last whole
// line. While the table is open it holds an exclusive advisory lock (flock): a second run,
// in this or another process, that would write the same table is refused at once, and the
// table it found is left as it was. A path that exists and is not a regular file (a fifo,
// a device, a folder) is refused.

#include <array>
#include <cstddef>
#include <string>

class MessageLog;

class TableWriter {
 public:
  TableWriter() = default;
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;
  ~TableWriter();

  // Creates (or empties) the file. False when it cannot be created; Failure() says why.
  [[nodiscard]] bool Open(const std::string& fileName);
  bool IsOpen() const { return fd_ >= 0; }
  // Why the last Open failed, in Portuguese, without a final period.
  const std::string& Failure() const { return failure_; }
  // "Não foi possível criar a tabela NAME." and the line with the reason.
  void LogOpenFailure(const std::string& fileName, MessageLog& log) const;

  // Where the next line goes, with room for `longest` characters after it.
  char* Line(std::size_t longest) {
    if (kBufferSize - used_ < longest) Flush();
    return buffer_.data() + used_;
  }
  // The line handed out by Line ends at `end`.
  void EndLine(const char* end) { used_ = std::size_t(end - buffer_.data()); }

  // False once a write has failed.
  bool Good() const { return good_; }
  // Writes what is buffered, flushes it to the disk and closes the file; false if any
  // write, the flush or the close failed.
  [[nodiscard]] bool Close();

  static constexpr std::size_t kBufferSize = 1 << 20;

 private:
  void Flush();

  int fd_ = -1;
  bool good_ = true;
  std::size_t used_ = 0;
  long long written_ = 0;  // bytes of whole lines in the file
  std::string failure_;
  std::array<char, kBufferSize> buffer_;
};

// A table whose name reaches the netlist's own file would overwrite the netlist: logs why
// and returns true (nothing is written then).
bool RefuseTableOverNetlist(const std::string& table, const std::string& netlist,
                            MessageLog& log);
