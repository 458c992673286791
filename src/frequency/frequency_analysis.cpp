#include "frequency/frequency_analysis.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "circuit/parameters_model.h"
#include "circuit/resolve_settings.h"
#include "engine/newton.h"
#include "engine/sweep.h"
#include "engine/stamp_element.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"
#include "frequency/sparse_sweep.h"

void ReadFrequencySettings(const ParametersControls& controls, RunSettings& settings) {
  settings.Epasso = controls.Epasso.Real();
  settings.Einterno = controls.Einterno.Whole();
  settings.Eordem = int(controls.Eordem.Whole());
  settings.RGmetodo = controls.RGmetodo.ItemIndex() + 1;
  settings.CBUIC = false;
  // Only a pulse without a rise time reads the step at t = 0, and gives its initial value
  // for any positive step.
  settings.internalStep = settings.Epasso > 0 && settings.Einterno > 0
                              ? settings.Epasso / double(settings.Einterno)
                              : 1.0;
  ReadEngineSettings(controls, settings);
}

namespace {

// The element kinds whose stamp depends on the step (the kind table's reactive kind): the
// capacitor-like ones, whose matrix terms go as 1/h (C, L, K, B), and the nodal inductor X,
// whose conductance goes as h.
using StepDependence = ReactiveKind;

StepDependence DependenceOf(char kind) {
  const KindInfo* info = FindKind(kind);
  return info != nullptr ? info->reactive : ReactiveKind::kNotReactive;
}

// The exciting source: the last V or I element of that name (its first letter as the
// reader stores it). Logs why there is none.
Element* FindSource(Circuit& circuit, const FrequencyCommand& ac, MessageLog& log) {
  char name[sizeof ac.source];
  for (size_t i = 0; i < sizeof name; ++i) name[i] = ac.source[i];
  name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  Element* source = nullptr;
  bool named = false;
  for (Element& e : circuit.Elements()) {
    if (!(e.name == name)) continue;
    named = true;
    if (e.Kind() == 'V' || e.Kind() == 'I') source = &e;
  }
  if (source != nullptr) return source;
  if (named)
    log.log_message("O elemento %s do comando .AC não é uma fonte independente (V ou I).", name);
  else
    log.log_message("Fonte %s do comando .AC não encontrada.", name);
  return nullptr;
}

// Stamps the elements of one step dependence at the operating point (analysis 0) or, for
// the step-dependent ones, as backward Euler would at analysis 1 with step h, into the
// cleared nodal system.
void StampGroup(const RunContext& run, StepDependence group, double h) {
  Engine& engine = run.engine;
  NodalSystem& s = engine.system;
  s.n = run.circuit.variableCount;
  s.Clear();
  const bool atOperatingPoint = group == StepDependence::kNotReactive;
  StampContext ctx = MakeStampContext(s, engine.Approximation, engine.SolutionHistory,
                                      run.settings, run.controls, engine.random);
  if (!atOperatingPoint) {
    ctx.h = h;
    ctx.analysisIndex = 1;
  } else {
    ctx.firstIteration = false;
  }
  ctx.sourcePoints = run.circuit.SourcePoints();
  for (Element& e : run.circuit.Elements())
    if (DependenceOf(e.Kind()) == group) (void)StampElement(e, ctx);
}

// matrix[column][row] = a·(system cell) + b·matrix (rows and columns 1..n).
void Take(const NodalSystem& s, RealMatrix& matrix, double a, double b) {
  for (int c = 1; c <= s.n; ++c)
    for (int r = 1; r <= s.n; ++r)
      matrix[size_t(c)][size_t(r)] =
          a * s.Cell(r, c) + (b == 0 ? 0.0 : b * matrix[size_t(c)][size_t(r)]);
}

void Add(const RealMatrix& from, RealMatrix& to, int n) {
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) to[size_t(c)][size_t(r)] += from[size_t(c)][size_t(r)];
}

bool AnyEntry(const RealMatrix& matrix, int n) {
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r)
      if (matrix[size_t(c)][size_t(r)] != 0.0) return true;
  return false;
}

// The small-signal matrices at the converged operating point, from the elements' own stamps:
// a stamp that goes as G0 + C/h gives C = M(1/2) − M(1) and G0 = 2·M(1) − M(1/2); one that
// goes as G0 + Γ·h gives Γ = M(2) − M(1) and G0 = 2·M(1) − M(2). The excitation is the
// stamp of the source as a DC source of 1.
}  // namespace

