#include "foundation/table_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/checked_file.h"
#include "foundation/message_log.h"
#include "foundation/table_summary.h"

namespace {

// The process holding a flock on the file (dev, inode), as "pid 1234, vorn", from the
// kernel's list of locks; empty when it cannot be told.
std::string LockHolder(const struct stat& file) {
  // One large read: the kernel makes the list in one pass, so that no entry moves away
  // between two reads.
  const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string list(size_t(1) << 20, '\0');
  size_t used = 0;
  for (ssize_t n; used < list.size() && (n = ::read(fd, &list[used], list.size() - used)) > 0;)
    used += size_t(n);
  ::close(fd);
  list.resize(used);
  std::string holder;
  for (size_t start = 0; holder.empty() && start < list.size();) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(start, end - start);
    start = end + 1;
    char kind[32] = "", mode[32] = "", access[32] = "";
    long pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), "%*d: %31s %31s %31s %ld %x:%x:%lu", kind, mode, access, &pid,
                    &major, &minor, &inode) != 7)
      continue;
    if (std::strcmp(kind, "FLOCK") != 0 || inode != file.st_ino ||
        major != ::major(file.st_dev) || minor != ::minor(file.st_dev) || pid <= 0)
      continue;
    char name[64] = "";
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/comm", pid);
    if (std::FILE* comm = std::fopen(path, "r")) {
      if (std::fgets(name, sizeof name, comm) != nullptr) name[std::strcspn(name, "\n")] = '\0';
      std::fclose(comm);
    }
    char text[128];
    std::snprintf(text, sizeof text, name[0] != '\0' ? "pid %ld, %s" : "pid %ld", pid, name);
    holder = text;
  }
  return holder;
}

}  // namespace

TableWriter::~TableWriter() {
  EndSummary(false);
  if (fd_ >= 0) ::close(fd_);
}

void TableWriter::Summarise(const char* end) {
  const char* line = buffer_.data() + used_;
  summaries_->Line(summarySlot_, line, end, written_ + std::int64_t(used_));
}

void TableWriter::SummariseRow(const char* end, std::span<const double> a,
                               std::span<const double> b) {
  const char* line = buffer_.data() + used_;
  summaries_->Row(summarySlot_, line, end, written_ + std::int64_t(used_), a, b);
}

// The summary of the table open now ends: whole when everything was written, and the file's
// identity is the one it has now.
void TableWriter::EndSummary(bool written) {
  if (summarySlot_ < 0) return;
  struct stat status;
  FileIdentity identity;
  const bool known = written && fd_ >= 0 && ::fstat(fd_, &status) == 0;
  if (known) identity = IdentityOf(status);
  summaries_->Finish(summarySlot_, known ? &identity : nullptr);
  summarySlot_ = -1;
}

bool TableWriter::Open(const std::string& fileName) {
  EndSummary(false);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  used_ = 0;
  written_ = 0;
  good_ = true;
  failure_.clear();
  if (const char* kind = NonRegularKind(fileName)) {
    failure_ = fileName + " é " + kind + ", não um arquivo comum";
    return false;
  }
  // Without O_TRUNC: a table that another run is writing stays as it is. O_NONBLOCK keeps a
  // fifo put in its place meanwhile from holding the open.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                        0666);
  if (fd < 0) {
    failure_ = SystemReason(errno);
    return false;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    failure_ = fileName + " não é um arquivo comum";
    return false;
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    // The kernel's list moves while it is read (other processes take and drop locks): a
    // few looks find the holder almost always.
    std::string holder;
    for (int look = 0; look < 5 && holder.empty(); ++look) holder = LockHolder(status);
    ::close(fd);
    failure_ = "a tabela está sendo gravada por outro processo";
    if (!holder.empty()) failure_ += ": " + holder;
    return false;
  }
  if (::ftruncate(fd, 0) != 0) {
    failure_ = SystemReason(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  if (summaries_ != nullptr)
    summarySlot_ = summaries_->Begin(std::uint64_t(status.st_dev), std::uint64_t(status.st_ino));
  return true;
}

void TableWriter::LogOpenFailure(const std::string& fileName, MessageLog& log) const {
  log.log_message("Não foi possível criar a tabela %s.", fileName.c_str());
  if (!failure_.empty()) log.log_message("(%s.)", failure_.c_str());
}

void TableWriter::Flush() {
  if (used_ == 0) return;
  if (good_ && fd_ >= 0) {
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    if (done == used_) {
      written_ += (long long)done;
    } else {
      // The file took only a part of the block: it keeps the whole lines of that part and
      // never ends in half a row.
      good_ = false;
      size_t whole = done;
      while (whole > 0 && buffer_[whole - 1] != '\n') --whole;
      written_ += (long long)whole;
      (void)!::ftruncate(fd_, off_t(written_));
    }
  }
  used_ = 0;
}

bool TableWriter::Close() {
  if (fd_ < 0) return good_;
  Flush();
  if (good_ && ::fsync(fd_) != 0 && errno != EINVAL) good_ = false;
  // The identity is taken after the last write and flush; a failed close drops the summary.
  const int slot = summarySlot_;
  EndSummary(good_);
  if (::close(fd_) != 0) {
    good_ = false;
    if (slot >= 0) summaries_->Finish(slot, nullptr);
  }
  fd_ = -1;
  return good_;
}

bool RefuseTableOverNetlist(const std::string& table, const std::string& netlist,
                            MessageLog& log) {
  if (!SameExistingFile(table, netlist)) return false;
  log.log_message("A tabela %s é o próprio netlist %s: nada foi gravado.", table.c_str(),
                  netlist.c_str());
  return true;
}
