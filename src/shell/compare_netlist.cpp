/*
 * Runs a comparison on the current netlist and supplies the Gear window with the circuit's h·λ
 * points. Methods and reference are parsed before the run is announced, but the steps only after
 * the netlist is read, because "h" stands for the internal step resolved from it. Both functions
 * work on the shared app.circuit and app.settings, so each first checks that no other run is using
 * them.
 */
#include "shell/compare_netlist.h"

#include <cstdio>

#include "circuit/netlist_reader.h"
#include "compare/circuit_eigenvalues.h"
#include "circuit/resolve_settings.h"
#include "foundation/input_file.h"
#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"

namespace {

// Reads the netlist and resolves the run settings as a run does; false after its message.
bool ReadForComparison(App& app, RunFileNames& names) {
  app.log.log_message("%s", "");
  // The shared circuit is given up here, before the file is known to open.
  app.circuit.Reset();
  names = DeriveFileNames(app.form1.OpenDialog1.FileName());
  InputFile file;
  if (file.Open(names.netlist, app.host.Monitor()) != InputFile::Result::kOpened) {
    app.log.log_message("Arquivo %s inexistente.", names.netlist.c_str());
    if (!file.Failure().empty()) app.log.log_message("(%s.)", file.Failure().c_str());
    return false;
  }
  // CheckGminSettings below takes this flag, so it starts false for each netlist.
  app.circuit.hasNonlinear = false;
  const bool read =
      ReadNetlist(app.circuit, app.log, app.form2, file.get(), names.netlist, app.command);
  file.Close();
  // A node overflow refuses the netlist even when ReadNetlist returned true.
  if (!read || app.circuit.nodeOverflow) return false;
  if (!AssignExtraCurrents(app.circuit, app.log)) return false;
  // Needs app.command, which ReadNetlist was given above to fill.
  if (!ResolveRunSettings(app.command, app.form1.CBignorar.Checked(), names.table, app.form2,
                          app.host, app.log, app.settings))
    return false;
  return CheckGminSettings(app.settings, app.circuit.hasNonlinear, app.log);
}

}  // namespace

RunOutcome CompareNetlist(App& app, const CompareRequest& request, ComparisonResult& result) {
  if (RefuseWhileRunWaits(app)) return RunOutcome::kNotStarted;
  ComparisonPlan plan;
  std::string bad;
  if (!ParseMethodList(request.methods, plan.methods, bad)) {
    app.log.log_message("Método desconhecido na comparação: %s (use BE, FE, TRAP, GEAR1 a "
                        "GEAR8, ADMO1 a ADMO5).",
                        bad.c_str());
    return RunOutcome::kNotStarted;
  }
  if (!request.reference.empty()) {
    if (!ParseReference(request.reference, plan.reference, plan.referenceStep)) {
      app.log.log_message("Referência inválida: %s (use MÉTODO ou MÉTODO@PASSO).",
                          request.reference.c_str());
      return RunOutcome::kNotStarted;
    }
    plan.referenceGiven = true;
  }
  plan.column = request.column;

  // From here to runEnded there must be no early return: the flag would stay set and later runs
  // would be refused. Failures therefore fall through with kNotStarted.
  app.runInProgress = true;
  if (app.runStarting) app.runStarting();
  RunFileNames names;
  RunOutcome outcome = RunOutcome::kNotStarted;
  if (ReadForComparison(app, names)) {
    const std::string steps = request.steps.empty() ? "h,h/2,h/4,h/8" : request.steps;
    // With an internal step of 1e-6 the default list means 1e-6, 5e-7, 2.5e-7 and 1.25e-7.
    if (!ParseStepList(steps, app.settings.internalStep, plan.steps, bad)) {
      app.log.log_message("Passo inválido na comparação: %s (use números ou h, h/2, ...).",
                          bad.c_str());
    } else {
      // "filtro.tab" has 10 characters, so the first 6 give "filtro".
      const std::string base = names.table.substr(0, names.table.size() - 4);  // less ".tab"
      const RunContext run = MakeRunContext(app.circuit, app.engine, app.settings, app.form2,
                                            app.log, app.host.Monitor());
      // The only assignment to result: after any earlier failure the caller still has what it
      // passed in, which is how Button1Click recognises a comparison without runs.
      result = RunComparison(run, plan, base, app.frequency);
      outcome = result.outcome;
      // The graph's file becomes the last run's table, also when the comparison stopped partway.
      if (!result.runs.empty()) app.plot.OpenDialog1.SetFileName(result.runs.back().table);
    }
  }
  // Cleared before the callback, so that runEnded already sees no run in progress.
  app.runInProgress = false;
  if (app.runEnded) app.runEnded();
  return outcome;
}

void InstallCircuitEigenvalues(App& app) {
  // The callback is stored inside app and refers back to it, reading the circuit and settings as
  // they are when it is called.
  app.gear.stability.circuitPoints = [&app](std::vector<std::complex<double>>& points,
                                            std::string& label, std::string& why) {
    points.clear();
    if (app.runInProgress || app.host.Monitor().Work() != nullptr) {
      why = "uma análise está em andamento";
      return false;
    }
    bool ran = false;
    for (int i = 0; i < app.results.count; ++i) {
      const AnalysisResult& r = app.results.results[size_t(i)];
      // An interrupted or failed transient counts too; it only has to have started.
      if (r.kind == AnalysisKind::kTransient && r.outcome != RunOutcome::kNotStarted) ran = true;
    }
    if (!ran || app.settings.internalStep <= 0) {
      why = "nenhuma análise transitória foi feita";
      return false;
    }
    const RunContext run = MakeRunContext(app.circuit, app.engine, app.settings, app.form2,
                                          app.log, app.host.Monitor());
    std::vector<std::complex<double>> lambda;
    if (!CircuitEigenvalues(run, app.frequency, lambda, why)) return false;
    const double h = app.settings.internalStep;
    // Reached only on success, so a failure leaves points empty. With h = 1e-3, λ = -500+2000i
    // gives the point -0.5+2i.
    for (const auto l : lambda) points.push_back(h * l);
    char text[120];
    std::snprintf(text, sizeof text, "x: h·λ do circuito no fim da análise, h=%g", h);
    label = text;
    return true;
  };
}
