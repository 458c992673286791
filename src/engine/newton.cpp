#include "engine/newton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/convergence_aids.h"
#include "engine/stamp_element.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"

StampContext PointStampContext(const RunContext& run) {
  Engine& engine = run.engine;
  StampContext ctx = MakeStampContext(engine.system, engine.Approximation, engine.SolutionHistory,
                                      run.settings, run.controls, engine.random);
  ctx.time = engine.CurrentTime;
  ctx.analysisIndex = engine.AnalysisIndex;
  ctx.firstIteration = engine.FirstIteration;
  if (engine.limitingJunctions) ctx.limits = &engine.junctionLimits;
  ctx.sourceScale = engine.sourceScale;
  ctx.sourcePoints = run.circuit.SourcePoints();
  return ctx;
}

void StampCircuit(const RunContext& run) {
  Engine& engine = run.engine;
  engine.junctionLimits.limited = 0;
  engine.system.n = run.circuit.variableCount;
  engine.system.Clear();
  const StampContext ctx = PointStampContext(run);
  for (Element& e : run.circuit.Elements()) (void)StampElement(e, ctx);
}

namespace {

// Whether this iteration may keep the matrix part and its elimination: a circuit whose
// matrix part stays the same after the initial analysis, past the first point after it, and
// the solver found the last point's matrix part unchanged. Not with gmin, nor with another
// solver in place.
bool KeepsMatrix(const Engine& engine) {
  return engine.matrixStaysTheSame && engine.AnalysisIndex >= 2 && !engine.GminActive &&
         engine.solve == SolveSystem && engine.system.KeepsElimination();
}

// The right-hand side alone, the matrix part kept: the elements with a right-hand side
// stamp it, in table order, as they would within the whole stamp.
void StampRightHandSide(const RunContext& run) {
  Engine& engine = run.engine;
  engine.system.ClearRightHandSide();
  StampContext ctx = PointStampContext(run);
  ctx.stampMatrix = false;
  for (int k = 0; k < engine.rhsElementCount; ++k)
    (void)StampElement(run.circuit.ElementTable[size_t(engine.rhsElements[size_t(k)])], ctx);
}

}  // namespace

void MeasureConvergence(Engine& engine, double tolerance) {
  const NodalSystem& s = engine.system;
  engine.MaxError = 0;
  for (int k = 1; k <= s.n; ++k) {
    const double x = s.Solution(k);
    double e = std::fabs(engine.Approximation[k] - x);
    if (std::fabs(x) > 1) e /= std::fabs(x);
    // A NaN (an infinite or undefined solution) fails every comparison: it must count as the
    // largest error, never as a converged unknown.
    if (std::isnan(e)) e = HUGE_VAL;
    engine.NotConverged[k] = e > tolerance;
    if (e > engine.MaxError) {
      engine.MaxError = e;
      engine.WorstVariable = k;
    }
    engine.Approximation[k] = x;
  }
}

