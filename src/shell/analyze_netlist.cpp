#include "shell/analyze_netlist.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "circuit/netlist_reader.h"
#include "circuit/resolve_settings.h"
#include "engine/dc_sweep.h"
#include "engine/operating_point.h"
#include "engine/transient.h"
#include "foundation/input_file.h"
#include "foundation/table_writer.h"
#include "foundation/window_host.h"
#include "frequency/frequency_analysis.h"
#include "measure/measure_run.h"
#include "plot/table_selection.h"
#include "shell/app.h"
#include "shell/compare_netlist.h"
#include "spice/spice_import.h"
#include "shell/parameter_step.h"

std::unique_ptr<App> MakeApp(WindowHost& host) {
  auto app = std::make_unique<App>(host);
  InstallCircuitEigenvalues(*app);
  // The tables the runs write are summarised for "Plotar" (src/foundation/table_summary.h).
  app->engine.table.Writer().SetSummaries(&app->plot.table->summaries);
  app->frequency.table.Writer().SetSummaries(&app->plot.table->summaries);
  return app;
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Position of the first "." of the file name, the path's last component (never of a folder:
// ~/joao.silva/amp.net gives the dot of amp.net), or npos when it has none or is "." or "..".
// Both "/" and "\" separate components.
size_t FirstNameDot(const std::string& name) {
  size_t start = name.size();
  while (start > 0 && !IsSeparator(name[start - 1])) --start;
  const std::string_view file(name.data() + start, name.size() - start);
  if (file == "." || file == "..") return std::string::npos;
  const size_t dot = file.find('.');
  return dot == std::string_view::npos ? std::string::npos : start + dot;
}

// Marks the run in progress from the start to the end of AnalyzeNetlist, and tells the
// windows that want to know.
class RunGuard {
 public:
  explicit RunGuard(App& app) : app_(app) {
    app_.runInProgress = true;
    if (app_.runStarting) app_.runStarting();
  }
  ~RunGuard() {
    app_.runInProgress = false;
    if (app_.runEnded) app_.runEnded();
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  App& app_;
};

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
  names.frequencyTable = names.netlist.substr(0, dot) + ".ac.tab";
  names.measures = names.netlist.substr(0, dot) + ".meas";
  names.fourier = names.netlist.substr(0, dot) + ".four";
  names.operatingPointTable = names.netlist.substr(0, dot) + ".op.tab";
  names.dcTable = names.netlist.substr(0, dot) + ".dc.tab";
  return names;
}

bool RefuseWhileRunWaits(App& app) {
  if (const char* work = app.host.Monitor().Work()) {
    app.log.log_message("\"%s\" está em andamento; nenhuma análise foi iniciada.", work);
    return true;
  }
  if (!app.runInProgress) return false;
  if (app.host.Monitor().Running()) {
    app.log.log_message(
        "Uma análise está em andamento; nenhuma outra análise foi iniciada. Para pará-la, use "
        "\"Interromper análise\" (Esc).");
    return true;
  }
  app.log.log_message(
      "Uma análise está esperando pelo botão \"Aplicar\" da janela \"Análise\"; nenhuma outra "
      "análise foi iniciada.");
  return true;
}

namespace {

// The netlist's ".MEAS" and ".FOUR" lines, parsed.
void PrepareMeasures(const AnalysisCommand& command, MeasureRun& measures) {
  std::vector<MeasureStatement> statements;
  for (int k = 0; k < command.measures.count; ++k) {
    const MeasureLines::Entry& e = command.measures.entries[size_t(k)];
    statements.push_back({e.line, e.fourier, std::string(e.text.View())});
  }
  measures.Prepare(statements);
}

// The measures of one analysis, from its table when it succeeded.
void MeasureAnalysisRun(MeasureRun& measures, MeasureAnalysis analysis, RunOutcome outcome,
                        const std::string& table) {
  if (!measures.Wants(analysis)) return;
  if (outcome == RunOutcome::kSucceeded)
    measures.Make(analysis, table);
  else
    measures.NotMade(analysis, std::string("a análise ") + AnalysisWord(analysis) +
                                   " não terminou com sucesso");
}

// The measures' name of an analysis; false for one that has no table to measure.
bool MeasuredAs(AnalysisKind kind, MeasureAnalysis& analysis) {
  switch (kind) {
    case AnalysisKind::kTransient: analysis = MeasureAnalysis::kTran; return true;
    case AnalysisKind::kFrequency: analysis = MeasureAnalysis::kAc; return true;
    case AnalysisKind::kDcSweep: analysis = MeasureAnalysis::kDc; return true;
    default: return false;
  }
}

// What tells two output names apart: the path made absolute and normal (links in the
// folders followed), and for an existing file its device and inode (two names of one file).
// Found once a name, so that a run of many steps compares its outputs without asking the
// file system again for each pair.
struct OutputIdentity {
  std::filesystem::path full;
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};

OutputIdentity IdentityOf(const std::string& name) {
  namespace fs = std::filesystem;
  OutputIdentity id;
  std::error_code error;
  const fs::path whole = fs::absolute(name, error);
  if (error) {
    id.full = fs::path(name).lexically_normal();
  } else {
    fs::path canonical = fs::weakly_canonical(whole, error);
    id.full = error ? whole.lexically_normal() : std::move(canonical);
  }
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
  return id;
}

bool SameOutputFile(const OutputIdentity& a, const OutputIdentity& b) {
  return a.full == b.full || (a.exists && b.exists && a.device == b.device && a.inode == b.inode);
}

// Two files of one run with one name would leave only the later one, both reported as
// saved: logs the two and returns true before anything is written. The outputs are the
// tables of the analyses asked for (each step's, with ".STEP"), NAME.meas and NAME.four.
// The list is kept in `outputs` (batch mode keeps --png's picture off every one of them).
bool RefuseOutputsOnOneFile(const AnalysisCommand& command, const RunFileNames& names,
                            const std::string& transientTable, bool transient,
                            const MeasureRun& measures, std::vector<RunOutput>& outputs,
                            MessageLog& log) {
  outputs.clear();
  const auto add = [&outputs](const std::string& name, const char* what, int step) {
    std::string label = what;
    if (step > 0) label += " do passo " + std::to_string(step);
    outputs.push_back({label, name});
  };
  const int steps = command.step.found ? command.step.count : 0;
  for (int step = steps > 0 ? 1 : 0; step <= steps; ++step) {
    const RunFileNames n = step > 0 ? StepFileNames(names, step) : names;
    if (command.op.found) add(n.operatingPointTable, "a tabela do ponto de operação", step);
    if (command.dc.found) add(n.dcTable, "a tabela da varredura DC", step);
    if (transient)
      add(step > 0 ? StepTableName(transientTable, step) : transientTable,
          "a tabela da análise no tempo", step);
    if (command.ac.found) add(n.frequencyTable, "a tabela da resposta em frequência", step);
    if (measures.WritesFourier()) add(n.fourier, "os componentes de Fourier", step);
  }
  if (measures.WritesMeasures()) add(names.measures, "as medidas", 0);
  std::vector<OutputIdentity> ids;
  ids.reserve(outputs.size());
  for (const RunOutput& o : outputs) ids.push_back(IdentityOf(o.file));
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      if (!SameOutputFile(ids[i], ids[j])) continue;
      std::string first = outputs[i].what;
      first[0] = char(std::toupper(static_cast<unsigned char>(first[0])));
      log.log_message("%s (%s) e %s (%s) seriam o mesmo arquivo: nenhuma análise foi feita.",
                      first.c_str(), outputs[i].file.c_str(), outputs[j].what.c_str(),
                      outputs[j].file.c_str());
      return true;
    }
  }
  return false;
}

