#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/limits.h"

// The program's message log: every report goes here as one line of text. Observers (the
// main window's memo, standard output in batch mode) are told of every appended line.
class MessageLog {
 public:
  using Observer = std::function<void(const std::string& line)>;

  // printf-style; formats into a buffer of kLogBufferSize characters and appends one line.
  [[gnu::format(printf, 2, 3)]] void log_message(const char* format, ...);

  void Append(const std::string& line);
  const std::vector<std::string>& Lines() const { return lines_; }
  // Adds an observer and returns its handle for RemoveObserver.
  int AddObserver(Observer observer);
  void RemoveObserver(int handle);
  // When false, lines are only passed to observers and not kept (long batch runs).
  void SetKeepLines(bool keep) { keepLines_ = keep; }
  // The lines kept are bounded: between kKeptLines and twice as many of the latest ones.
  static constexpr size_t kKeptLines = 100000;
  // Lines no longer kept (observers saw them all).
  long DroppedLines() const { return droppedLines_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<int, Observer>> observers_;
  int nextHandle_ = 1;
  bool keepLines_ = true;
  long droppedLines_ = 0;
};
