/*
 * Runs one circuit with a list of methods and steps, measures each run against a finely stepped
 * reference, and reports errors and measured orders to the log and a text file. RunComparison
 * drives the work: it checks that the steps fit one time grid, obtains a usable reference, then
 * takes each method and step through RunOne, which fills a ComparedRun, and MeasureErrors, which
 * may change its verdict. The reference must come first, since its rows and signal size judge the
 * others. The runs share the circuit of the RunContext, so it is reset from a saved copy before
 * each and once more after the last.
 */
#include "compare/method_comparison.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compare/circuit_eigenvalues.h"
#include "engine/transient.h"
#include "foundation/checked_file.h"
#include "foundation/limits.h"
#include "foundation/message_log.h"

namespace {

constexpr int kReferenceRefinement = 16;
// Errors below this fraction of the signal's size are round-off, not the method's.
constexpr double kRoundOffFraction = 1e-11;

// Keeps the chosen column of every listed row.
class ColumnRows final : public TransientRowSink {
 public:
  // Row appends to the run given here and does not clear it, so a ComparedRun used again must be
  // emptied first, as runReference does.
  ColumnRows(ComparedRun& run, int column) : run_(run), column_(column) {}
  void Row(double time, const double* solution) override {
    run_.times.push_back(time);
    run_.values.push_back(solution[column_]);
  }

 private:
  ComparedRun& run_;
  int column_;
};

// Returns the index of the unknown, counted from 1; 0 means not found, or a circuit without
// unknowns when the name is empty.
int FindUnknown(const Circuit& circuit, const std::string& name) {
  if (name.empty()) return circuit.variableCount >= 1 ? 1 : 0;
  for (int i = 1; i <= circuit.variableCount; ++i)
    if (name == circuit.VariableTable[size_t(i)].c_str()) return i;
  return 0;
}

std::string FormatStep(double h) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", h);
  return text;
}

// One run of the comparison: the circuit's records as read, the method and step given,
// every point listed (every 16th for the reference).
void RunOne(const RunContext& run, const Circuit& asRead, ComparedRun& r, int column,
            long listEvery) {
  // A copy, so that the method, step and table of this run do not leak into the caller's settings
  // or the next run.
  RunSettings settings = run.settings;
  settings.RGmetodo = r.method.method;
  settings.Eordem = r.method.order;
  settings.internalStep = r.step;
  settings.Einterno = listEvery;
  settings.Epasso = r.step * double(listEvery);
  // Rounded to the nearest whole number: a final time of 1e-3 with a step of 1e-6 gives 1000 steps
  // even if the division yields 999.9999999.
  settings.totalSteps = long(std::floor(settings.Etempo / r.step + 0.5));
  settings.Etabela = r.table;
  // The circuit is shared by the runs, so whatever the previous one left in its records must be
  // overwritten before this one starts.
  run.circuit = asRead;
  if (settings.totalSteps > kMaxTotalSteps || settings.totalSteps < 1) {
    run.log.log_message("Passo %g: %ld passos, fora de 1 a %d; análise não executada.", r.step,
                        settings.totalSteps, kMaxTotalSteps);
    r.verdict = RunVerdict::kNotRun;
    return;
  }
  // One row per listEvery steps, with two to spare, which keeps the vectors from growing during a
  // long run.
  r.times.reserve(size_t(settings.totalSteps / listEvery + 2));
  r.values.reserve(size_t(settings.totalSteps / listEvery + 2));
  ColumnRows rows(r, column);
  const RunOutcome outcome = RunTransient(run.With(settings), &rows);
  switch (outcome) {
    case RunOutcome::kSucceeded:
      // Provisional for a compared run: MeasureErrors turns it into kUnstable when the error
      // exceeds the signal. The reference keeps it as it stands.
      r.verdict = RunVerdict::kAccurate;
      break;
    case RunOutcome::kFailed:
      r.verdict = RunVerdict::kDiverged;
      // Must be read now, because the engine is used again by the next run.
      r.failedAt = run.engine.CurrentTime;
      break;
    default:
      // An interruption also ends here; rows listed before it stay in the run.
      r.verdict = RunVerdict::kNotRun;
      break;
  }
}

