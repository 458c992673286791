/*
 * Solves the circuit at the single point t = 0, writes it as a one-row table and logs the
 * unknowns, then the currents, voltages and region of each diode and transistor. RunOperatingPoint
 * hands an OperatingPointAnalysis to RunSweep, whose Point solves, records and logs in that order.
 * Device currents come from stamping one element at a time into the engine's own nodal system, so
 * logging destroys the solved system and relies only on the Approximation.
 */
#include "engine/operating_point.h"

#include <cmath>
#include <cstdio>

#include "engine/newton.h"
#include "engine/result_table.h"
#include "engine/stamp_element.h"
#include "engine/sweep.h"
#include "foundation/message_log.h"

namespace {

// Compared with >=, so exactly 0.5 V already counts as conducting.
constexpr double kConductingJunction = 0.5;  // V of forward bias

double At(const RunContext& run, int node) { return run.engine.Approximation[size_t(node)]; }

// The current into terminal `node` of the element stamped alone (into a scratch copy: its
// record keeps what the last iteration left).
double CurrentInto(const RunContext& run, const Element& e, int node) {
  if (node == 0) return 0;
  Engine& engine = run.engine;
  // The engine's live system serves as scratch space; whatever the last solve left in it is gone
  // afterwards.
  NodalSystem& s = engine.system;
  const int n = run.circuit.variableCount;
  s.n = n;
  s.Clear();
  StampContext ctx = PointStampContext(run);
  // Makes the device linearise around the solution instead of its first guess.
  ctx.firstIteration = false;
  Element copy = e;
  (void)StampElement(copy, ctx);
  // The node's row reads sum(G·v) = rhs, so the current entering the element is sum(G·v) - rhs.
  // With G = 0.1 S, rhs = 0.05 A and 0.7 V on the node, that is 0.07 - 0.05 = 0.02 A. The sum runs
  // over all unknowns, so a current that is itself an unknown is counted too.
  double current = -s.Cell(node, n + 1);
  for (int k = 1; k <= n; ++k) current += s.Cell(node, k) * engine.Approximation[size_t(k)];
  return current;
}

MosRegion MosRegionOf(const Element& e, const RunContext& run) {
  // The device's own equations (devices/mos.cpp): the effective drain is the terminal at the
  // higher voltage (lower for PMOS); the threshold follows the body effect.
  const bool nmos = e.y == 'N';
  // Flips the PMOS voltages so that the comparisons below serve both types.
  const double polarity = nmos ? 1 : -1;
  const double va = At(run, e.a), vc = At(run, e.c);
  // Choosing the drain this way keeps vds at zero or above, whichever way the device conducts.
  const bool aIsDrain = nmos ? va > vc : va < vc;
  const double vd = aIsDrain ? va : vc, vs = aIsDrain ? vc : va;
  const double vgs = polarity * (At(run, e.b) - vs);
  const double vbs = polarity * (At(run, e.d) - vs);
  const double vds = polarity * (vd - vs);
  const double VT0 = e.value[3], gama = e.value[5], fi = e.value[6];
  // A forward bulk bias counts as zero, so it never lowers the threshold. With fi = 1, vbs = -3,
  // gama = 0.5 and VT0 = 1, root is 2 and vt = 1 + 0.5·(2 - 1) = 1.5 V.
  const double root = std::sqrt(fi - std::fmin(vbs, 0.0));
  const double vt = VT0 + gama * (root - std::sqrt(fi));
  if (vgs <= vt) return MosRegion::kCutOff;
  // With vgs = 3 and vt = 1.5, vds = 1 gives triode and vds = 2 saturation; the boundary, vds =
  // 1.5, counts as triode.
  return vgs - vt >= vds ? MosRegion::kTriode : MosRegion::kSaturation;
}

// The operating point as a sweep of one point with no first column.
class OperatingPointAnalysis final : public SweepAnalysis {
 public:
  OperatingPointAnalysis(ResultTable& table, const std::string& tableName)
      : table_(table), tableName_(tableName) {}

