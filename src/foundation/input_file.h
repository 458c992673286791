#pragma once

// A file opened for reading that may be a pipe or a fifo. A regular file is read as a
// stream; a pipe or fifo is read whole into memory first, waiting for its data in short
// slices and servicing the run monitor between them, so that the windows stay live and a
// stop (SIGINT, SIGTERM, the program closing) ends the wait at once.

#include <cstdio>
#include <string>

class RunMonitor;

class InputFile {
 public:
  enum class Result { kOpened, kMissing, kStopped, kTooLarge, kFailed };

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { Close(); }

  // The largest pipe or fifo read into memory.
  static constexpr size_t kLargestPiped = size_t(64) << 20;

  Result Open(const std::string& path, RunMonitor& monitor);
  std::FILE* get() const { return file_; }
  void Close();
  // The system's reason of kFailed, in Portuguese.
  const std::string& Failure() const { return failure_; }

 private:
  std::FILE* file_ = nullptr;
  std::string bytes_;
  std::string failure_;
};
