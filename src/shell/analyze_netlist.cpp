#include "shell/analyze_netlist.h"

#include <cstdio>

#include "circuit/netlist_reader.h"
#include "circuit/resolve_settings.h"
#include "shell/app.h"
#include "shell/window_host.h"

std::unique_ptr<App> MakeApp(WindowHost& host) { return std::make_unique<App>(host); }

namespace {

// Position of the first "." that is not a "." or ".." path component, or npos.
size_t FirstNameDot(const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '.') continue;
    const size_t start = name.find_last_of("/\\", i == 0 ? std::string::npos : i - 1);
    const size_t componentStart = start == std::string::npos ? 0 : start + 1;
    size_t end = name.find_first_of("/\\", i);
    if (end == std::string::npos) end = name.size();
    const std::string component = name.substr(componentStart, end - componentStart);
    if ((component == "." || component == "..") && end != name.size()) {
      i = end;  // skip the whole component
      continue;
    }
    return i;
  }
  return std::string::npos;
}

}  // namespace

RunFileNames DeriveFileNames(const std::string& dialogName) {
  RunFileNames names;
  names.netlist = dialogName;
  size_t dot = FirstNameDot(names.netlist);
  if (dot == std::string::npos) {
    names.netlist += ".net";
    dot = FirstNameDot(names.netlist);
  }
  names.table = names.netlist.substr(0, dot) + ".tab";
  return names;
}

RunOutcome AnalyzeNetlist(App& app) {
  app.host.Hide(FormId::TForm4);
  app.log.log_message("%s", "");
  app.circuit.Reset();
  const RunFileNames names = DeriveFileNames(app.form1.OpenDialog1.FileName());

  std::FILE* file = std::fopen(names.netlist.c_str(), "r");
  if (file == nullptr) {
    app.log.log_message("Arquivo %s inexistente.", names.netlist.c_str());
    return RunOutcome::kNotStarted;
  }
  app.circuit.hasNonlinear = false;
  AnalysisCommand command;
  const bool read = ReadNetlist(app.circuit, app.log, app.form2, file, names.netlist, command);
  std::fclose(file);
  if (!read || app.circuit.nodeOverflow) return RunOutcome::kNotStarted;

  if (!AssignExtraCurrents(app.circuit, app.log)) return RunOutcome::kNotStarted;

  if (!ResolveRunSettings(command, app.form1.CBignorar.Checked(), names.table, app.form2,
                          app.host, app.log, app.settings))
    return RunOutcome::kNotStarted;

  const RunOutcome outcome =
      RunTransient(app.circuit, app.engine, app.settings, app.form2, app.log);
  if (outcome != RunOutcome::kNotStarted) app.plot.OpenDialog1.SetFileName(app.settings.Etabela);
  return outcome;
}
