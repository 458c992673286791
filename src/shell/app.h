#pragma once

// The program's whole state, allocated once at start-up and passed by reference.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "circuit/circuit.h"
#include "circuit/netlist_reader.h"
#include "circuit/parameters_model.h"
#include "circuit/run_settings.h"
#include "compare/compare_model.h"
#include "compare/method_comparison.h"
#include "engine/engine_state.h"
#include "engine/run_context.h"
#include "frequency/frequency_state.h"
#include "foundation/controls.h"
#include "foundation/message_log.h"
#include "plot/plot_context.h"
#include "plot/plot_state.h"
#include "spectrum/spectrum_context.h"
#include "spectrum/spectrum_state.h"
#include "tools/gear_context.h"
#include "tools/gear_model.h"

class WindowHost;

// Controls of the main window TForm1 besides its memo (the MessageLog).
struct MainControls {
  CheckModel CBignorar{false};            // "Ignorar linha de comando"
  FileNameModel OpenDialog1{"teste.net"}; // the current netlist name
};

struct App {
  explicit App(WindowHost& host) : host(host) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  // The state has pages of its own, in large pages where the system gives them (app_memory.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* state, std::size_t size) noexcept;

  WindowHost& host;
  MessageLog log;
  MainControls form1;
  ParametersControls form2;
  Circuit circuit;
  Engine engine;
  RunSettings settings;
  FrequencyState frequency;
  AnalysisCommand command;  // the values of the ".TRAN" lines, kept from run to run
  RunResults results;       // how each analysis of the last run ended, and its table
  PlotState plot;
  SpectrumState spectrum;
  GearControls gear;
  ComparisonResult comparison;  // the last comparison of methods
  CompareControls compare;      // the "Comparar métodos" window

  bool runInProgress = false;  // set from the start to the end of AnalyzeNetlist
  // Told as a run starts and once it has ended (the netlist editor marks the line of a
  // reading error; the watch of the netlist notes the version that ran).
  std::function<void()> runStarting, runEnded;

  // The parts each subsystem's windows and commands see: the subsystems below the shell
  // never include this file, and an App converts to their contexts where they are made.
  operator PlotContext() { return {plot, log, host, spectrum.form6.Esegmentos}; }
  operator SpectrumContext() { return {spectrum, plot, log, host}; }
  operator GearContext() { return {gear, log}; }
};

// Allocates the state (the tables are large: never on the stack).
std::unique_ptr<App> MakeApp(WindowHost& host);
