/*
 * Maps an element to its index in the stored voltages and bounds how far a junction, gate or drain
 * voltage moves per iteration. The step rules hold no state: the caller passes the old voltage and
 * stores the result. They raise the flag but never clear it, so one flag can serve several calls.
 */
#include "devices/junction_limiting.h"

#include <cassert>
#include <cmath>

int JunctionLimits::IndexOf(const Element& e) const {
  assert(first != nullptr);
  const long k = &e - first;
  // Index 0 is refused, so e must lie past the first entry of the table given to Reset.
  assert(k >= 1 && k <= kMaxElements);
  return int(k);
}

double CriticalVoltage(double Is, double VT) {
  return VT * std::log(VT / (std::sqrt(2.0) * Is));
}

double LimitJunctionStep(double v, double vold, double VT, double vcrit, bool* limited) {
  if (v > vcrit && std::fabs(v - vold) > 2 * VT) {
    if (vold > 0) {
      const double arg = 1 + (v - vold) / VT;
      // With VT 0.025 V, 0.6 V to 5 V gives 0.6 + 0.025·ln 177 ≈ 0.73 V; a fall leaves arg
      // negative, hence vcrit.
      v = arg > 0 ? vold + VT * std::log(arg) : vcrit;
    } else {
      v = VT * std::log(v / VT);
    }
    *limited = true;
  } else if (v < 0) {
    const double floor = vold > 0 ? -vold - 1 : 2 * vold - 1;  // volts
    if (v < floor) {
      v = floor;
      *limited = true;
    }
  }
  return v;
}

double LimitGateStep(double v, double vold, double vto, bool* limited) {
  const double stepHigh = std::fabs(2 * (vold - vto)) + 2;  // volts
  const double stepLow = stepHigh / 2 + 2;
  const double wellOn = vto + 3.5;
  const double delta = v - vold;
  double out = v;
  if (vold >= vto) {
    if (vold >= wellOn) {
      if (delta <= 0) {
        if (v >= wellOn) {
          if (-delta > stepLow) out = vold - stepLow;
        } else if (v < vto + 2) {
          out = vto + 2;
        }
      } else if (delta >= stepHigh) {
        out = vold + stepHigh;
      }
    } else if (delta <= 0) {
      if (v < vto - 0.5) out = vto - 0.5;
    } else if (v > vto + 4) {
      out = vto + 4;
    }
  } else if (delta <= 0) {
    if (-delta > stepHigh) out = vold - stepHigh;
  } else {
    const double justOn = vto + 0.5;
    if (v <= justOn) {
      if (delta > stepLow) out = vold + stepLow;
    } else {
      out = justOn;
    }
  }
  if (out != v) *limited = true;
  return out;
}

double LimitDrainStep(double v, double vold, bool* limited) {
  double out = v;
  if (vold >= 3.5) {
    if (v > vold) {
      // From 5 V the drain rises to 17 V at most.
      if (v > 3 * vold + 2) out = 3 * vold + 2;
    } else if (v < 2) {
      out = 2;
    }
  } else if (v > vold) {
    if (v > 4) out = 4;
  } else if (v < -0.5) {
    out = -0.5;
  }
  if (out != v) *limited = true;
  return out;
}
