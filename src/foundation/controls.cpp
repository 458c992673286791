/*
 * Reads the number at the front of a text and ignores whatever follows it.
 */
#include "foundation/controls.h"

#include <cstdlib>

double LeadingReal(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  return end == begin ? 0.0 : value;
}

long LeadingWhole(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // "1e3" gives 1 here but 1000 in LeadingReal, as strtol stops at the 'e'.
  const long value = std::strtol(begin, &end, 10);
  return end == begin ? 0 : value;
}

double EditModel::Real() const { return LeadingReal(text_); }
long EditModel::Whole() const { return LeadingWhole(text_); }
