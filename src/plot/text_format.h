#pragma once

#include <string>

// printf-style formatting into a string (texts of labels, readouts and status lines).
[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);
