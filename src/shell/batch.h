#pragma once

#include <functional>
#include <string>

#include "shell/command_line.h"

struct App;

// Called after a batch run that ended with the success line, with the table it wrote;
// returns false (after logging why) when its own work failed.
using AfterBatchRun = std::function<bool(App& app, const std::string& table)>;

// Runs one analysis without windows, every log line on standard output: the --set values
// go into the parameters window's models, which serve at once where a run would wait for
// "Aplicar". Returns the exit status: 0 success, 1 failed run (or failed afterRun), 2 bad
// usage (an unknown control in --set), 130 or 143 when SIGINT or SIGTERM stopped the run
// (the rows so far kept, the table closed). A progress line goes to standard error when it
// is a terminal.
int RunBatch(const CommandLine& cl, const AfterBatchRun& afterRun = {});
