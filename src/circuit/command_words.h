#pragma once

// The words of a command line, shared by the readers of the analysis and step commands.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace command_words {

inline constexpr int kWordRoom = 64;

inline char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// Whether `word` is `upper` in any case.
inline bool SameWord(const char* word, const char* upper) {
  for (; *word != '\0' && *upper != '\0'; ++word, ++upper)
    if (Upper(*word) != *upper) return false;
  return *word == '\0' && *upper == '\0';
}

// The blank-separated words of the rest of the line: all of them counted, the first N kept,
// each cut to its room.
template <int N>
int SplitWords(const char* rest, char (&words)[N][kWordRoom]) {
  int count = 0;
  const char* p = rest;
  while (true) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') return count;
    const char* start = p;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (count < N) {
      const size_t n = std::min(size_t(p - start), size_t(kWordRoom - 1));
      std::memcpy(words[count], start, n);
      words[count][n] = '\0';
    }
    ++count;
  }
}

// Word `index` (0-based) of the rest of the line, whole; empty when there are fewer words.
inline std::string_view WordAt(const char* rest, int index) {
  const char* p = rest;
  for (int i = 0;; ++i) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') return {};
    const char* start = p;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (i == index) return {start, size_t(p - start)};
  }
}

}  // namespace command_words
