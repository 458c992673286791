#pragma once

// The program's command line: "vorn [netlist [t]]" opens the windows; "vorn --batch NETLIST
// [--set CONTROL=VALUE]... [--ignore-command] [--png FILE] [--spice]" runs one analysis
// without any ("vorn --spice DECK [t]" opens the windows on a SPICE deck);
// "vorn --version" prints the version.

#include <string>
#include <utility>
#include <vector>

struct CommandLine {
  bool batch = false;
  std::string netlist;        // the netlist argument
  bool netlistGiven = false;  // there was one, even an empty "" (read as ".net")
  bool terminate = false;  // window mode: second argument exactly "t"
  bool ignoreCommand = false;
  bool spice = false;  // --spice: the netlist is a SPICE deck, whatever its extension
  std::vector<std::pair<std::string, std::string>> sets;  // --set CONTROL=VALUE
  std::string png;                                        // --png FILE
  // --stability METHODS: the regions of absolute stability drawn into --png, no netlist.
  std::string stability;
  // --compare METHODS [--steps STEPS] [--column NAME] [--reference METHOD[@STEP]]: the
  // netlist run with every method at every step, and compared with a reference run.
  std::string compare;
  std::string steps;
  std::string column;
  std::string reference;
  std::string error;                                      // non-empty: bad usage, with the reason
  bool help = false;                                      // --help: print the usage and end
  bool version = false;  // --version: print "vorn VERSION" and end
};

// The usage text printed for --help and after a usage error.
extern const char* const kUsageText;

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The controls --set accepts, for --help: a heading, then one line each with the name, the
// caption of the parameters window and the default.
std::string ControlsHelpText();
// For a --set name that is no control: a line naming the nearest controls (by edits, in any
// case); "" for a control's name.
std::string NearestControlsText(const std::string& name);

// Exit status of a batch run or a window run started with "t".
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRunFailed = 1;
inline constexpr int kExitUsage = 2;
// Batch mode stopped by SIGINT or SIGTERM (128 + the signal's number, as shells report it).
inline constexpr int kExitInterrupted = 130;
inline constexpr int kExitTerminated = 143;
