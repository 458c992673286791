#pragma once

// The Qt part of the program is a module of its own, opened only when a run needs it: the
// windows, and a graph saved with --png. A batch run without --png never loads Qt, whose
// libraries take longer to load and relocate than a short run takes (docs/architecture.md).
// The module's entry points are plain C symbols; their types are here, shared by the
// executable that looks them up and the module that defines them.

#include <string>

struct App;
struct CommandLine;

// The module's file: beside the executable in the build tree; once installed, in
// ../lib/vorn/modules from the executable's folder (a folder of its own below lib/vorn, so
// that the package does not take it for a shared library of the system's and run ldconfig).
inline constexpr const char* kWindowModuleFile = "vorn_windows.so";
inline constexpr const char* kWindowModuleFolder = "lib/vorn/modules";

// Window mode: creates the application and the windows and runs the message loop; returns
// the program's exit status.
using RunWindowsEntry = int (*)(const CommandLine& cl, int& argc, char** argv);
inline constexpr const char* kRunWindowsSymbol = "VornRunWindows";

// Batch mode's --png: draws the graph of the run's table (or the pictures of --compare) on
// the offscreen platform (unless another one is asked for) and saves it; false when it could
// not be saved.
using SaveGraphEntry = bool (*)(App& app, const std::string& table, const CommandLine& cl,
                                int& argc, char** argv);
inline constexpr const char* kSaveGraphSymbol = "VornSaveGraphPng";

// "--batch --stability METHODS --png FILE": draws the stability regions without windows;
// returns the program's exit status.
using StabilityEntry = int (*)(const CommandLine& cl, int& argc, char** argv);
inline constexpr const char* kStabilitySymbol = "VornStabilityBatch";
