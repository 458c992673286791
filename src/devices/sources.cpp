#include "devices/sources.h"

#include <cmath>
#include <numbers>

namespace {

double SineValue(const Element& e, double t) {
  const double offset = e.value[0], amplitude = e.value[1], frequency = e.value[2];
  const double delay = e.value[3], attenuation = e.value[4], phase = e.value[5];
  const double cycles = e.value[6];
  constexpr double pi = std::numbers::pi;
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
  if (t != lastDrawTime) {
    const int r = random.Next();
    level = (double(r) / Random::kMax * 2.0 - 1.0) * e.value[0];
    lastDrawTime = t;
  }
  return level;
}

}  // namespace

double SourceValue(Element& e, double t, int analysisIndex, double h, Random& random) {
  switch (e.y) {
    case 'S': return SineValue(e, t);
    case 'P': return PulseValue(e, t, h);
    case 'N': return NoiseValue(e, t, analysisIndex, random);
    default: return e.value[0];  // 'D'
  }
}

void StampCurrentSource(Element& e, const StampContext& ctx) {
  double i = SourceValue(e, ctx.time, ctx.analysisIndex, ctx.h, ctx.random);  // A
  if (ctx.sourceScale != 1) i *= ctx.sourceScale;  // ramped up at the initial analysis
  StampCurrent(ctx.system, e.a, e.b, i);
}

void StampVoltageSource(Element& e, const StampContext& ctx) {
  double v = SourceValue(e, ctx.time, ctx.analysisIndex, ctx.h, ctx.random);  // V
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
