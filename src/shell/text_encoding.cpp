/*
 * Checks whether a log line is well-formed UTF-8 and, when it is not, converts the whole line byte
 * by byte from Latin-1, so the display gets valid UTF-8 either way.
 */
#include "shell/text_encoding.h"

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    int more;            // continuation bytes that follow
    unsigned lo = 0x80;  // range of the first continuation byte
    unsigned hi = 0xBF;
    if (c < 0x80) {
      more = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap. A final 0xC3 has more = 1 with 0
    // bytes left and is refused before the loop reads past the end.
    if (bytes.size() - i - 1 < size_t(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const unsigned b = static_cast<unsigned char>(bytes[i + size_t(k)]);
      if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
    }
    i += size_t(more) + 1;
  }
  return true;
}

std::string DisplayUtf8(std::string_view line) {
  if (IsValidUtf8(line)) return std::string(line);
  std::string out;
  out.reserve(line.size() * 2);
  for (const char ch : line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // A Latin-1 byte is its own code point, so two bytes are enough: 0xE7 gives 0xC3 0xA7.
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}
