/*
 * Formats reports into single lines, keeps the latest ones when asked to, and hands each appended
 * line to the observers at once, in the order they were added.
 */
#include "foundation/message_log.h"

#include <cstdarg>
#include <cstdio>

void MessageLog::log_message(const char* format, ...) {
  char buffer[kLogBufferSize];
  va_list args;
  va_start(args, format);
  // Longer text is cut to kLogBufferSize - 1 characters.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Append(buffer);
}

void MessageLog::Append(const std::string& line) {
  if (keepLines_) {
    // Bounded: past twice the limit the oldest half goes at once (amortised, no per-line
    // shifting).
    if (lines_.size() >= 2 * kKeptLines) {
      // At 200000 lines the oldest 100000 go, so 100001 remain after the push below.
      lines_.erase(lines_.begin(), lines_.begin() + long(kKeptLines));
      droppedLines_ += long(kKeptLines);
    }
    lines_.push_back(line);
  }
  for (auto& [handle, observer] : observers_) observer(line);
}

int MessageLog::AddObserver(Observer observer) {
  observers_.emplace_back(nextHandle_, std::move(observer));
  return nextHandle_++;
}

void MessageLog::RemoveObserver(int handle) {
  std::erase_if(observers_, [handle](const auto& entry) { return entry.first == handle; });
}
