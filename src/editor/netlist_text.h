#pragma once

// A netlist file as the editor holds it: its text in UTF-8 with LF line ends, and how the file
// wrote it, so that saving gives back the same bytes for every line the user did not touch.

#include <string>
#include <string_view>

struct NetlistText {
  std::string text;     // UTF-8, lines ended by LF
  bool crlf = false;    // the file ended its lines with CR LF
  bool latin1 = false;  // the file was not UTF-8: each byte is one Latin-1 character
};

// The bytes of a file. Lines end with LF or CR LF (the first line end decides how the file
// is written back); a file that is not valid UTF-8 is read as Latin-1.
NetlistText DecodeNetlist(std::string_view bytes);

// The bytes to write. A Latin-1 file stays Latin-1 unless its text now holds a character
// Latin-1 has no byte for; then it is written in UTF-8, and `latin1` is cleared to say so.
std::string EncodeNetlist(NetlistText& netlist);

// "Novo netlist": a title, a source, a resistor, a capacitor and a ".TRAN" line, with a
// comment pointing to the manual.
extern const char* const kNewNetlistTemplate;
