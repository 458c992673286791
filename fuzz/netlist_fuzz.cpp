// The netlist reader and the analysis command: the input is a whole netlist file. It is read,
// given its extra currents and its run settings as a batch run would fix them; when the run
// is small enough to stay fast (a budget of points, unknowns and iterations), the transient
// analysis runs too, writing its table to the scratch folder; a run reported as a success
// must have written finite numbers only. The first byte of the title sets the options of
// the parameters window.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "circuit/circuit.h"
#include "circuit/netlist_reader.h"
#include "circuit/parameters_model.h"
#include "circuit/resolve_settings.h"
#include "engine/engine_state.h"
#include "engine/run_context.h"
#include "engine/transient.h"
#include "foundation/message_log.h"
#include "fuzz_support.h"
#include "shell/batch_host.h"

namespace {

struct State {
  Circuit circuit;
  Engine engine;
};

// Points × work per point, in rough floating-point operations. A nonlinear point may take
// thousands of iterations (random restarts or gmin stepping) before it is given up.
bool SmallEnough(const Circuit& circuit, const RunSettings& settings) {
  const double n = circuit.variableCount;
  const double points = double(settings.totalSteps) + 1;
  const double iterations = circuit.hasNonlinear ? 3000 : 1;
  const double perIteration = n * n * n + 50.0 * circuit.elementCount + 100;
  return points * iterations * perIteration < 2e7;
}

// The data rows of a table written by a run hold only finite numbers.
bool AllFinite(const std::string& tableName) {
  std::FILE* file = std::fopen(tableName.c_str(), "r");
  if (file == nullptr) return false;
  int c = 0;
  while ((c = std::getc(file)) != '\n' && c != EOF) {  // the header holds names
  }
  char word[64];
  bool finite = true;
  while (finite && std::fscanf(file, "%63s", word) == 1) finite = std::isfinite(std::atof(word));
  std::fclose(file);
  return finite;
}

// The title line is never read, so its first byte chooses the options of the parameters
// window that the reader and the engine look at.
void SetOptions(ParametersControls& controls, std::uint8_t bits) {
  controls.CBcdiodo.SetChecked((bits & 0x01) != 0);
  controls.CBcbecbc.SetChecked((bits & 0x02) != 0);
  controls.CBcmos.SetChecked((bits & 0x04) == 0);
  controls.CBsaturado.SetChecked((bits & 0x08) == 0);
  controls.CBusargmin.SetChecked((bits & 0x10) == 0);  // off: random restarts
  controls.CBgminnos.SetChecked((bits & 0x20) != 0);
  controls.CBtodos.SetChecked((bits & 0x40) != 0);
  controls.CBBE.SetChecked((bits & 0x80) != 0);
  controls.CBdetalhes.SetChecked((bits & 0x81) == 0x81);
  controls.CBgdiodo.SetChecked((bits & 0x03) == 0x03);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<State> state = std::make_unique<State>();
  static const std::string table = fuzz::ScratchFolder() + "/fuzz.tab";
  if (size == 0) return 0;

  // fmemopen reads the bytes in place; "r" gives the same text reading as a file.
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (file == nullptr) return 0;

  Circuit& circuit = state->circuit;
  circuit.Reset();
  MessageLog log;
  log.SetKeepLines(false);
  ParametersControls controls;
  controls.Etabela.SetText(table);  // a netlist without ".TRAN" runs with the window's settings
  SetOptions(controls, data[0]);
  AnalysisCommand command;
  const bool read = ReadNetlist(circuit, log, controls, file, "fuzz.net", command);
  std::fclose(file);
  if (!read || circuit.nodeOverflow) return 0;
  if (!AssignExtraCurrents(circuit, log)) return 0;

  BatchHost host;
  RunSettings settings;
  if (!ResolveRunSettings(command, false, table, controls, host, log, settings)) return 0;
  if (!SmallEnough(circuit, settings)) return 0;
  if (RunTransient(MakeRunContext(circuit, state->engine, settings, controls, log, host.Monitor())) ==
          RunOutcome::kSucceeded &&
      !AllFinite(settings.Etabela))
    std::abort();  // a table of infinities or NaNs reported as a success
  return 0;
}
