#include "measure/spice_number.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

bool StartsWith(std::string_view text, std::string_view upperPrefix) {
  if (text.size() < upperPrefix.size()) return false;
  for (size_t i = 0; i < upperPrefix.size(); ++i)
    if (Upper(text[i]) != upperPrefix[i]) return false;
  return true;
}

}  // namespace

bool ParseSpiceNumber(std::string_view text, double& value, size_t& used) {
  // strtod needs a terminated text; numbers are short, so copy the plausible characters.
  std::string digits;
  size_t i = 0;
  while (i < text.size() && i < 64) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
        c == 'e' || c == 'E') {
      digits.push_back(c);
      ++i;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  char* end = nullptr;
  const double number = std::strtod(digits.c_str(), &end);
  const size_t taken = size_t(end - digits.c_str());
  if (taken == 0) return false;
  // "e" or "E" alone after the digits is no exponent: strtod leaves it, and it is no
  // suffix either; it is a unit letter and ignored with the rest.
  std::string_view rest = text.substr(taken);
  double scale = 1;
  if (StartsWith(rest, "MEG")) {
    scale = 1e6;
  } else if (StartsWith(rest, "MIL")) {
    scale = 25.4e-6;
  } else if (!rest.empty()) {
    switch (Upper(rest[0])) {
      case 'T': scale = 1e12; break;
      case 'G': scale = 1e9; break;
      case 'K': scale = 1e3; break;
      case 'M': scale = 1e-3; break;
      case 'U': scale = 1e-6; break;
      case 'N': scale = 1e-9; break;
      case 'P': scale = 1e-12; break;
      case 'F': scale = 1e-15; break;
      default: break;
    }
  }
  size_t n = taken;
  while (n < text.size() && IsLetter(text[n])) ++n;
  value = number * scale;
  used = n;
  return true;
}

bool ParseWholeNumber(std::string_view text, double& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  size_t used = 0;
  return ParseSpiceNumber(text, value, used) && used == text.size();
}
