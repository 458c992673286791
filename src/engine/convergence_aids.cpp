// Convergence aids of the Newton-Raphson loop, called after every convergence measure.
//
// Random restarts: after 50 iterations without convergence the variables that failed the
// test restart from (r/32767·2 − 1)·Efaixa, r drawn from the run's generator; after 50
// restarts the point, and the run, is given up.
//
// Gmin stepping: after 50 iterations without convergence stepping starts with
// gmin = Egmininicial. Each convergence with gmin present divides gmin by the factor read
// again from Efatorgmin, until a gmin not above Egminfinal has converged. Each failure
// backs off towards the last gmin that converged: factor = √factor, gmin = gmin·factor;
// when the factor no longer exceeds Efatorgminmin the run is given up.
//
// Where either gives up and CBoutrosauxilios was checked, two further aids take the point
// over before the run ends (each reports what it tried and how it went; the aid above no
// longer reports its own giving up while they act):
//  - junction limiting (circuits with D, Q or M): the point starts again from its first
//    estimate (the solution of the point before, or the initial estimate), with the aid above afresh (and where that is gmin stepping and it gives up,
//    once more with random restarts), and every stamp of a junction limits its voltage
//    against the voltage of the latest iteration (devices/junction_limiting.h); an
//    iteration that limited any voltage has not converged;
//  - at the initial analysis, if that fails too, source stepping: the independent sources
//    are ramped from 0 to their values, with junction limiting, each step solved from the
//    solution of the step before (the first one from the initial estimate); a step that
//    fails is taken again from there at a quarter of its size, and the ramp gives up
//    when the step falls below kSmallestSourceStep, after kMaxSourceSteps steps, or when
//    the run is asked to stop.


#include "engine/convergence_aids.h"

#include <algorithm>
#include <cmath>

#include "engine/newton.h"
#include "foundation/message_log.h"

namespace {

constexpr int kIterationsBeforeAid = 50;
constexpr int kMaxRestarts = 50;

AidResult RandomRestart(Engine& engine, const Circuit& circuit, const RunSettings& settings,
                        MessageLog& log) {
  if (engine.IterationCount < kIterationsBeforeAid || !(engine.MaxError > settings.Etole))
    return AidResult::kContinue;
  if (engine.RestartCount >= kMaxRestarts) {
    if (!engine.otherAidsActive)
      log.log_message("Não convergiu em t=%g (#%d) após %d tentativas. Erro=%g no nó %d",
                      engine.CurrentTime, engine.AnalysisIndex, engine.RestartCount,
                      engine.MaxError, engine.WorstVariable);
    return AidResult::kGiveUp;
  }
  engine.RestartCount += 1;
  Random& random = engine.restartsInsteadOfGmin ? engine.restartRandom : engine.random;
  for (int k = 1; k <= circuit.variableCount; ++k) {
    if (!engine.NotConverged[k]) continue;
    const double r = random.Next();
    engine.Approximation[k] = (r / Random::kMax * 2 - 1) * settings.Efaixa;
  }
  engine.stats.Randomizations += 1;
  engine.stats.LastRandomizationTime = engine.CurrentTime;
  engine.IterationCount = 0;
  return AidResult::kContinue;
}

// The factor restored at each gmin convergence: the Efatorgmin box read again. A box that
// no longer holds a factor above 1 would stop gmin from falling (or make it grow) and the
// point would never end, so the factor validated at the start of the run is kept then.
double RestoredGminFactor(const RunSettings& settings, const LiveControls& controls) {
  const double live = controls.Efatorgmin.Real();
  return live > 1 ? live : settings.Efatorgmin;
}

AidResult GminStepping(Engine& engine, const Circuit& circuit, const RunSettings& settings,
                       const LiveControls& controls, MessageLog& log) {
  if (engine.IterationCount >= kIterationsBeforeAid && engine.MaxError > settings.Etole) {
    if (engine.GminActive) {
      if (engine.GminFactor > settings.Efatorgminmin) {
        if (settings.CBdetalhes)
          log.log_message(
              "Não convergiu em t=%g (#%d) usando gmin=%g. Tentando aumentar gmin por %g e "
              "recalcular.",
              engine.CurrentTime, engine.AnalysisIndex, engine.Gmin,
              std::sqrt(engine.GminFactor));
        engine.GminFactor = std::sqrt(engine.GminFactor);
        engine.Gmin *= engine.GminFactor;
        engine.IterationCount = 0;
      } else {
        if (!engine.otherAidsActive)
          log.log_message("Não convergiu em t=%g (#%d), usando gmin=%g. Erro=%g no nó %d",
                          engine.CurrentTime, engine.AnalysisIndex, engine.Gmin,
                          engine.MaxError, engine.WorstVariable);
        return AidResult::kGiveUp;
      }
    } else {
      engine.stats.GminUses += 1;
      engine.stats.LastGminTime = engine.CurrentTime;
      engine.stats.LastGminIndex = engine.AnalysisIndex;
      engine.GminActive = true;
      engine.Gmin = settings.Egmininicial;
      engine.IterationCount = 0;
      if (settings.CBdetalhes)
        log.log_message("Acionando gmin stepping com gmin=%g em t=%g (#%d)", engine.Gmin,
                        engine.CurrentTime, engine.AnalysisIndex);
    }
  } else if (engine.GminActive && engine.MaxError <= settings.Etole) {
    if (engine.Gmin > settings.Egminfinal) {
      engine.MaxError = 2 * settings.Etole;
      engine.GminFactor = RestoredGminFactor(settings, controls);
      if (settings.CBdetalhes) {
        log.log_message(
            "Gmin stepping convergiu com gmin=%g em t=%g (#%d) após %d iterações. Reduzindo "
            "gmin para %g",
            engine.Gmin, engine.CurrentTime, engine.AnalysisIndex, engine.IterationCount,
            engine.Gmin / engine.GminFactor);
        for (int k = 1; k <= circuit.variableCount; ++k)
          log.log_message("%s: %g", circuit.VariableTable[k].c_str(), engine.Approximation[k]);
      }
      engine.Gmin /= engine.GminFactor;
      engine.IterationCount = 0;
    } else {
      if (settings.CBdetalhes)
        log.log_message("Terminando gmin stepping com gmin=%g em t=%g (#%d) após %d iterações",
                        engine.Gmin, engine.CurrentTime, engine.AnalysisIndex,
                        engine.IterationCount);
      engine.GminActive = false;
    }
  }
  return AidResult::kContinue;
}

}  // namespace

