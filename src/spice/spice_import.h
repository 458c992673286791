#pragma once

// The SPICE importer: a deck written for SPICE-like simulators (.sp, .spice, .cir, .ckt)
// translated into a VORN netlist, with a log that says what every line became and names
// everything left out. The translation is an ordinary netlist, written beside the deck as
// NAME.vorn.net, and that file is what runs.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class MessageLog;

struct SpiceTranslation {
  bool ok = false;              // false: the deck's meaning cannot be kept (the log says why)
  std::string netlist;          // the VORN netlist, when ok
  std::vector<std::string> log;  // the translation log, line by line, ending with the count
  int mapped = 0;               // lines translated
  int leftOut = 0;              // parameters, lines and features left out
};

// Reads the whole text of a file; false with the reason in `why`.
using SpiceFileReader =
    std::function<bool(const std::string& path, std::string& text, std::string& why)>;

// Translates the deck at `deckPath` (.include and .lib are read through `read`, relative to
// the file that names them).
SpiceTranslation TranslateSpiceDeck(const std::string& deckPath, const SpiceFileReader& read);

// A file name whose extension is .sp, .spice, .cir or .ckt (in any case).
bool IsSpiceDeckName(std::string_view name);
// NAME.vorn.net beside the deck NAME.ext.
std::string SpiceTranslationName(const std::string& deckPath);

// Translates the deck, logs the translation, writes NAME.vorn.net; true with its name in
// `translated`, false after a logged reason (nothing is written then).
bool ImportSpiceDeck(const std::string& deckPath, MessageLog& log, std::string& translated);
