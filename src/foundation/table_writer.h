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
//
// Given the program's TableSummaries, the writer hands them every line it writes, and at a
// close without error the file's identity after the last flush (see table_summary.h).

#include <array>
#include <cstddef>
#include <span>
#include <string>

class MessageLog;
class TableSummaries;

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
  void EndLine(const char* end) {
    if (summarySlot_ >= 0) Summarise(end);
    used_ = std::size_t(end - buffer_.data());
  }
  // A row handed out by Line ends at `end`: its first word is the first column's text, and
  // its other columns are the FormatG texts of a and then b (the summary takes the numbers).
  void EndRow(const char* end, std::span<const double> a, std::span<const double> b = {}) {
    if (summarySlot_ >= 0) SummariseRow(end, a, b);
    used_ = std::size_t(end - buffer_.data());
  }
  // The summaries the tables opened from now on go into (nullptr: none).
  void SetSummaries(TableSummaries* summaries) { summaries_ = summaries; }

  // False once a write has failed.
  bool Good() const { return good_; }
  // Writes what is buffered, flushes it to the disk and closes the file; false if any
  // write, the flush or the close failed.
  [[nodiscard]] bool Close();

  static constexpr std::size_t kBufferSize = 1 << 20;

 private:
  void Flush();
  void Summarise(const char* end);
  void SummariseRow(const char* end, std::span<const double> a, std::span<const double> b);
  void EndSummary(bool written);

  int fd_ = -1;
  TableSummaries* summaries_ = nullptr;
  int summarySlot_ = -1;  // of the table open now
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
