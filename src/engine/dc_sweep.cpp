/*
 * Sweeps one or two element values, solving the circuit anew at each combination and writing one
 * table row per solution. RunDcSweep resolves and checks the elements, then overwrites their
 * records in the circuit itself, while SweptElements keeps the originals and puts them back on
 * destruction. DcPoints is what RunSweep drives: its Point sets the values, resets the engine's
 * per-point state, calls SolvePoint and records the row. The checks must come before SweptElements
 * is built, since that dereferences the element pointers.
 */
#include "engine/dc_sweep.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/newton.h"
#include "engine/result_table.h"
#include "engine/sweep.h"
#include "foundation/message_log.h"

namespace {

// The sweep replaces value[0] alone, which is why a resistor of degree 1 or more is refused.
bool Sweepable(const Element& e) {
  return e.Kind() == 'V' || e.Kind() == 'I' || (e.Kind() == 'R' && e.degree < 1);
}

const char* UnitOf(const Element& e) {
  switch (e.Kind()) {
    case 'V': return "V";
    case 'I': return "A";
    // Only a resistor gets here, because FindSwept lets no other kind through.
    default: return "Ω";
  }
}

// The element the sweep names: the last of that name, as ".AC" takes its source. Logs why
// there is none.
Element* FindSwept(Circuit& circuit, const DcSweep& sweep, MessageLog& log) {
  Element* found = nullptr;
  for (Element& e : circuit.Elements())
    if (e.name == sweep.element) found = &e;
  if (found == nullptr) {
    log.log_message("Elemento %s do comando .DC não encontrado.", sweep.element);
    return nullptr;
  }
  if (!Sweepable(*found)) {
    log.log_message("O elemento %s do comando .DC não é uma fonte independente (V ou I) nem um "
                    "resistor linear.",
                    sweep.element);
    return nullptr;
  }
  return found;
}

// The swept elements with their own records, put back when the sweep ends however it ends.
class SweptElements {
 public:
  // Saves whole records, not just value[0]: Set also changes y, and stamping takes its element by
  // non-const reference.
  SweptElements(const DcCommand& dc, std::array<Element*, 2> elements) : count_(dc.sweeps) {
    for (int s = 0; s < count_; ++s) {
      elements_[size_t(s)] = elements[size_t(s)];
      saved_[size_t(s)] = *elements[size_t(s)];
    }
  }
  ~SweptElements() {
    for (int s = 0; s < count_; ++s) *elements_[size_t(s)] = saved_[size_t(s)];
  }
  // A copy would write the saved records back when destroyed, possibly in the middle of the sweep.
  SweptElements(const SweptElements&) = delete;
  SweptElements& operator=(const SweptElements&) = delete;

  // Sweep s takes the value: a source becomes a DC source of it, a resistor that resistance.
  void Set(int s, double value) {
    Element& e = *elements_[size_t(s)];
    if (e.Kind() != 'R') e.y = 'D';
    e.value[0] = value;
  }
  const Element& At(int s) const { return *elements_[size_t(s)]; }

 private:
  // 1 or 2; with 1, the second entries of both arrays stay unused and the pointer null.
  int count_;
  std::array<Element*, 2> elements_{};
  std::array<Element, 2> saved_{};
};

class DcPoints final : public SweepAnalysis {
 public:
  DcPoints(const DcCommand& dc, SweptElements& swept, ResultTable& table,
           const std::string& tableName)
      : dc_(dc), swept_(swept), table_(table), tableName_(tableName) {
    inner_ = DcPointCount(dc.sweep[0]);
    // With a single sweep the factor 1 makes Points() equal the inner count.
    outer_ = dc.sweeps == 2 ? DcPointCount(dc.sweep[1]) : 1;
    std::snprintf(header_, sizeof header_, "%s ", swept.At(0).name.c_str());
    if (dc.sweeps == 2)
      std::snprintf(header_ + std::strlen(header_), sizeof header_ - std::strlen(header_), "%s ",
                    swept.At(1).name.c_str());
  }