// The errors of a run against the reference at the run's listed times.
void MeasureErrors(ComparedRun& r, const ComparedRun& reference, double signal) {
  const double ratio = r.step / reference.step / kReferenceRefinement;
  const long every = long(std::lround(ratio));
  double largest = 0, squares = 0;
  long count = 0;
  bool finite = true;
  for (size_t j = 0; j < r.values.size(); ++j) {
    const size_t k = j * size_t(every);
    // Rows past the end of the reference have no counterpart and are left out of both errors.
    if (k >= reference.values.size()) break;
    const double e = std::fabs(r.values[j] - reference.values[k]);
    // std::max(largest, e) returns largest when e is NaN, so a NaN would vanish from the maximum;
    // the flag remembers it and makes both errors infinite.
    if (!std::isfinite(e)) finite = false;
    largest = std::max(largest, e);
    squares += e * e;
    ++count;
  }
  r.maxError = finite ? largest : INFINITY;
  r.rmsError = count > 0 && finite ? std::sqrt(squares / double(count)) : INFINITY;
  // Only a finished run is demoted, so a diverged one keeps its verdict. The negated comparison
  // would also catch a NaN. With a signal of 5, a largest error of 7 is unstable and 0.1 stays
  // accurate.
  if (r.verdict == RunVerdict::kAccurate && !(r.maxError <= signal)) r.verdict = RunVerdict::kUnstable;
}

// The text and blanks up to `width` characters (UTF-8: a character may take several bytes).
std::string Padded(const std::string& text, int width) {
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx). "método" has 7 bytes but 6
  // characters, so width 9 adds 3 blanks, where printf's own padding would count bytes and add 2.
  // Text that fills the width still gets one blank.
  int characters = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return text + std::string(size_t(std::max(1, width - characters)), ' ');
}

// Lines that go both to the log and to NAME.cmp.
struct Report {
  explicit Report(MessageLog& log) : log(log) {}
  [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...) {
    // Longer lines are cut to 399 bytes by vsnprintf, in the log and in the file alike.
    char buffer[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Passed through "%s" because the finished text may itself contain a percent sign.
    log.log_message("%s", buffer);
    text += buffer;
    text += '\n';
  }
  MessageLog& log;
  std::string text;
};

}  // namespace

// Splits at commas and blanks, keeping the order given and any repeated steps. With h = 1e-6,
// "h,h/4" gives 1e-6 and 2.5e-7. On failure the steps read before the bad word remain in the
// vector.
bool ParseStepList(const std::string& text, double h, std::vector<double>& steps,
                   std::string& bad) {
  steps.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || text[i] == ' ')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ',' && text[i] != ' ') ++i;
    // Only separators were left, so a trailing comma is accepted.
    if (i == start) break;
    const std::string word = text.substr(start, i - start);
    double value = 0;
    char* end = nullptr;
    if (word == "h") {
      value = h;
    } else if (word.starts_with("h/")) {
      const double d = std::strtod(word.c_str() + 2, &end);
      // Zero marks a malformed word, here and below, and the common check after the branches
      // rejects it. "h/" lands here too, since strtod finds no number and returns 0.
      value = *end == '\0' && d > 0 ? h / d : 0;
    } else {
      value = std::strtod(word.c_str(), &end);
      if (*end != '\0') value = 0;
    }
    // Written as a negation so that NaN is refused too; isfinite refuses "inf". A netlist step
    // that is not positive makes "h" itself a bad word.
    if (!(value > 0) || !std::isfinite(value)) {
      bad = word;
      return false;
    }
    steps.push_back(value);
  }
  // Empty or made of separators only: no single word is to blame, so the whole text is returned.
  if (steps.empty()) bad = text;
  return !steps.empty();
}

bool ParseReference(const std::string& text, MethodChoice& method, double& step) {
  const size_t at = text.find('@');
  // Stays 0 when there is no '@', which RunComparison reads as "use the default step".
  step = 0;
  if (!ParseMethodName(text.substr(0, at), method)) return false;
  if (at == std::string::npos) return true;
  char* end = nullptr;
  step = std::strtod(text.c_str() + at + 1, &end);
  // "GEAR6@" fails here because strtod yields 0. By then method has already been set, so the
  // outputs mean something only on true.
  return *end == '\0' && step > 0 && std::isfinite(step);
}

