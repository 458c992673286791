#pragma once

// A file system of 64 KiB (tmpfs) mounted on a fresh folder for the life of the object, to
// show what a full disk does. Mounting needs root: where it cannot be mounted, Reason()
// says why and the test skips with it.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

class SmallDisk {
 public:
  explicit SmallDisk(const char* size = "size=64k") {
    char pattern[] = "/tmp/vorn_small_disk_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      reason_ = "mkdtemp failed";
      return;
    }
    path_ = pattern;
    if (::mount("tmpfs", pattern, "tmpfs", 0, size) != 0) {
      reason_ = std::string("cannot mount a small tmpfs to make a full disk (needs root): ") +
                std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // Takes every free byte but `leave` with a filler file.
  void Fill(size_t leave = 0) const {
    std::FILE* filler = std::fopen(Path("filler").c_str(), "w");
    if (filler == nullptr) return;
    std::setvbuf(filler, nullptr, _IONBF, 0);
    static const char block[512] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
    }
    while (std::fwrite(block, 1, 1, filler) == 1) {
    }
    std::fclose(filler);
    if (leave > 0) {
      const auto size = std::filesystem::file_size(Path("filler"));
      std::filesystem::resize_file(Path("filler"), size > leave ? size - leave : 0);
    }
  }

 private:
  std::string path_;
  std::string reason_;
  bool mounted_ = false;
};
