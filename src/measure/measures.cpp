/*
 * Measures a sampled curve: its value at an x, a statistic over a band, or the x where it crosses
 * a level. Rows are joined by straight lines, and x may rise or fall. MeasureStatistic and
 * FindCrossing first check that there are rows and then cut the band to them, because the band
 * helpers read the first row without a check. Nothing is kept between calls; a failure returns
 * false with the reason as text for the user.
 */
#include "measure/measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Has to come before any call of WholeBand or ClampBand, which need at least one row.
bool CheckCurve(const CurveView& curve, std::string& reason) {
  if (curve.n == 0) {
    reason = "a tabela não tem linhas";
    return false;
  }
  return true;
}

// A band that reaches past the rows on either side is cut to them, as the peers do; one
// that misses them wholly (or runs backwards) cannot be measured. A line that gives one edge
// takes the other from the rows, so an edge alone past them is named by itself: FROM=6m on a
// run that ends at 5m lies outside it, whatever the end is.
bool ClampToRows(const CurveView& curve, Band& band, std::string& reason) {
  const Band whole = WholeBand(curve);
  const std::string run = " fica fora da análise, que vai de " + Number(whole.from) + " a " +
                          Number(whole.to);
  // Only a band in order is judged as a whole. On a run from 0 to 5m, FROM=6m with TO=8m is
  // reported here, while FROM=6m alone has its other edge at 5m, runs backwards and falls to the
  // next test.
  if (band.from <= band.to && (band.to < whole.from || band.from > whole.to)) {
    reason = "o intervalo de " + Number(band.from) + " a " + Number(band.to) + run;
    return false;
  }
  if (band.from > whole.to) {
    reason = "FROM=" + Number(band.from) + run;
    return false;
  }
  if (band.to < whole.from) {
    reason = "TO=" + Number(band.to) + run;
    return false;
  }
  // Left for edges that each fit the run but are swapped, such as FROM=4m with TO=2m on 0 to 5m.
  if (band.from > band.to) {
    reason = "FROM=" + Number(band.from) + " está depois de TO=" + Number(band.to);
    return false;
  }
  band = ClampBand(curve, band);
  return true;
}

// Two points on one x would divide by zero, so the later one is taken.
double Lerp(double x0, double y0, double x1, double y1, double x) {
  if (x1 == x0) return y1;
  return y0 + (y1 - y0) * ((x - x0) / (x1 - x0));
}

}  // namespace

// Does not notice a band that misses the rows: 6 to 8 on rows from 0 to 5 comes back as 6 to 5,
// from after to.
Band ClampBand(const CurveView& curve, Band band) {
  const Band whole = WholeBand(curve);
  return {std::max(band.from, whole.from), std::min(band.to, whole.to)};
}

// Looks at every row instead of the two ends, so the order of x does not matter.
Band WholeBand(const CurveView& curve) {
  Band band{curve.x[0], curve.x[0]};
  for (size_t i = 1; i < curve.n; ++i) {
    band.from = std::min(band.from, curve.x[i]);
    band.to = std::max(band.to, curve.x[i]);
  }
  return band;
}

// Takes the first match in row order, and never extends the curve past its rows.
bool ValueAt(const CurveView& curve, double x, double& result, std::string& reason) {
  if (!CheckCurve(curve, reason)) return false;
  for (size_t i = 0; i < curve.n; ++i) {
    if (curve.x[i] == x) {
      result = curve.y[i];
      return true;
    }
    if (i > 0) {
      const double x0 = curve.x[i - 1], x1 = curve.x[i];
      // Covers rising and falling x. The comparisons are strict because a row exactly on x is
      // caught by the equality test.
      if ((x0 < x && x < x1) || (x1 < x && x < x0)) {
        result = Lerp(x0, curve.y[i - 1], x1, curve.y[i], x);
        return true;
      }
    }
  }
  const Band whole = WholeBand(curve);
  reason = Number(x) + " está fora da análise, que vai de " + Number(whole.from) + " a " +
           Number(whole.to);
  return false;
}