  // Points into this object, so the DcPoints must outlive the run context that receives it.
  const SweepPosition* Position() const { return &position_; }

  const std::string& TableName() const override { return tableName_; }
  TableWriter& Table() override { return table_.Writer(); }
  void Start(const RunContext& run) override { StartRun(run.circuit, run.engine, run.settings); }
  void WriteHeader(const RunContext& run) override { table_.WriteHeader(run.circuit, header_); }
  long Points() const override { return inner_ * outer_; }
  RunAxis Axis() const override {
    const Element& e = swept_.At(0);
    return RunAxis::Make(e.name.c_str(), UnitOf(e));
  }
  double FinalValue() const override { return DcValue(dc_.sweep[0], inner_ - 1); }
  // The inner value of the last row written, not of a point still being solved.
  double RowValue() const override { return row_[0]; }
  // Names the last row written, for example "VCE=2 V (#11)" after eleven rows. The suffix goes
  // into whatever room Place left in the buffer.
  void StopPlace(char* buffer, std::size_t size) const override {
    Place(row_[0], row_[1], buffer, size);
    const std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, size - used, " (#%ld)", rows_);
  }

  // The inner sweep runs fastest. With 11 inner values, point 25 takes inner value 25 % 11 = 3 and
  // outer value 25 / 11 = 2, both counted from 0. AnalysisIndex stays 0 throughout, which also
  // keeps IteratePoint from reusing a matrix part: a swept resistor changes the matrix from point
  // to point.
  PointStep Point(const RunContext& run, long i) override {
    Engine& engine = run.engine;
    const double value = DcValue(dc_.sweep[0], i % inner_);
    swept_.Set(0, value);
    double outer = 0;
    if (dc_.sweeps == 2) {
      outer = DcValue(dc_.sweep[1], i / inner_);
      swept_.Set(1, outer);
    }
    // Must be set before SolvePoint, which ticks the monitor with it at every iteration.
    position_ = {i, value};
    // Every point is the initial analysis at t = 0; after the first, Newton-Raphson starts
    // from the solution before (the devices take it rather than their first guesses).
    engine.AnalysisIndex = 0;
    engine.CurrentTime = 0;
    engine.IterationCount = 0;
    engine.RestartCount = 0;
    engine.FirstIteration = i == 0;
    // IteratePoint would otherwise add the gmin terms from this point's first iteration on.
    engine.GminActive = false;
    // A failed point leaves row_ and rows_ alone, so later messages still describe what the table
    // holds.
    if (SolvePoint(run) != PointOutcome::kConverged) {
      LogFailedPoint(run, i, value, outer);
      return PointStep::kFailed;
    }
    RecordPointStatistics(engine);
    // Inner value first, as in the header; the span below drops the second entry when there is one
    // sweep.
    const std::array<double, 2> first{value, outer};
    table_.WriteRow(std::span<const double>(first.data(), size_t(dc_.sweeps)), engine.Approximation,
                    run.circuit.variableCount);
    row_ = first;
    // Correct as a row count only while points come in order from 0 with none skipped.
    rows_ = i + 1;
    return PointStep::kRow;
  }

 private:
  // "VCE=2 V" or "VCE=2 V, IB=1e-05 A": the swept values of a point.
  void Place(double inner, double outer, char* buffer, std::size_t size) const {
    const Element& e = swept_.At(0);
    if (dc_.sweeps == 2)
      std::snprintf(buffer, size, "%s=%g %s, %s=%g %s", e.name.c_str(), inner, UnitOf(e),
                    swept_.At(1).name.c_str(), outer, UnitOf(swept_.At(1)));
    else
      std::snprintf(buffer, size, "%s=%g %s", e.name.c_str(), inner, UnitOf(e));
  }

  // After the solver's own lines: which point of the sweep found no solution, and what the
  // table holds of it.
  void LogFailedPoint(const RunContext& run, long i, double inner, double outer) const {
    char place[96];
    Place(inner, outer, place, sizeof place);
    char kept[64] = "A tabela não tem pontos.";
    if (rows_ == 1) std::snprintf(kept, sizeof kept, "A tabela tem o ponto anterior.");
    if (rows_ > 1) std::snprintf(kept, sizeof kept, "A tabela tem os %ld pontos anteriores.", rows_);
    // The index counts from 0 and the message from 1: i = 4 reads as point 5.
    run.log.log_message("Ponto %ld de %ld da varredura DC sem solução: %s. %s", i + 1, Points(),
                        place, kept);
  }

