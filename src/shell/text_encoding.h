#pragma once

// The text of a log line for the windows. The log keeps the bytes it was given: netlist
// lines and file names as they are in the files, UTF-8 or Latin-1 (the encoding of older
// netlists). The memo shows each line as UTF-8 where it is valid UTF-8 and as Latin-1
// otherwise; standard output in batch mode keeps the bytes.

#include <string>
#include <string_view>

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// `line` itself when it is valid UTF-8; otherwise its bytes read as Latin-1, in UTF-8.
std::string DisplayUtf8(std::string_view line);