bool MeasureStatistic(const CurveView& curve, Statistic statistic, Band band, double& result,
                      std::string& reason) {
  if (!CheckCurve(curve, reason) || !ClampToRows(curve, band, reason)) return false;
  double low = INFINITY, high = -INFINITY, area = 0, square = 0;
  bool any = false;
  auto see = [&](double y) {
    low = std::min(low, y);
    high = std::max(high, y);
    any = true;
  };
  // The band's ends, interpolated, and every row inside it.
  for (size_t i = 0; i < curve.n; ++i) {
    const double xi = curve.x[i], yi = curve.y[i];
    // A curve of a single row has no segments, so this is what gives it a minimum and a maximum.
    if (xi >= band.from && xi <= band.to) see(yi);
    if (i == 0) continue;
    const double x0 = curve.x[i - 1], y0 = curve.y[i - 1];
    // The part of this segment inside the band.
    const double lo = std::max(std::min(x0, xi), band.from);
    const double hi = std::min(std::max(x0, xi), band.to);
    // Equal ends go on: a segment touching the band at one point adds no area but its value still
    // counts for the extremes.
    if (lo > hi) continue;
    const double ya = Lerp(x0, y0, xi, yi, lo), yb = Lerp(x0, y0, xi, yi, hi);
    see(ya);
    see(yb);
    const double width = hi - lo;
    // Trapezoid rule: values 1 and 3 over a width of 2 add 4. The next line does the same with the
    // squares at the two ends and adds 10.
    area += width * (ya + yb) / 2;
    square += width * (ya * ya + yb * yb) / 2;
  }
  if (!any) {
    reason = "não há pontos no intervalo";
    return false;
  }
  // This is the band after the cut: asked for 0 to 10m on a run ending at 5m, the mean divides by
  // 5m.
  const double width = band.to - band.from;
  switch (statistic) {
    case Statistic::kMin: result = low; break;
    case Statistic::kMax: result = high; break;
    case Statistic::kPp: result = high - low; break;
    case Statistic::kInteg: result = area; break;
    case Statistic::kAvg:
      if (width > 0) {
        result = area / width;
      } else {
        // A band of one point has no width to divide by, so the mean is the value there; RMS takes
        // its magnitude below.
        return ValueAt(curve, band.from, result, reason);
      }
      break;
    case Statistic::kRms:
      if (width > 0) {
        result = std::sqrt(square / width);
      } else {
        if (!ValueAt(curve, band.from, result, reason)) return false;
        result = std::fabs(result);
      }
      break;
  }
  return true;
}

// Gives the condition as "RISE=2" or "CROSS=LAST" for the messages.
std::string ChoiceText(CrossingChoice choice) {
  const char* word = choice.edge == Edge::kRise ? "RISE" : choice.edge == Edge::kFall ? "FALL"
                                                                                     : "CROSS";
  return std::string(word) + "=" + (choice.last ? std::string("LAST") : std::to_string(choice.count));
}

bool FindCrossing(const CurveView& curve, double level, CrossingChoice choice, Band band,
                  const std::string& what, double& result, std::string& reason) {
  if (!CheckCurve(curve, reason) || !ClampToRows(curve, band, reason)) return false;
  int seen = 0;
  bool found = false;
  for (size_t i = 1; i < curve.n; ++i) {
    const double y0 = curve.y[i - 1], y1 = curve.y[i];
    // Strict on the side it leaves, inclusive on the side it reaches, so a row exactly on the
    // level counts once: 0, 1, 2 against level 1 rises in the first segment only. A curve that
    // starts on the level has not crossed it.
    const bool rise = y0 < level && y1 >= level;
    const bool fall = y0 > level && y1 <= level;
    if (!rise && !fall) continue;
    if ((choice.edge == Edge::kRise && !rise) || (choice.edge == Edge::kFall && !fall)) continue;
    // Lerp with the axes exchanged, solving for x: y from 1 at 2m to 3 at 4m meets level 2 at 3m.
    // The two y differ here, since a crossing was found.
    const double x = Lerp(y0, curve.x[i - 1], y1, curve.x[i], level);
    // Crossings outside the band are not counted, so RISE=1 means the first rise within it.
    if (x < band.from || x > band.to) continue;
    ++seen;
    // LAST overwrites the result at each match and so has to walk all the rows; a count stops at
    // its own.
    if (choice.last) {
      result = x;
      found = true;
    } else if (seen == choice.count) {
      result = x;
      return true;
    }
  }
  if (found) return true;
  char text[64];
  std::snprintf(text, sizeof text, "%g", level);
  // Tells no crossing at all from too few: RISE=3 with two rises in the band says it crosses only
  // 2 times.
  if (seen == 0)
    reason = what + " não cruza " + text + " (" + ChoiceText(choice) + ")";
  else
    reason = what + " cruza " + text + " só " + std::to_string(seen) + " vez(es) (" +
             ChoiceText(choice) + ")";
  return false;
}
