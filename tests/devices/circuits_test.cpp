// Whole circuits with semiconductors and gates, run end to end and compared with
// expectations derived by hand from the device equations (solved here independently of the
// stamps, by bisection on the scalar equations).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/engine_fixture.h"

namespace {

constexpr double kIs = 3.7751345e-14;  // A, junction presets: 1 mA at 0.6 V
constexpr double kVT = 0.025;          // V

// Root of a function that changes sign on [lo, hi].
double Bisect(const std::function<double(double)>& f, double lo, double hi) {
  const bool rising = f(hi) > f(lo);
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    ((f(mid) > 0) == rising ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

double Junction(double v) { return kIs * (std::exp(v / kVT) - 1); }

int Column(const EngineFixture& f, const char* name) { return f.Var(name); }  // time is 0

}  // namespace

// Half-wave rectifier: 10 V, 50 Hz through D1 into 1 kΩ. At every row the diode drop must be
// the one that carries the load current, v_in − v_out = VT·ln(v_out/(R·Is) + 1).
// Tolerance: the table holds 6 significant digits (±5e-6 V on each of the two voltages) and
// the iteration stops within 1e-6 of relative change, so 3e-5 V covers the drop; a wrong
// Is, VT or sign moves it by millivolts.
TEST(WholeCircuit, HalfWaveRectifierDropMatchesTheDiodeEquation) {
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'S', {0, 10, 50, 0, 0, 0, 10});
  f.Add("D1", {"1", "2"}, {kIs, kVT});
  f.Add("R1", {"2", "0"}, {1000});
  ASSERT_TRUE(f.Finish());
  f.SetTiming(20e-3, 1e-4, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  const auto rows = f.TableRows();
  ASSERT_EQ(rows.size(), 201u);
  const int in = Column(f, "1"), out = Column(f, "2");
  double peakOut = 0;
  for (const auto& row : rows) {
    const double vin = row[in], vout = row[out];
    if (vin > 1) {
      const double drop = Bisect([&](double v) { return Junction(v) - (vin - v) / 1000; }, 0, vin);
      EXPECT_NEAR(vin - vout, drop, 3e-5) << "t=" << row[0];
    } else if (vin < 0) {
      EXPECT_NEAR(vout, -kIs * 1000, 1e-9) << "t=" << row[0];  // blocking: −Is through R
    }
    peakOut = std::max(peakOut, vout);
  }
  // At the peak (t = 5 ms) about 9.34 mA flow and the drop is about 0.656 V.
  EXPECT_NEAR(peakOut, 10 - 0.656, 1e-3);
}

// Common-emitter stage: VCC 10 V, RC 1 kΩ, base fed from 5 V through 1 MΩ, emitter at ground.
// The quiescent point solves the base and collector current laws with the Ebers-Moll
// currents (Early term included, v_ce > 0). Tolerance 1e-4 relative on the collector
// current: the collector voltage is tabled to 6 digits and converged to 1e-6.
TEST(WholeCircuit, CommonEmitterQuiescentCollectorCurrentFromEbersMoll) {
  const double VCC = 10, RC = 1000, VBB = 5, RB = 1e6, alfa = 0.99, alfar = 0.5, VA = 100;
  auto collector = [&](double vbe, double vc) {
    return (alfa * Junction(vbe) - Junction(vbe - vc)) * (1 + vc / VA);
  };
  auto base = [&](double vbe, double vc) {
    return (1 - alfa) * Junction(vbe) + (1 - alfar) * Junction(vbe - vc);
  };
  auto vcOf = [&](double vbe) {
    return Bisect([&](double vc) { return (VCC - vc) / RC - collector(vbe, vc); }, 0, VCC);
  };
  const double vbe = Bisect([&](double v) { return (VBB - v) / RB - base(v, vcOf(v)); }, 0.3, 0.8);
  const double icExpected = collector(vbe, vcOf(vbe));
  ASSERT_GT(vcOf(vbe), 1.0);  // forward active, as the stage is meant to be

  EngineFixture f;
  f.AddSource("VCC", "vcc", "0", 'D', {VCC});
  f.AddSource("VBB", "vbb", "0", 'D', {VBB});
  f.Add("RC", {"vcc", "c"}, {RC});
  f.Add("RB", {"vbb", "b"}, {RB});
  Element& q = f.Add("Q1", {"c", "b", "0"}, {alfa, alfar, kIs, kVT, kIs, kVT, VA});
  q.y = 'N';
  ASSERT_TRUE(f.Finish());
  f.SetTiming(1e-3, 1e-4, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  const auto rows = f.TableRows();
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const double ic = (VCC - row[Column(f, "c")]) / RC;
    EXPECT_NEAR(ic, icExpected, 1e-4 * icExpected) << "t=" << row[0];
  }
}

// CMOS inverter, VDD 5 V, NMOS β four times the PMOS β, bulks at their sources. The input
// ramps from 0 to 5 V; the switching threshold VM, where v_out = v_in, solves
// βn·(VM − 1)²·(1 + λ·VM) = βp·(5 − VM − 1)²·(1 + λ·(5 − VM)) (both saturated). The crossing
// found in the table is bracketed by two rows 1 mV of input apart, so the tolerance is 1 mV
// (a wrong β, threshold or λ moves VM by tens of millivolts).
TEST(WholeCircuit, CmosInverterSwitchesAtTheSquareLawThreshold) {
  const double VDD = 5, lambda = 0.01, betaP = 1e-4, betaN = 4e-4;
  const double vm = Bisect(
      [&](double v) {
        return betaN * (v - 1) * (v - 1) * (1 + lambda * v) -
               betaP * (VDD - v - 1) * (VDD - v - 1) * (1 + lambda * (VDD - v));
      },
      1.0, VDD - 1.0);

  EngineFixture f;
  f.AddSource("VDD", "vdd", "0", 'D', {VDD});
  f.AddSource("VIN", "in", "0", 'P', {0, VDD, 0, 5e-3, 0, 1, 0, 1});
  // L, W, K, VT0, Lambda, Gama, Fi, Ld: β = K·W/L.
  Element& mn = f.Add("M1", {"out", "in", "0", "0"}, {1e-6, 4e-6, 1e-4, 1, lambda, 0.3, 0.6, 1e-7});
  mn.y = 'N';
  Element& mp = f.Add("M2", {"out", "in", "vdd", "vdd"}, {1e-6, 1e-6, 1e-4, 1, lambda, 0.3, 0.6, 1e-7});
  mp.y = 'P';
  ASSERT_TRUE(f.Finish());
  f.SetTiming(5e-3, 1e-6, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  const auto rows = f.TableRows();
  const int in = Column(f, "in"), out = Column(f, "out");
  EXPECT_NEAR(rows.front()[out], VDD, 1e-6);
  EXPECT_NEAR(rows.back()[out], 0, 1e-6);
  double crossing = -1;
  for (size_t i = 1; i < rows.size() && crossing < 0; ++i) {
    const double d0 = rows[i - 1][out] - rows[i - 1][in], d1 = rows[i][out] - rows[i][in];
    if (d0 > 0 && d1 <= 0)
      crossing = rows[i - 1][in] + (rows[i][in] - rows[i - 1][in]) * d0 / (d0 - d1);
  }
  EXPECT_NEAR(crossing, vm, 1e-3);
}

// A ring of two inverters and a NAND (one input tied high), each output R = 1 kΩ driving the
// next input's 1 nF. With a steep gain every stage switches when its input crosses V/2 and
// its output then charges the next capacitor exponentially. In the steady oscillation each
// node moves for three stage delays d before reversing, so a node leaves from a distance
// (1 − s)·V from its target and reverses at s·V from it with s = (1 − s)·e^(−3d/RC) and
// (1 − s)·e^(−d/RC) = 1/2: 1 − s = φ/2 (φ the golden ratio), d = RC·ln φ, period 6·RC·ln φ.
// Tolerance 0.1%: the gain of 1000 leaves a linear band of V/A = 5 mV, crossed in about 2 ns
// (0.4% of a delay) and symmetric about V/2, so it shifts the switching instants only to
// second order; the crossings are interpolated between rows 1/200 of RC apart on a curve
// that hardly bends over one row.
TEST(WholeCircuit, RingOfGatesOscillatesAtSixStageDelays) {
  const double V = 5, R = 1000, C = 1e-9, A = 1000;
  EngineFixture f;
  f.settings.CBUIC = true;
  f.settings.RGmetodo = kTrapezoidal;
  f.AddSource("VH", "h", "0", 'D', {V});
  f.Add(">1", {"n1", "n2"}, {V, R, C, A});
  f.Add(">2", {"n2", "n3"}, {V, R, C, A});
  f.Add("(3", {"n3", "h", "n1"}, {V, R, C, A});
  f.Add("C1", {"n1", "0"}, {C, 0});
  f.Add("C2", {"n2", "0"}, {C, 0});
  f.Add("C3", {"n3", "0"}, {C, 0});
  ASSERT_TRUE(f.Finish());
  // Internal step 0.5 ns: within one Newton iteration a stage in its linear region passes
  // A·h/(RC) = 0.5 of a change at its input on to the next capacitor, so the iteration
  // around the ring contracts; with steps of RC/100 it cycles between the gate regions.
  f.SetTiming(30e-6, 5e-9, 10);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded) << [&] {
    std::string all;
    for (const auto& l : f.log.Lines()) all += l + "\n";
    return all;
  }();
  const auto rows = f.TableRows();
  const int n1 = Column(f, "n1");
  std::vector<double> rising;  // times at which n1 crosses V/2 upwards
  for (size_t i = 1; i < rows.size(); ++i) {
    const double a = rows[i - 1][n1] - V / 2, b = rows[i][n1] - V / 2;
    if (a < 0 && b >= 0) rising.push_back(rows[i - 1][0] + (rows[i][0] - rows[i - 1][0]) * a / (a - b));
  }
  ASSERT_GE(rising.size(), 5u);
  const double period = (rising.back() - rising[rising.size() - 3]) / 2;  // settled cycles
  const double expected = 6 * R * C * std::log((1 + std::sqrt(5.0)) / 2);
  EXPECT_NEAR(period, expected, 1e-3 * expected);
}

// A piecewise-linear negative resistance on a load line: from the start of 0.1 V Newton
// cycles between the first two segments, whose solutions each fall in the other's range;
// the only solution, on the third segment, is reached by gmin stepping.
TEST(WholeCircuit, GminSteppingFindsTheOperatingPointNewtonCyclesAround) {
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'D', {4});
  f.Add("R1", {"1", "2"}, {250});
  f.Add("N1", {"2", "0"}, {0, 0, 1, 0.01, 2, 0.002, 3, 0.012});
  ASSERT_TRUE(f.Finish());
  f.SetTiming(1e-3, 1e-3, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  EXPECT_EQ(f.engine->stats.GminUses, 1);
  EXPECT_EQ(f.engine->stats.LastGminIndex, 0);
  // Third segment j = 0.01·u − 0.018 meets the load line j = (4 − u)/250 at u = 17/7.
  const auto rows = f.TableRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[1][Column(f, "2")], 17.0 / 7, 1e-5);
}
