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

#include "engine/convergence_aids.h"

#include <cmath>

#include "foundation/message_log.h"

namespace {

constexpr int kIterationsBeforeAid = 50;
constexpr int kMaxRestarts = 50;

AidResult RandomRestart(Engine& engine, const Circuit& circuit, const RunSettings& settings,
                        MessageLog& log) {
  if (engine.IterationCount < kIterationsBeforeAid || !(engine.MaxError > settings.Etole))
    return AidResult::kContinue;
  if (engine.RestartCount >= kMaxRestarts) {
    log.log_message("Não convergiu em t=%g (#%d) após %d tentativas. Erro=%g no nó %d",
                    engine.CurrentTime, engine.AnalysisIndex, engine.RestartCount,
                    engine.MaxError, engine.WorstVariable);
    return AidResult::kGiveUp;
  }
  engine.RestartCount += 1;
  for (int k = 1; k <= circuit.variableCount; ++k) {
    if (!engine.NotConverged[k]) continue;
    const double r = engine.random.Next();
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
        log.log_message("Não convergiu em t=%g (#%d), usando gmin=%g. Erro=%g no nó %d",
                        engine.CurrentTime, engine.AnalysisIndex, engine.Gmin, engine.MaxError,
                        engine.WorstVariable);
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
  if (run.settings.CBusargmin)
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