void BuildSmallSignalMatrices(const RunContext& run, FrequencyState& state) {
  Engine& engine = run.engine;
  const int n = run.circuit.variableCount;
  // Reactive stamps at analysis 1 read the previous point: the operating point.
  for (UnknownVector& row : engine.SolutionHistory) row = engine.Approximation;

  RealMatrix& scratch = state.scratch;
  StampGroup(run, StepDependence::kNotReactive, 0);
  Take(engine.system, state.G, 1, 0);

  StampGroup(run, StepDependence::kInverse, 1.0);
  Take(engine.system, state.C, -1, 0);        // C = −M(1)
  Take(engine.system, scratch, 2, 0);         // 2·M(1)
  StampGroup(run, StepDependence::kInverse, 0.5);
  Take(engine.system, state.C, 1, 1);         // C = M(1/2) − M(1)
  Take(engine.system, scratch, -1, 1);        // 2·M(1) − M(1/2)
  Add(scratch, state.G, n);

  StampGroup(run, StepDependence::kProportional, 1.0);
  Take(engine.system, scratch, 2, 0);         // 2·M(1)
  StampGroup(run, StepDependence::kProportional, 2.0);
  Take(engine.system, scratch, -1, 1);        // 2·M(1) − M(2)
  Add(scratch, state.G, n);
  Take(engine.system, state.Gamma, 1, 0);     // M(2)
  StampGroup(run, StepDependence::kProportional, 1.0);
  Take(engine.system, state.Gamma, -1, 1);    // Γ = M(2) − M(1)
  state.hasGamma = AnyEntry(state.Gamma, n);
}

namespace {

void BuildSmallSignal(const RunContext& run, FrequencyState& state, const Element& source) {
  Engine& engine = run.engine;
  const int n = run.circuit.variableCount;
  BuildSmallSignalMatrices(run, state);

  // The source alone, as a DC source of 1; every other independent source is zero.
  Element unit = source;
  unit.y = 'D';
  unit.value[0] = 1;
  NodalSystem& s = engine.system;
  s.n = n;
  s.Clear();
  const StampContext ctx = PointStampContext(run);
  (void)StampElement(unit, ctx);
  for (int r = 0; r <= n; ++r) state.excitation[size_t(r)] = r == 0 ? 0 : s.Cell(r, n + 1);
}

const char* SweepWord(FrequencySweep sweep) {
  switch (sweep) {
    case FrequencySweep::kDecade: return "DEC";
    case FrequencySweep::kOctave: return "OCT";
    default: return "LIN";
  }
}

// The first unknown of the solution that is infinite or NaN, or 0.
int FirstNonFinite(const ComplexSystem& s) {
  for (int k = 1; k <= s.n; ++k)
    if (!std::isfinite(s.SolutionRe(k)) || !std::isfinite(s.SolutionIm(k))) return k;
  return 0;
}

// The operating point, then one row per frequency of the sweep.
class FrequencyPoints final : public SweepAnalysis {
 public:
  FrequencyPoints(FrequencyState& state, const FrequencyCommand& ac, const Element& source,
                  const std::string& tableName)
      : state_(state),
        ac_(ac),
        source_(source),
        tableName_(tableName),
        count_(long(FrequencyCount(ac))) {}

  const std::string& TableName() const override { return tableName_; }
  TableWriter& Table() override { return state_.table.Writer(); }
  // The initial analysis #0 at t = 0, as the transient analysis starts it.
  void Start(const RunContext& run) override {
    StartRun(run.circuit, run.engine, run.settings);
    run.engine.IterationCount = 0;
    run.engine.RestartCount = 0;
    run.engine.FirstIteration = true;
  }
  void WriteHeader(const RunContext& run) override { state_.table.WriteHeader(run.circuit); }
  long Points() const override { return count_; }
  RunAxis Axis() const override { return RunAxis::Frequency(); }
  double FinalValue() const override { return SweepFrequency(ac_, count_ - 1); }
  double RowValue() const override { return lastFrequency_; }
  void StopPlace(char* buffer, std::size_t size) const override {
    std::snprintf(buffer, size, "f=%g Hz (#%ld)", lastFrequency_, rows_);
  }
  const RunSettings& StatisticsSettings(const RunContext&) const override {
    return state_.settings;
  }

