#pragma once

#include "shell/command_line.h"

// Runs one analysis without windows, every log line on standard output. Returns the exit
// status.
int RunBatch(const CommandLine& cl);
