#include "foundation/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/checked_file.h"
#include "foundation/run_monitor.h"

void InputFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  bytes_.clear();
}

InputFile::Result InputFile::Open(const std::string& path, RunMonitor& monitor) {
  Close();
  failure_.clear();
  // O_NONBLOCK: opening a fifo does not wait for its writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Result::kMissing;
    failure_ = SystemReason(errno);
    return Result::kFailed;
  }
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "r");
    if (file_ == nullptr) {
      failure_ = SystemReason(errno);
      ::close(fd);
      return Result::kFailed;
    }
    return Result::kOpened;
  }
  // A pipe or fifo: read to its end (the last writer gone) while the monitor is serviced.
  const LongWork work(monitor, "Leitura do netlist");
  char block[65536];
  for (;;) {
    monitor.Tick(0, 0);
    if (monitor.StopRequested()) {
      ::close(fd);
      bytes_.clear();
      return Result::kStopped;
    }
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, 20);
    if (ready < 0 && errno != EINTR) {
      failure_ = SystemReason(errno);
      ::close(fd);
      return Result::kFailed;
    }
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      failure_ = SystemReason(errno);
      ::close(fd);
      return Result::kFailed;
    }
    if (n == 0) break;  // every writer has closed it
    if (bytes_.size() + size_t(n) > kLargestPiped) {
      ::close(fd);
      bytes_.clear();
      return Result::kTooLarge;
    }
    bytes_.append(block, size_t(n));
  }
  ::close(fd);
  // fmemopen refuses a buffer of size 0: an empty netlist reads from a one-byte buffer
  // opened at its end.
  if (bytes_.empty()) {
    bytes_.push_back('\n');
    file_ = ::fmemopen(bytes_.data(), 0 + 1, "r");
    if (file_ != nullptr) std::fseek(file_, 0, SEEK_END);
  } else {
    file_ = ::fmemopen(bytes_.data(), bytes_.size(), "r");
  }
  if (file_ == nullptr) {
    failure_ = SystemReason(errno);
    return Result::kFailed;
  }
  return Result::kOpened;
}
