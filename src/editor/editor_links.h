#pragma once

// What the netlist editor and the watch of the netlist need of the program around them. The
// main window's glue fills these in; the editor folder sees nothing of the shell itself.

#include <functional>
#include <string>

struct EditorLinks {
  // The netlist a run reads now: OpenDialog1's name, with ".net" added when it has no ".".
  std::function<std::string()> currentNetlist;
  // Makes `name` the current netlist (OpenDialog1's name).
  std::function<void(const std::string& name)> setCurrentNetlist;
  // Arquivo → Reanalisar: the same command, with everything it does around the run.
  std::function<void()> reanalyse;
  std::function<bool()> runInProgress;
  // The reader's line (the title is line 1): during the reading, the line being read; after
  // a run, the line that ended it, or 0.
  std::function<int()> readerLine;
};