  // These references are not owned; the command, swept elements, table and name must outlive the
  // sweep.
  const DcCommand& dc_;
  SweptElements& swept_;
  ResultTable& table_;
  const std::string& tableName_;
  char header_[2 * 14 + 2] = "";
  long inner_ = 1, outer_ = 1;
  SweepPosition position_;
  // Inner and outer values of the last row written; the outer one is 0 with a single sweep.
  std::array<double, 2> row_{};
  long rows_ = 0;
};

}  // namespace

RunOutcome RunDcSweep(const RunContext& run, const DcCommand& dc, const std::string& tableName) {
  Circuit& circuit = run.circuit;
  MessageLog& log = run.log;
  std::array<Element*, 2> elements{};
  for (int s = 0; s < dc.sweeps; ++s) {
    elements[size_t(s)] = FindSwept(circuit, dc.sweep[size_t(s)], log);
    if (elements[size_t(s)] == nullptr) {
      circuit.lineNumber = dc.line;  // the command's line ended the run
      return RunOutcome::kNotStarted;
    }
  }
  // Both sweeps would write the same value[0], and the outer Set, coming second in Point, would
  // hide the inner value.
  if (dc.sweeps == 2 && elements[0] == elements[1]) {
    log.log_message("O comando .DC varre o elemento %s duas vezes.", elements[0]->name.c_str());
    circuit.lineNumber = dc.line;
    return RunOutcome::kNotStarted;
  }
  // A resistor swept through zero would have no conductance to stamp.
  for (int s = 0; s < dc.sweeps; ++s) {
    if (elements[size_t(s)]->Kind() != 'R') continue;
    const DcSweep& sweep = dc.sweep[size_t(s)];
    const long count = DcPointCount(sweep);
    // Tests the very values Point will use, by exact comparison. A sweep that lands on 0 is
    // refused, while one that steps over it, say from -1 to 1, passes.
    for (long i = 0; i < count; ++i)
      if (DcValue(sweep, i) == 0) {
        log.log_message("O resistor %s teria resistência nula no comando .DC.",
                        elements[size_t(s)]->name.c_str());
        circuit.lineNumber = dc.line;
        return RunOutcome::kNotStarted;
      }
  }
  // From here on every return restores the elements through the destructor.
  SweptElements swept(dc, elements);
  // Puts the start values in before CheckResistances, so the check sees a swept resistor at its
  // start value rather than at the one in its own record.
  for (int s = 0; s < dc.sweeps; ++s) swept.Set(s, dc.sweep[size_t(s)].start);
  if (!CheckResistances(circuit, log)) return RunOutcome::kNotStarted;

  // Stays empty for a single sweep, so the final %s of the message adds nothing.
  char outer[80] = "";
  if (dc.sweeps == 2)
    std::snprintf(outer, sizeof outer, "; %s de %g a %g, passo %g", swept.At(1).name.c_str(),
                  dc.sweep[1].start, dc.sweep[1].stop, dc.sweep[1].step);
  log.log_message("Varredura DC: %s de %g a %g, passo %g%s.", swept.At(0).name.c_str(),
                  dc.sweep[0].start, dc.sweep[0].stop, dc.sweep[0].step, outer);
  DcPoints points(dc, swept, run.engine.table, tableName);
  log.log_message("Total de pontos: %ld.", points.Points());

  // A local copy, so the caller's settings keep their CBUIC.
  RunSettings settings = run.settings;
  settings.CBUIC = false;
  RunContext sweepRun = run.With(settings);
  // Makes the monitor show the point number and swept value; the analysis index and time it would
  // show otherwise are 0 at every point.
  sweepRun.position = points.Position();
  return RunSweep(sweepRun, points);
}
