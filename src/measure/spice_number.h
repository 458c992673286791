#pragma once

// Numbers as netlist commands write them: a real with an optional scale suffix (T G MEG K
// M U N P F MIL, in any case) and any letters after it, which are units and ignored
// ("10ms", "1kHz", "2.5MEGohm").

#include <string_view>

// Reads a number at the start of text. On success value holds it and used the count of
// characters it took (suffix and unit letters included); false when text does not start
// with a number.
bool ParseSpiceNumber(std::string_view text, double& value, size_t& used);

// The whole text is one number (blanks around it allowed).
bool ParseWholeNumber(std::string_view text, double& value);
