#pragma once

// A fresh empty folder that is the current directory while the object lives; the previous
// directory comes back and the folder is removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) : previous_(std::filesystem::current_path()) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