AidResult ApplyConvergenceAid(const RunContext& run) {
  if (run.settings.CBusargmin && !run.engine.restartsInsteadOfGmin)
    return GminStepping(run.engine, run.circuit, run.settings, run.controls, run.log);
  return RandomRestart(run.engine, run.circuit, run.settings, run.log);
}

// Gmin terms, on the nodes flagged in NotConverged by the previous iteration (every one with
// CBtodos): with CBgminpar gmin across each N and S element, and with CBfontegmin the source
// −vmean·gmin in series with the gmin of each N (vmean the mean of its two middle breakpoint
// voltages, so the gmin current vanishes there); with CBgminnos gmin from every node to
// ground, never on the rows of extra currents.
void StampGminTerms(Engine& engine, const Circuit& circuit, const RunSettings& settings) {
  NodalSystem& s = engine.system;
  const double gmin = engine.Gmin;  // siemens
  if (settings.CBgminpar) {
    for (const Element& e : circuit.Elements()) {
      const char kind = e.Kind();
      if (kind != 'N' && kind != 'S') continue;
      if (!settings.CBtodos && !engine.NotConverged[e.a] && !engine.NotConverged[e.b]) continue;
      StampConductance(s, e.a, e.b, e.a, e.b, gmin);
      if (settings.CBfontegmin && kind == 'N')
        StampCurrent(s, e.b, e.a, gmin * (e.value[2] + e.value[4]) / 2);
    }
  }
  if (settings.CBgminnos) {
    for (int k = 1; k <= circuit.nodeCount; ++k)
      if (settings.CBtodos || engine.NotConverged[k]) s.At(k, k) += gmin;
  }
}

void RefuseLimitedConvergence(Engine& engine, const RunSettings& settings) {
  if (engine.limitingJunctions && engine.junctionLimits.limited > 0 &&
      !(engine.MaxError > settings.Etole))
    engine.MaxError = 2 * settings.Etole;
}