// The stages of one run, between the guard's marks.
RunOutcome RunNetlist(App& app, MeasureRun& measures) {
  app.host.Monitor().Reset();  // a run that ends before its time loop shows no old outcome

  // 1. The graph of an earlier run no longer matches the tables.
  app.host.Hide(FormId::TForm4);
  app.log.log_message("%s", "");

  // 2. Empty tables, ground named "0".
  app.circuit.Reset();
  app.plot.stepTables.steps.clear();  // "Curvas dos passos" lists only this run's steps

  // A SPICE deck (.sp, .spice, .cir, .ckt) is translated first; the translation runs.
  if (IsSpiceDeckName(app.form1.OpenDialog1.FileName()) &&
      !ImportSpiceForRun(app, app.form1.OpenDialog1.FileName()))
    return RunOutcome::kNotStarted;

  // 3. File names.
  const RunFileNames names = DeriveFileNames(app.form1.OpenDialog1.FileName());

  // 4. The netlist. A folder opens for reading on some systems but holds no text, and a
  // device such as /dev/zero would be read without end. (A pipe is read to its end.)
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(names.netlist, error);
  if (std::filesystem::is_directory(status)) {
    app.log.log_message("Arquivo %s inexistente.", names.netlist.c_str());
    app.log.log_message("(%s é uma pasta, não um arquivo de netlist.)", names.netlist.c_str());
    return RunOutcome::kNotStarted;
  }
  if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status)) {
    app.log.log_message("Arquivo %s inexistente.", names.netlist.c_str());
    app.log.log_message("(%s é um dispositivo, não um arquivo de netlist.)",
                        names.netlist.c_str());
    return RunOutcome::kNotStarted;
  }
  InputFile file;
  switch (file.Open(names.netlist, app.host.Monitor())) {
    case InputFile::Result::kOpened:
      break;
    case InputFile::Result::kStopped:
      app.log.log_message("Leitura do netlist %s interrompida.", names.netlist.c_str());
      return RunOutcome::kInterrupted;
    case InputFile::Result::kTooLarge:
      app.log.log_message("Arquivo %s grande demais para ser um netlist.",
                          names.netlist.c_str());
      return RunOutcome::kNotStarted;
    default:
      app.log.log_message("Arquivo %s inexistente.", names.netlist.c_str());
      if (!file.Failure().empty()) app.log.log_message("(%s.)", file.Failure().c_str());
      return RunOutcome::kNotStarted;
  }
  app.circuit.hasNonlinear = false;

  // 5. Reading; the file is closed here, whatever the reader found (ReadNetlist leaves the
  // closing to its caller). A node name beyond the table was merged into the last node: the
  // circuit is not the one written, so the run ends after the reader's message.
  AnalysisCommand& command = app.command;
  const bool read =
      ReadNetlist(app.circuit, app.log, app.form2, file.get(), names.netlist, command);
  file.Close();
  if (!read) return RunOutcome::kNotStarted;
  if (app.circuit.nodeOverflow) return RunOutcome::kNotStarted;
  PrepareMeasures(command, measures);

  // 6. Extra currents and the listing of the unknowns.
  if (!AssignExtraCurrents(app.circuit, app.log)) return RunOutcome::kNotStarted;

  // 7. Run settings, from the command or the parameters window; a netlist whose commands
  // are analyses other than ".TRAN" has no transient analysis and waits for nothing.
  const bool frequency = command.ac.found;
  const bool operatingPoint = command.op.found;
  const bool dc = command.dc.found;
  const bool transient = !(frequency || operatingPoint || dc) || command.commandFound ||
                         app.form1.CBignorar.Checked();
  app.frequency.ran = false;
  app.results.Clear();
  app.results.outputs.clear();
  if (transient) {
    if (!ResolveRunSettings(command, app.form1.CBignorar.Checked(), names.table, app.form2,
                            app.host, app.log, app.settings)) {
      // Values of the netlist's .TRAN line refused: that line ended the run.
      if (command.commandFound && !app.form1.CBignorar.Checked())
        app.circuit.lineNumber = command.line;
      return RunOutcome::kNotStarted;
    }
    if (!CheckGminSettings(app.settings, app.circuit.hasNonlinear, app.log))
      return RunOutcome::kNotStarted;
  }
  // Without a transient analysis, the operating point takes the window's settings as they
  // stand.
  const RunSettings* settings = &app.settings;
  if (!transient) {
    ReadFrequencySettings(app.form2, app.frequency.settings);
    if (!CheckControlValues(app.form2, app.frequency.settings, &app.log))
      return RunOutcome::kNotStarted;
    if (!CheckGminSettings(app.frequency.settings, app.circuit.hasNonlinear, app.log))
      return RunOutcome::kNotStarted;
    settings = &app.frequency.settings;
  }
  if (RefuseOutputsOnOneFile(command, names, app.settings.Etabela, transient, measures,
                             app.results.outputs, app.log))
    return RunOutcome::kNotStarted;
  const RunContext run =
      MakeRunContext(app.circuit, app.engine, *settings, app.form2, app.log, app.host.Monitor());

  // 8. The analyses asked for, in a fixed order, each writing its own table. A run the
  // user, the window's closing or a signal stopped goes no further; nor does one whose
  // analysis could not start. kSucceeded only when every analysis succeeded.
  struct Planned {
    AnalysisKind kind;
    bool wanted;
  };
  const Planned plan[] = {
      {AnalysisKind::kOperatingPoint, operatingPoint},
      {AnalysisKind::kDcSweep, dc},
      {AnalysisKind::kTransient, transient},
      {AnalysisKind::kFrequency, frequency},
  };
  // One walk of the list, with the tables of those names (a .STEP walks it at every step).
  const auto walk = [&](const RunFileNames& names) {
    measures.BeginPass(names.fourier, names.netlist);
    bool anyFailed = false;
    for (const Planned& analysis : plan) {
      if (!analysis.wanted) continue;
      RunOutcome outcome = RunOutcome::kNotStarted;
      const std::string* table = nullptr;
      switch (analysis.kind) {
        case AnalysisKind::kOperatingPoint:
          table = &names.operatingPointTable;
          if (!RefuseTableOverNetlist(*table, names.netlist, app.log))
            outcome = RunOperatingPoint(run, *table);
          break;
        case AnalysisKind::kDcSweep:
          table = &names.dcTable;
          if (!RefuseTableOverNetlist(*table, names.netlist, app.log))
            outcome = RunDcSweep(run, command.dc, *table);
          break;
        case AnalysisKind::kTransient:
          table = &app.settings.Etabela;
          if (!RefuseTableOverNetlist(*table, names.netlist, app.log)) outcome = RunTransient(run);
          break;
        case AnalysisKind::kFrequency:
          // The small-signal analysis, from the operating point.
          table = &names.frequencyTable;
          if (RefuseTableOverNetlist(*table, names.netlist, app.log)) break;
          app.frequency.ran = true;
          app.frequency.tableName = names.frequencyTable;
          outcome = RunFrequencyAnalysis(run, app.frequency, command.ac, names.frequencyTable);
          break;
        default:
          continue;
      }
      app.results.Add(analysis.kind, outcome, *table);
      // 9. Plotting offers the fresh table, whether the analysis succeeded or not.
      if (outcome != RunOutcome::kNotStarted) app.plot.OpenDialog1.SetFileName(*table);
      if (MeasureAnalysis measured; MeasuredAs(analysis.kind, measured))
        MeasureAnalysisRun(measures, measured, outcome, *table);
      if (outcome == RunOutcome::kInterrupted) return outcome;
      if (outcome == RunOutcome::kNotStarted)
        return anyFailed ? RunOutcome::kFailed : RunOutcome::kNotStarted;
      if (outcome == RunOutcome::kFailed) anyFailed = true;
    }
    return anyFailed ? RunOutcome::kFailed : RunOutcome::kSucceeded;
  };
  if (command.step.found) {
    // Every step makes the measures again (each walk is a pass); NAME.meas leads each row
    // with the step's value.
    StepHooks hooks;
    hooks.beginStep = [&measures](const char* element, double value) {
      measures.NamePass(element, value);
    };
    return RunParameterSteps(app, command.step, names, walk, hooks);
  }
  return walk(names);
}

}  // namespace

