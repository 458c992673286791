#include "devices/sources.h"

#include <cmath>
#include <numbers>

namespace {

double SineValue(const Element& e, double t) {
  const double offset = e.value[0], amplitude = e.value[1], frequency = e.value[2];
  const double delay = e.value[3], attenuation = e.value[4], phase = e.value[5];
  const double cycles = e.value[6];
  constexpr double pi = std::numbers::pi;
  // The start phase is held until the delay, so the wave leaves it without a jump: offset 1,
  // amplitude 2 and phase 90 give 3 both here and at tau = 0.
  if (t < delay) return offset + amplitude * std::sin(pi * phase / 180.0);
  const double tau = t - delay;  // s since the delay
  if (tau * frequency >= cycles) return offset;
  return offset + amplitude * std::exp(-attenuation * tau) *
                      std::sin(2.0 * pi * (frequency * tau + phase / 360.0));
}

double PulseValue(const Element& e, double t, double h) {
  const double initial = e.value[0], pulsed = e.value[1], delay = e.value[2];
  const double riseTime = e.value[3], fallTime = e.value[4], timeOn = e.value[5];
  const double period = e.value[6], cycles = e.value[7];
  if (t < delay) return initial;
  double tau = t - delay;  // s since the delay, then since the start of the current period
  if (period > 0) {
    const double cycle = tau / period;
    if (cycle >= cycles) return initial;
    // Whole periods are removed: with period 10, tau 23 is cycle 2.3 and becomes 3.
    tau -= std::trunc(cycle) * period;
  }
  // A period of zero or less gives a single pulse; the cycle count plays no part then.
  const double rise = riseTime == 0.0 ? h : riseTime;
  if (tau <= rise) return initial + (pulsed - initial) * tau / rise;
  tau -= rise;
  if (tau <= timeOn) return pulsed;
  tau -= timeOn;
  const double fall = fallTime == 0.0 ? h : fallTime;
  if (tau > fall) return initial;
  // From 0 to 5 with rise 1, time on 3 and fall 2, a tau of 5 arrives here as 1 and gives 2.5.
  return pulsed + (initial - pulsed) * tau / fall;
}

double NoiseValue(Element& e, double t, int analysisIndex, Random& random) {
  double& lastDrawTime = e.value[1];
  double& level = e.value[2];
  if (analysisIndex == 0) {
    lastDrawTime = 0;
    level = 0;
    return 0;
  }
  // Iterations at one time point must see one level, or the right-hand side would move under the
  // solver.
  if (t != lastDrawTime) {
    const int r = random.Next();
    level = (double(r) / Random::kMax * 2.0 - 1.0) * e.value[0];
    lastDrawTime = t;
  }
  return level;
}

// Linear between the pairs; the first value before the first time, the last after the last.
// At a time that two pairs share (a step), the later pair's value.
double PiecewiseLinearValue(const Element& e, double t, std::span<const double> points) {
  const auto first = size_t(e.value[0]);
  const auto pairs = size_t(e.value[1]);
  if (pairs == 0 || 2 * (first + pairs) > points.size()) return 0;
  const double* p = points.data() + 2 * first;
  if (t < p[0]) return p[1];
  for (size_t i = 1; i < pairs; ++i) {
    const double t1 = p[2 * i];
    if (t < t1) {
      const double t0 = p[2 * i - 2], v0 = p[2 * i - 1], v1 = p[2 * i + 1];
      return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
    }
  }
  return p[2 * pairs - 1];
}

// v1 until td1, then towards v2 with tau1; from td2 back towards v1 with tau2.
double ExponentialValue(const Element& e, double t) {
  const double v1 = e.value[0], v2 = e.value[1], td1 = e.value[2], tau1 = e.value[3];
  const double td2 = e.value[4], tau2 = e.value[5];
  if (t < td1) return v1;
  double v = v1 + (v2 - v1) * (1 - std::exp(-(t - td1) / tau1));
  if (t >= td2) v += (v1 - v2) * (1 - std::exp(-(t - td2) / tau2));
  return v;
}

// vo + va·sin(2π·fc·t + mdi·sin(2π·fs·t)).
double FrequencyModulatedValue(const Element& e, double t) {
  const double vo = e.value[0], va = e.value[1], fc = e.value[2], mdi = e.value[3];
  const double fs = e.value[4];
  constexpr double pi = std::numbers::pi;
  return vo + va * std::sin(2 * pi * fc * t + mdi * std::sin(2 * pi * fs * t));
}

}  // namespace

double SourceValue(Element& e, double t, int analysisIndex, double h, Random& random,
                   std::span<const double> points) {
  switch (e.y) {
    case 'S': return SineValue(e, t);
    case 'P': return PulseValue(e, t, h);
    case 'N': return NoiseValue(e, t, analysisIndex, random);
    case 'W': return PiecewiseLinearValue(e, t, points);
    case 'E': return ExponentialValue(e, t);
    case 'F': return FrequencyModulatedValue(e, t);
    default: return e.value[0];  // 'D'
  }
}

void StampCurrentSource(Element& e, const StampContext& ctx) {
  double i = SourceValue(e, ctx.time, ctx.analysisIndex, ctx.h, ctx.random,
                         ctx.sourcePoints);  // A
  if (ctx.sourceScale != 1) i *= ctx.sourceScale;  // ramped up at the initial analysis
  StampCurrent(ctx.system, e.a, e.b, i);
}

void StampVoltageSource(Element& e, const StampContext& ctx) {
  double v = SourceValue(e, ctx.time, ctx.analysisIndex, ctx.h, ctx.random,
                         ctx.sourcePoints);  // V
  if (ctx.sourceScale != 1) v *= ctx.sourceScale;  // ramped up at the initial analysis
  NodalSystem& s = ctx.system;
  if (ctx.stampMatrix) {
    s.At(e.a, e.x) += 1;
    s.At(e.b, e.x) -= 1;
    s.At(e.x, e.a) += 1;
    s.At(e.x, e.b) -= 1;
  }
  s.Rhs(e.x) += v;
}