  PointStep Point(const RunContext& run, long i) override {
    Engine& engine = run.engine;
    if (i == 0) {
      // The operating point: analysis #0 by Newton-Raphson and its aids.
      if (SolvePoint(run) != PointOutcome::kConverged) return PointStep::kFailed;
      RecordPointStatistics(engine);  // the operating point's iterations and restarts
      // The reactive stamps give their backward-Euler companions, whose matrix terms are
      // exactly C/h and L/h.
      state_.settings.RGmetodo = kBackwardEuler;
      BuildSmallSignal(run, state_, source_);
      (void)StartSmallSignalSweep(state_, run.circuit.variableCount);
    }
    const int n = run.circuit.variableCount;
    const double f = Frequency(i);
    run.monitor.Tick(i, f);
    // The next frequencies, which the solver may solve with this one.
    std::array<double, kSolvedAhead> following;
    int ahead = 0;
    for (; ahead < kSolvedAhead && i + 1 + ahead < count_; ++ahead)
      following[std::size_t(ahead)] = 2.0 * std::numbers::pi * Frequency(i + 1 + ahead);
    if (SolveSmallSignal(state_, n, 2.0 * std::numbers::pi * f, engine.PivotThreshold,
                         int(i + 1), run.log, std::span(following.data(), std::size_t(ahead))) != 0)
      return PointStep::kFailed;
    if (const int k = FirstNonFinite(state_.system)) {
      run.log.log_message("A solução divergiu em f=%g Hz (#%ld): a variável %s ficou infinita "
                          "ou indefinida. Análise interrompida.",
                          f, i + 1, run.circuit.VariableTable[k].c_str());
      return PointStep::kFailed;
    }
    const ComplexSystem& s = state_.system;
    state_.table.WriteRow(f, s.ColumnRe(n + 1), s.ColumnIm(n + 1), n);
    lastFrequency_ = f;
    rows_ = i + 1;
    return PointStep::kRow;
  }

 private:
  // The frequency of point j, each computed once while the points go forward: the last
  // kRing of them are kept.
  static constexpr int kRing = kSolvedAhead + 1;
  double Frequency(long j) {
    if (j < computed_ - kRing || j > computed_) computed_ = j;
    for (; computed_ <= j; ++computed_)
      frequencies_[std::size_t(computed_ % kRing)] = SweepFrequency(ac_, computed_);
    return frequencies_[std::size_t(j % kRing)];
  }

  FrequencyState& state_;
  const FrequencyCommand& ac_;
  const Element& source_;
  const std::string& tableName_;
  const long count_;
  double lastFrequency_ = 0;  // of the last row written
  long rows_ = 0;
  std::array<double, kRing> frequencies_{};
  long computed_ = 0;  // the points whose frequencies were computed: those below
};

}  // namespace

void AssembleSmallSignal(FrequencyState& state, int n, double omega) {
  ComplexSystem& s = state.system;
  s.n = n;
  const double inverse = state.hasGamma ? 1.0 / omega : 0.0;
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) {
      s.Re(r, c) = state.G[size_t(c)][size_t(r)];
      s.Im(r, c) = omega * state.C[size_t(c)][size_t(r)] -
                   (state.hasGamma ? inverse * state.Gamma[size_t(c)][size_t(r)] : 0.0);
    }
  for (int r = 1; r <= n; ++r) {
    s.Re(r, n + 1) = state.excitation[size_t(r)];
    s.Im(r, n + 1) = 0;
  }
}

RunOutcome RunFrequencyAnalysis(const RunContext& run, FrequencyState& state,
                                const FrequencyCommand& ac, const std::string& tableName) {
  Circuit& circuit = run.circuit;
  MessageLog& log = run.log;
  Element* source = FindSource(circuit, ac, log);
  if (source == nullptr) {
    circuit.lineNumber = ac.line;  // the command's line ended the run
    return RunOutcome::kNotStarted;
  }
  if (!CheckResistances(circuit, log)) return RunOutcome::kNotStarted;
  const long count = long(FrequencyCount(ac));
  log.log_message("Análise de pequenos sinais: fonte %s, varredura %s, pontos=%ld, "
                  "f inicial=%g Hz, f final=%g Hz.",
                  source->name.c_str(), SweepWord(ac.sweep), ac.points, ac.fstart, ac.fstop);
  log.log_message("Total de frequências: %ld.", count);
  if (ac.fstart == 0) {
    for (const Element& e : circuit.Elements())
      if (e.Kind() == 'X') {
        log.log_message("O indutor %s não tem admitância finita em f=0: use f inicial maior "
                        "que 0.",
                        e.name.c_str());
        circuit.lineNumber = ac.line;  // its f inicial is what to change
        return RunOutcome::kNotStarted;
      }
  }

  state.settings = run.settings;
  state.settings.CBUIC = false;
  FrequencyPoints points(state, ac, *source, tableName);
  return RunSweep(run.With(state.settings), points);
}