// Halving the step from 1e-6 to 5e-7 while the error falls from 4e-8 to 1e-8 gives log 4 / log 2 =
// 2. Steps and errors must be positive for the logarithms; RunComparison's filters see to that.
double FittedSlope(const std::vector<double>& steps, const std::vector<double>& errors) {
  const size_t n = std::min(steps.size(), errors.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = std::log(steps[i]), y = std::log(errors[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = double(n) * sxx - sx * sx;
  // The denominator vanishes when the steps have no spread, as with a single point; the slope is
  // then given as 0.
  return d != 0 ? (double(n) * sxy - sx * sy) / d : 0;
}

std::string VerdictText(const ComparedRun& run) {
  switch (run.verdict) {
    case RunVerdict::kAccurate: return "ok";
    case RunVerdict::kUnstable: return "instável";
    case RunVerdict::kDiverged: {
      char text[48];
      std::snprintf(text, sizeof text, "divergiu em t=%g", run.failedAt);
      return text;
    }
    default: return "não executada";
  }
}

std::string RunLabel(const ComparedRun& run) {
  return MethodName(run.method) + " h=" + FormatStep(run.step);
}

int HighestStableGear(const std::vector<Complex>& eigenvalues, double h) {
  // Tried from the highest order down, so the first that holds every point is the answer. An empty
  // list of eigenvalues rules nothing out and gives 6.
  for (int k = 6; k >= 1; --k) {
    const CharacteristicPolynomials p = MethodPolynomials({kGear, k});
    bool all = true;
    for (const Complex lambda : eigenvalues) {
      const Complex z = h * lambda;
      if (std::abs(z) < 1e-9) continue;  // a conserved quantity: on every boundary, harmless
      if (!AbsolutelyStable(p, z)) all = false;
    }
    if (all) return k;
  }
  return 0;
}

// Returns made before the first run, for an unknown column or steps that do not fit, leave the
// outcome at kNotStarted.
ComparisonResult RunComparison(const RunContext& run, const ComparisonPlan& plan,
                               const std::string& base, FrequencyState& state) {
  ComparisonResult result;
  MessageLog& log = run.log;
  const int column = FindUnknown(run.circuit, plan.column);
  if (column == 0) {
    log.log_message("Coluna %s não encontrada entre as incógnitas do circuito.",
                    plan.column.c_str());
    return result;
  }
  result.columnName = run.circuit.VariableTable[size_t(column)].c_str();
  // min_element below is dereferenced, so the list of steps must not be empty.
  if (plan.methods.empty() || plan.steps.empty()) return result;
  const double smallest = *std::min_element(plan.steps.begin(), plan.steps.end());
  // Every step a whole multiple of the smallest, so that every run's rows are reference rows.
  for (const double h : plan.steps) {
    const double ratio = h / smallest;
    // The tolerance is relative because decimal steps are not exact in binary: 3e-7 over 1e-7
    // passes even if it misses 3 by a rounding error, while 2.5e-7 over 1e-7 is refused.
    if (std::fabs(ratio - std::round(ratio)) > 1e-6 * ratio) {
      log.log_message("O passo %g não é múltiplo inteiro do menor passo %g.", h, smallest);
      return result;
    }
  }
  // The records as read: every run starts from them.
  const auto asRead = std::make_unique<Circuit>(run.circuit);

  ComparedRun& ref = result.reference;
  ref.method = plan.referenceGiven ? plan.reference : MethodChoice{kGear, 6};
  // A reference named without a step also takes the default: a smallest step of 1e-6 gives
  // 6.25e-8.
  ref.step = plan.referenceGiven && plan.referenceStep > 0 ? plan.referenceStep
                                                            : smallest / kReferenceRefinement;
  const double refinement = smallest / ref.step;
  // Below 1 the reference would be coarser than the finest run. With a smallest step of 1e-6, a
  // reference step of 2.5e-7 gives 4 and passes; 4e-7 gives 2.5 and is refused.
  if (refinement < 1 || std::fabs(refinement - std::round(refinement)) > 1e-6 * refinement) {
    log.log_message("O passo de referência %g não divide o menor passo %g.", ref.step, smallest);
    return result;
  }
  const long listEvery = std::lround(refinement);
  // Reference rows at every smallest step, so that MeasureErrors maps a run's row j of step h
  // to the reference row j·h/smallest.
  const auto runReference = [&] {
    // Built anew on each call, because the method may have changed since the last one and the
    // table is named after it.
    ref.table = base + "_cmp_ref_" + MethodName(ref.method) + ".tab";
    ref.times.clear();
    ref.values.clear();
    log.log_message("%s", "");
    log.log_message("Comparação: referência %s h=%g, listada a cada %g s.",
                    MethodName(ref.method).c_str(), ref.step, smallest);
    RunOne(run, *asRead, ref, column, listEvery);
  };
  runReference();
  if (run.monitor.StopRequested()) {
    result.outcome = RunOutcome::kInterrupted;
    run.circuit = *asRead;
    return result;
  }
  // The circuit's natural frequencies at the end of the reference run; without a reference
  // of the user's they choose its order: the highest Gear order stable at its step.
  if (ref.verdict == RunVerdict::kAccurate &&
      !CircuitEigenvalues(run, state, result.eigenvalues, result.eigenvaluesWhy))
    result.eigenvalues.clear();
  if (ref.verdict == RunVerdict::kAccurate && !plan.referenceGiven &&
      result.eigenvaluesWhy.empty()) {
    // 6 confirms the run already made; 1 to 5 repeats the reference with that Gear order, and 0
    // repeats it with TRAP.
    const int k = HighestStableGear(result.eigenvalues, ref.step);
    if (k < 6) {
      log.log_message("GEAR6 não é estável neste circuito com h=%g (h·λ fora da região); a "
                      "referência será %s.",
                      ref.step, k > 0 ? ("GEAR" + std::to_string(k)).c_str() : "TRAP");
      ref.method = k > 0 ? MethodChoice{kGear, k} : MethodChoice{kTrapezoidal, 2};
      runReference();
    }
  }
  // Without a reference of the user's, a Gear reference that failed gives way to TRAP.
  if (ref.verdict != RunVerdict::kAccurate && !plan.referenceGiven &&
      ref.method.method != kTrapezoidal) {
    // Reached both when GEAR6 itself failed and when the lower order chosen from the eigenvalues
    // did.
    log.log_message("A referência %s falhou; a referência será TRAP.",
                    MethodName(ref.method).c_str());
    ref.method = {kTrapezoidal, 2};
    runReference();
  }
  // A reference chosen by the user gets no substitute, so its failure ends the comparison here.
  if (ref.verdict != RunVerdict::kAccurate) {
    log.log_message("A análise de referência falhou; nada a comparar.");
    result.outcome = run.monitor.StopRequested() ? RunOutcome::kInterrupted : RunOutcome::kFailed;
    run.circuit = *asRead;
    return result;
  }
  // The size of the signal: beyond it an error is instability, not inaccuracy.
  double signal = 0;
  for (const double v : ref.values) signal = std::max(signal, std::fabs(v));
  // A reference that is zero throughout has no size to compare with; 1 then makes the instability
  // and round-off limits absolute.
  const double scale = signal > 0 ? signal : 1;
  ref.values.shrink_to_fit();

  const int total = int(plan.methods.size() * plan.steps.size());
  int done = 0;
  bool stopped = false;
  for (const MethodChoice& m : plan.methods) {
    for (size_t s = 0; s < plan.steps.size() && !stopped; ++s) {
      ComparedRun r;
      r.method = m;
      r.step = plan.steps[s];
      // The position in the list, not the size of the step, names the table, so equal steps still
      // get separate files.
      r.stepIndex = int(s) + 1;
      r.table = base + "_cmp_" + MethodName(m) + "_h" + std::to_string(r.stepIndex) + ".tab";
      log.log_message("%s", "");
      log.log_message("Comparação: %s (%d de %d).", RunLabel(r).c_str(), ++done, total);
      RunOne(run, *asRead, r, column, 1);
      // The interrupted run is still measured and kept; the combinations after it are skipped and
      // do not appear in the results.
      if (run.monitor.StopRequested()) stopped = true;
      MeasureErrors(r, ref, scale);
      result.runs.push_back(std::move(r));
    }
  }
  run.circuit = *asRead;

  // Measured orders: the runs neither unstable nor at round-off.
  for (const MethodChoice& m : plan.methods) {
    MeasuredOrder o;
    o.method = m;
    o.nominal = NominalOrder(m);
    std::vector<double> steps, errors;
    for (const ComparedRun& r : result.runs) {
      if (!(r.method == m) || r.verdict != RunVerdict::kAccurate) continue;
      // Round-off does not shrink with the step and would flatten the slope. With a signal of 5,
      // errors up to 5e-11 are dropped, which also keeps zero away from the logarithm.
      if (!(r.maxError > kRoundOffFraction * scale)) continue;
      steps.push_back(r.step);
      errors.push_back(r.maxError);
    }
    o.points = int(steps.size());
    if (o.points >= 2) o.measured = FittedSlope(steps, errors);
    result.orders.push_back(o);
  }

  // The table, in the log and in NAME.cmp.
  Report report(log);
  log.log_message("%s", "");
  report.Line("Comparação de métodos na coluna %s; referência %s h=%g.", result.columnName.c_str(),
       MethodName(ref.method).c_str(), ref.step);
  // Headings with accents go through Padded. The widths must follow the rows below: 9 is %-8s and
  // a blank, 13 is %-12.4e and a blank.
  report.Line("%s%-12s %s%-12s %s%s", Padded("método", 9).c_str(), "passo",
              Padded("erro máx.", 13).c_str(), "erro RMS", Padded("resultado", 25).c_str(),
              "tabela");
  for (const ComparedRun& r : result.runs) {
    report.Line("%-8s %-12g %-12.4e %-12.4e %s%s", MethodName(r.method).c_str(), r.step,
                r.maxError, r.rmsError, Padded(VerdictText(r), 25).c_str(), r.table.c_str());
  }
  for (const MeasuredOrder& o : result.orders) {
    if (o.points >= 2)
      report.Line("%s: ordem medida %.2f (nominal %d, %d passos)", MethodName(o.method).c_str(),
           o.measured, o.nominal, o.points);
    else
      report.Line("%s: ordem não medida: menos de dois passos sem instabilidade nem arredondamento "
           "(nominal %d)",
           MethodName(o.method).c_str(), o.nominal);
  }
  if (!result.eigenvalues.empty()) {
    Complex largest = 0;
    for (const Complex l : result.eigenvalues)
      if (std::abs(l) > std::abs(largest)) largest = l;
    // The sign is printed apart from the absolute imaginary part, so −3 reads "- 3i" and not "+
    // -3i".
    report.Line("Autovalor de maior módulo do circuito no fim da referência: λ = %.6g %c %.6gi "
                "1/s (%d autovalores finitos).",
                largest.real(), largest.imag() < 0 ? '-' : '+', std::fabs(largest.imag()),
                int(result.eigenvalues.size()));
    for (const double h : plan.steps)
      report.Line("h=%g: h·|λ| = %.4g", h, h * std::abs(largest));
  } else if (!result.eigenvaluesWhy.empty()) {
    report.Line("Autovalores do circuito não calculados: %s.", result.eigenvaluesWhy.c_str());
  }
  result.cmpFile = base + ".cmp";
  std::string why;
  // Checked before the interruption, because both closing messages say that the results were
  // saved. The runs and orders stay in the result even when the file fails.
  if (!ReplaceFile(result.cmpFile, report.text, why)) {
    log.log_message("Erro ao gravar %s (%s).", result.cmpFile.c_str(), why.c_str());
    result.outcome = RunOutcome::kFailed;
    return result;
  }
  if (stopped) {
    log.log_message("Comparação interrompida pelo usuário. Resultados parciais salvos em %s.",
                    result.cmpFile.c_str());
    result.outcome = RunOutcome::kInterrupted;
    return result;
  }
  log.log_message("Comparação terminada. Resultados salvos em %s.", result.cmpFile.c_str());
  result.outcome = RunOutcome::kSucceeded;
  return result;
}