namespace {

constexpr double kFirstSourceStep = 0.1;        // of the sources' values
constexpr double kSmallestSourceStep = 1e-3;
constexpr double kLargestSourceStep = 0.5;
constexpr int kMaxSourceSteps = 200;  // tried, converged or not

bool HasJunctions(const Circuit& circuit) {
  return std::any_of(circuit.Elements().begin(), circuit.Elements().end(), [](const Element& e) {
    return e.Kind() == 'D' || e.Kind() == 'Q' || e.Kind() == 'M';
  });
}

// The point's first estimate again, as SolvePoint kept it.
void RestoreFirstEstimate(Engine& engine, const Circuit& circuit) {
  std::copy_n(engine.pointStart.begin() + 1, circuit.variableCount,
              engine.Approximation.begin() + 1);
}

// The iterations of the point start afresh, the aid above with them.
PointOutcome IterateAfresh(const RunContext& run) {
  Engine& engine = run.engine;
  engine.IterationCount = 0;
  engine.RestartCount = 0;
  engine.GminActive = false;
  engine.GminFactor = run.settings.Efatorgmin;
  engine.junctionLimits.Reset(run.circuit.ElementTable.data());
  return IteratePoint(run);
}

// From the current estimate: the iterations with the run's aid afresh, and where gmin
// stepping gives up, from the same estimate again with random restarts, whose new starting
// values the limiting keeps from overflowing the junctions (drawn from a generator of
// their own, seeded by the point, so that the run's sequence, which the NOISE sources share,
// is left alone and a run gives the same table every time) (gmin stepping adds nothing to a
// circuit without N and S elements unless CBgminnos is checked; restarts may reach the
// other side of a regenerative switching, which Newton's steps alone do not).
PointOutcome IterateTwice(const RunContext& run) {
  Engine& engine = run.engine;
  const int n = run.circuit.variableCount;
  std::copy_n(engine.Approximation.begin() + 1, n, engine.firstEstimate.begin() + 1);
  PointOutcome outcome = IterateAfresh(run);
  if (outcome != PointOutcome::kGaveUp || !run.settings.CBusargmin ||
      run.monitor.StopRequested())
    return outcome;
  std::copy_n(engine.firstEstimate.begin() + 1, n, engine.Approximation.begin() + 1);
  engine.restartsInsteadOfGmin = true;
  engine.restartRandom.Seed(std::uint32_t(engine.AnalysisIndex) + 1);
  outcome = IterateAfresh(run);
  engine.restartsInsteadOfGmin = false;
  return outcome;
}

PointOutcome LimitJunctions(const RunContext& run) {
  Engine& engine = run.engine;
  run.log.log_message("Tentando limitação das tensões de junção em t=%g (#%d).", engine.CurrentTime,
                  engine.AnalysisIndex);
  RestoreFirstEstimate(engine, run.circuit);
  engine.limitingJunctions = true;
  const PointOutcome outcome = IterateTwice(run);
  engine.limitingJunctions = false;
  if (outcome == PointOutcome::kConverged) {
    engine.stats.JunctionLimitingUses += 1;
    run.log.log_message("A limitação das tensões de junção convergiu em t=%g (#%d).",
                    engine.CurrentTime, engine.AnalysisIndex);
  } else if (outcome == PointOutcome::kGaveUp) {
    run.log.log_message("A limitação das tensões de junção não convergiu em t=%g (#%d).",
                    engine.CurrentTime, engine.AnalysisIndex);
  }
  return outcome;
}

PointOutcome StepSources(const RunContext& run) {
  Engine& engine = run.engine;
  MessageLog& log = run.log;
  log.log_message("Tentando rampa das fontes na análise inicial.");
  const int n = run.circuit.variableCount;
  RestoreFirstEstimate(engine, run.circuit);
  engine.limitingJunctions = HasJunctions(run.circuit);
  double reached = 0;  // fraction of the sources' values solved so far
  double step = kFirstSourceStep;
  engine.sourceScale = 0;
  PointOutcome outcome = IterateTwice(run);
  for (int steps = 0; outcome == PointOutcome::kConverged && reached < 1; ++steps) {
    if (steps == kMaxSourceSteps || run.monitor.StopRequested()) {
      outcome = PointOutcome::kGaveUp;  // a stop asked for ends the ramp where it stands
      break;
    }
    std::copy_n(engine.Approximation.begin() + 1, n, engine.lastSourceStep.begin() + 1);
    const double target = std::min(1.0, reached + step);
    engine.sourceScale = target;
    outcome = IterateTwice(run);
    if (outcome == PointOutcome::kConverged) {
      reached = target;
      step = std::min(2 * step, kLargestSourceStep);
    } else if (outcome == PointOutcome::kGaveUp && step / 4 >= kSmallestSourceStep) {
      std::copy_n(engine.lastSourceStep.begin() + 1, n, engine.Approximation.begin() + 1);
      step /= 4;
      outcome = PointOutcome::kConverged;  // the last step that converged stands
    }
  }
  engine.limitingJunctions = false;
  engine.sourceScale = 1;
  if (outcome == PointOutcome::kConverged) {
    log.log_message("A rampa das fontes convergiu na análise inicial.");
  } else if (outcome == PointOutcome::kGaveUp) {
    log.log_message("A rampa das fontes não convergiu na análise inicial (fontes a %g%% de "
                    "seus valores).",
                    100 * reached);
  }
  return outcome;
}

}  // namespace

PointOutcome TryOtherAids(const RunContext& run) {
  Engine& engine = run.engine;
  engine.otherAidsActive = true;
  PointOutcome outcome = PointOutcome::kGaveUp;
  if (HasJunctions(run.circuit)) outcome = LimitJunctions(run);
  if (outcome == PointOutcome::kGaveUp && engine.AnalysisIndex == 0) outcome = StepSources(run);
  engine.otherAidsActive = false;
  return outcome;
}
