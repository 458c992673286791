/*
 * Converts a netlist between the bytes of a file and the editor's text, in both directions.
 * Decoding drops the CR of each CR LF first, then tests the rest for UTF-8, and leaves the
 * line-end style and the encoding as flags in NetlistText. Encoding reads those flags back, so the
 * struct filled at loading has to be the one passed at saving.
 */
#include "editor/netlist_text.h"

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not well formed.
size_t Utf8Length(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII; F5 and above
  // would pass U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A sequence cut short by the end of the text is malformed; this also keeps the reads of s[i +
  // k] in bounds.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
  if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
  if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
  if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
  if (c == 0xF4 && c1 >= 0x90) return 0;  // beyond U+10FFFF
  return n;
}

// Empty or pure ASCII text passes, so such a file is not flagged latin1.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

NetlistText DecodeNetlist(std::string_view bytes) {
  NetlistText result;
  const size_t firstEnd = bytes.find('\n');
  result.crlf = firstEnd != std::string_view::npos && firstEnd > 0 && bytes[firstEnd - 1] == '\r';
  std::string lf;
  lf.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A CR before LF belongs to the line end; any other CR stays a character of its line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lf.push_back(bytes[i]);
  }
  if (IsUtf8(lf)) {
    result.text = std::move(lf);
    return result;
  }
  result.latin1 = true;
  for (const char ch : lf) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      result.text.push_back(ch);
    } else {
      // A Latin-1 byte is its own code point and needs two UTF-8 bytes: E9 gives C0 | 3 = C3, then
      // 80 | 29 = A9.
      result.text.push_back(char(0xC0 | (c >> 6)));
      result.text.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return result;
}

std::string EncodeNetlist(NetlistText& netlist) {
  const std::string& s = netlist.text;
  if (netlist.latin1) {
    std::string latin;
    latin.reserve(s.size());
    bool fits = true;
    for (size_t i = 0; i < s.size() && fits;) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x80) {
        latin.push_back(s[i]);
        ++i;
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size()) {
        // Leads C2 and C3 cover exactly U+0080 to U+00FF. C3 A9 becomes (3 << 6) | 29 = E9.
        latin.push_back(char(((c & 0x03) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F)));
        i += 2;
      } else {
        fits = false;
      }
    }
    if (fits) {
      std::string out;
      out.reserve(latin.size());
      for (const char c : latin) {
        if (c == '\n' && netlist.crlf) out.push_back('\r');
        out.push_back(c);
      }
      return out;
    }
    // One character did not fit: the partial result is dropped and the whole text goes out as
    // UTF-8, now and at later saves.
    netlist.latin1 = false;
  }
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c == '\n' && netlist.crlf) out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

const char* const kNewNetlistTemplate =
    "Novo circuito: filtro RC\n"
    "* Uma linha por elemento; a sintaxe de cada um está em Ajuda → Instruções.\n"
    "V1 1 0 SIN(0 1 1000 0 0 0 10)\n"
    "R1 1 2 1000\n"
    "C1 2 0 1e-7\n"
    ".TRAN 5e-3 1e-5 TRAP\n";