  const std::string& TableName() const override { return tableName_; }
  TableWriter& Table() override { return table_.Writer(); }
  void Start(const RunContext& run) override {
    StartRun(run.circuit, run.engine, run.settings);
    // SolvePoint expects its caller to have reset these; with only one point, once per run is
    // enough.
    run.engine.IterationCount = 0;
    run.engine.RestartCount = 0;
    run.engine.FirstIteration = true;
  }
  void WriteHeader(const RunContext& run) override { table_.WriteHeader(run.circuit, ""); }
  long Points() const override { return 1; }
  RunAxis Axis() const override { return RunAxis::Time(); }
  double FinalValue() const override { return 0; }
  double RowValue() const override { return 0; }
  void StopPlace(char* buffer, std::size_t size) const override {
    std::snprintf(buffer, size, "t=0 (#0)");
  }
  PointStep Point(const RunContext& run, long) override {
    if (SolvePoint(run) != PointOutcome::kConverged) return PointStep::kFailed;
    RecordPointStatistics(run.engine);
    // The empty span matches the empty prefix given to WriteHeader; the row holds the unknowns
    // alone.
    table_.WriteRow(std::span<const double>{}, run.engine.Approximation,
                    run.circuit.variableCount);
    // Comes last because CurrentInto overwrites the nodal system.
    LogOperatingPoint(run);
    return PointStep::kRow;
  }

 private:
  ResultTable& table_;
  const std::string& tableName_;
};

}  // namespace

BipolarRegion BipolarRegionOf(double vbeForward, double vbcForward) {
  const bool be = vbeForward >= kConductingJunction;
  const bool bc = vbcForward >= kConductingJunction;
  if (be) return bc ? BipolarRegion::kSaturation : BipolarRegion::kActive;
  return bc ? BipolarRegion::kReverseActive : BipolarRegion::kCutOff;
}

const char* RegionName(BipolarRegion region) {
  switch (region) {
    case BipolarRegion::kActive: return "ativa";
    case BipolarRegion::kSaturation: return "saturação";
    case BipolarRegion::kCutOff: return "corte";
    default: return "ativa reversa";
  }
}

const char* RegionName(MosRegion region) {
  switch (region) {
    case MosRegion::kCutOff: return "corte";
    case MosRegion::kTriode: return "triodo";
    default: return "saturação";
  }
}

// Elements of other kinds log nothing.
void LogDeviceOperatingPoint(const RunContext& run, const Element& e) {
  MessageLog& log = run.log;
  switch (e.Kind()) {
    case 'D':
    case 'd':  // the ideal diode: its current is its extra unknown
      log.log_message("%s: I=%g A, V=%g V", e.name.c_str(), CurrentInto(run, e, e.a),
                      At(run, e.a) - At(run, e.b));
      return;
    case 'Q': {
      const double vbe = At(run, e.b) - At(run, e.c);
      const double vbc = At(run, e.b) - At(run, e.a);
      // Only the region uses the flipped signs; the logged Vbe and Vce keep their own, so a PNP
      // shows Vbe = -0.7 V yet counts as forward biased.
      const double polarity = e.y == 'N' ? 1 : -1;
      log.log_message("%s: Ic=%g A, Ib=%g A, Vbe=%g V, Vce=%g V, região: %s", e.name.c_str(),
                      CurrentInto(run, e, e.a), CurrentInto(run, e, e.b), vbe,
                      At(run, e.a) - At(run, e.c),
                      RegionName(BipolarRegionOf(polarity * vbe, polarity * vbc)));
      return;
    }
    case 'M':
      // Voltages are logged relative to terminal c as connected, while MosRegionOf may take c as
      // the drain; a negative Vds on an NMOS can therefore appear with a conducting region.
      log.log_message("%s: Id=%g A, Vgs=%g V, Vds=%g V, região: %s", e.name.c_str(),
                      CurrentInto(run, e, e.a), At(run, e.b) - At(run, e.c),
                      At(run, e.a) - At(run, e.c), RegionName(MosRegionOf(e, run)));
      return;
    default:
      return;
  }
}

void LogOperatingPoint(const RunContext& run) {
  const Circuit& circuit = run.circuit;
  run.log.log_message("Ponto de operação:");
  // Unknowns up to nodeCount are node voltages, the rest currents, which decides the unit.
  for (int k = 1; k <= circuit.variableCount; ++k)
    run.log.log_message("%s = %g %s", circuit.VariableTable[size_t(k)].c_str(),
                        run.engine.Approximation[size_t(k)], k <= circuit.nodeCount ? "V" : "A");
  for (const Element& e : circuit.Elements()) LogDeviceOperatingPoint(run, e);
}

RunOutcome RunOperatingPoint(const RunContext& run, const std::string& tableName) {
  // Checked before RunSweep, so a refused circuit starts no run.
  if (!CheckResistances(run.circuit, run.log)) return RunOutcome::kNotStarted;
  RunSettings settings = run.settings;
  settings.CBUIC = false;
  OperatingPointAnalysis analysis(run.engine.table, tableName);
  return RunSweep(run.With(settings), analysis);
}