bool ImportSpiceForRun(App& app, const std::string& deck) {
  std::string translated;
  if (!ImportSpiceDeck(deck, app.log, translated)) return false;
  app.form1.OpenDialog1.SetFileName(translated);
  return true;
}

RunOutcome AnalyzeNetlist(App& app) {
  if (RefuseWhileRunWaits(app)) return RunOutcome::kNotStarted;
  const RunGuard guard(app);
  MeasureRun measures(app.log, [&app](int line) { app.circuit.lineNumber = line; });
  const RunOutcome outcome = RunNetlist(app, measures);
  // The measures of a run that wrote its tables; a measure that could not be made fails
  // the run (after the replot: its tables are sound) and marks its line.
  bool measured = true;
  if (!measures.Empty() &&
      (outcome == RunOutcome::kSucceeded || outcome == RunOutcome::kFailed)) {
    const int line = app.circuit.lineNumber;
    if (outcome != RunOutcome::kSucceeded)
      for (MeasureAnalysis a :
           {MeasureAnalysis::kTran, MeasureAnalysis::kAc, MeasureAnalysis::kDc})
        MeasureAnalysisRun(measures, a, outcome, "");
    const RunFileNames names = DeriveFileNames(app.form1.OpenDialog1.FileName());
    measured = measures.Finish(names.measures, names.fourier, names.netlist);
    app.circuit.lineNumber = line != 0 ? line : measures.FirstFailedLine();
  }
  // 10. "Replotar após a análise": the graph again, from the list as it stands.
  ReplotAfterRun(app.plot, app.log, app.host, outcome == RunOutcome::kSucceeded);
  app.results.onlyMeasuresFailed = !measured && outcome == RunOutcome::kSucceeded;
  if (app.results.onlyMeasuresFailed) return RunOutcome::kFailed;
  return outcome;
}