namespace {

// The iterations of the analysis chosen in Eanalise, up to its first restart.
bool ListingWanted(const Engine& engine, const RunSettings& settings,
                   const LiveControls& controls) {
  return controls.CBlistarprimeira.Checked() && engine.AnalysisIndex == settings.Eanalise &&
         engine.RestartCount == 0;
}

// After the solver's messages for a zero pivot: the unknowns it involves, by their names
// in the table (NodalSystem::SingularUnknown).
void LogSingularUnknowns(const Circuit& circuit, const NodalSystem& system, MessageLog& log) {
  if (system.SingularCount() == 0) return;
  constexpr size_t kNameChars = 12;  // a VariableTable name at most
  std::array<char, NodalSystem::kSingularNames * (kNameChars + 2) + 1> names{};
  size_t used = 0;
  for (int k = 0; k < system.SingularCount(); ++k) {
    const int written =
        std::snprintf(names.data() + used, names.size() - used, "%s%s", k == 0 ? "" : ", ",
                      circuit.VariableTable[size_t(system.SingularUnknown(k))].c_str());
    if (written < 0) return;
    used = std::min(names.size() - 1, used + size_t(written));
  }
  log.log_message("(variáveis envolvidas: %s)", names.data());
}

void ListIteration(const Circuit& circuit, const Engine& engine, MessageLog& log) {
  log.log_message("T=%g (#%d), iterações: %d %s", engine.CurrentTime, engine.AnalysisIndex,
                  engine.IterationCount, engine.GminActive ? "com gmin st." : "(primeira tentativa)");
  for (int k = 1; k <= engine.system.n; ++k)
    log.log_message("%s: %g -> %g", circuit.VariableTable[k].c_str(), engine.Approximation[k],
                    engine.system.Solution(k));
}

// The first unknown of the Approximation that is infinite or NaN, or 0 when all are finite.
int FirstNonFinite(const Engine& engine, int n) {
  for (int k = 1; k <= n; ++k)
    if (!std::isfinite(engine.Approximation[k])) return k;
  return 0;
}

void LogBlowUp(const Circuit& circuit, const Engine& engine, int k, MessageLog& log) {
  log.log_message("A solução divergiu em t=%g (#%d): a variável %s ficou %s. "
                  "Análise interrompida.",
                  engine.CurrentTime, engine.AnalysisIndex, circuit.VariableTable[k].c_str(),
                  std::isnan(engine.Approximation[k]) ? "indefinida (NaN)" : "infinita");
}

}  // namespace

PointOutcome IteratePoint(const RunContext& run) {
  Circuit& circuit = run.circuit;
  Engine& engine = run.engine;
  const RunSettings& settings = run.settings;
  MessageLog& log = run.log;
  do {
    if (run.position != nullptr)
      run.monitor.Tick(run.position->point, run.position->value);
    else
      run.monitor.Tick(engine.AnalysisIndex, engine.CurrentTime);
    const bool keptMatrix = KeepsMatrix(engine);
    if (keptMatrix) {
      StampRightHandSide(run);
    } else {
      StampCircuit(run);
      if (engine.GminActive) StampGminTerms(engine, circuit, settings);
    }
    const int solved =
        keptMatrix ? SolveWithKeptMatrix(engine.system, engine.PivotThreshold, engine.AnalysisIndex, log)
                   : engine.solve(engine.system, engine.PivotThreshold, engine.AnalysisIndex, log);
    if (solved != 0) {
      if (settings.CBoutrosauxilios) LogSingularUnknowns(circuit, engine.system, log);
      return PointOutcome::kZeroPivot;
    }
    if (ListingWanted(engine, settings, run.controls)) ListIteration(circuit, engine, log);
    ++engine.IterationCount;
    MeasureConvergence(engine, settings.Etole);
    RefuseLimitedConvergence(engine, settings);
    if (ApplyConvergenceAid(run) == AidResult::kGiveUp) {
      if (const int k = FirstNonFinite(engine, circuit.variableCount);
          k != 0 && !engine.otherAidsActive)
        LogBlowUp(circuit, engine, k, log);
      return PointOutcome::kGaveUp;
    }
    engine.FirstIteration = false;
  } while (circuit.hasNonlinear && engine.MaxError > settings.Etole);
  // A linear circuit takes its one solution as it comes: an overflow ends the run here
  // rather than filling the table with infinities and NaNs.
  if (const int k = FirstNonFinite(engine, circuit.variableCount)) {
    LogBlowUp(circuit, engine, k, log);
    return PointOutcome::kDiverged;
  }
  return PointOutcome::kConverged;
}

PointOutcome SolvePoint(const RunContext& run) {
  Engine& engine = run.engine;
  const bool otherAids = run.settings.CBoutrosauxilios && run.circuit.hasNonlinear;
  if (otherAids)
    std::copy_n(engine.Approximation.begin() + 1, run.circuit.variableCount,
                engine.pointStart.begin() + 1);
  const PointOutcome outcome = IteratePoint(run);
  if (outcome != PointOutcome::kGaveUp || !otherAids) return outcome;
  return TryOtherAids(run);
}
