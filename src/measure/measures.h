#pragma once

// The measures over one curve: n points (x[i], y[i]), i = 0..n-1, joined by straight lines
// (the value between two rows is interpolated linearly). x runs in either direction (a DC
// sweep may go down); FROM/TO bounds are values of x. A band that reaches past the rows is cut
// to them (the statistics of FROM=1m TO=7m over a run to 5 ms are those of 1 ms to 5 ms);
// one that misses the rows wholly is an error. Every function returns false with a reason in Portuguese when it cannot measure.

#include <cstddef>
#include <string>

struct CurveView {
  const double* x = nullptr;
  const double* y = nullptr;
  size_t n = 0;
};

enum class Statistic { kMin, kMax, kPp, kAvg, kRms, kInteg };

// The band [from, to] of x (from <= to) over which a statistic or a crossing is looked for.
struct Band {
  double from = 0, to = 0;
};

// The whole range of x of the rows.
Band WholeBand(const CurveView& curve);
// The band cut to the rows' range (empty, from > to, when it misses them).
Band ClampBand(const CurveView& curve, Band band);

// MIN, MAX, PP over the curve inside the band (its interpolated ends included); AVG, RMS and
// INTEG by the trapezoidal rule over the rows inside, with the band's ends interpolated (RMS
// integrates the square of the values at the rows). AVG and RMS divide by the band's width;
// a band of width 0 gives the value at that x.
bool MeasureStatistic(const CurveView& curve, Statistic statistic, Band band, double& result,
                      std::string& reason);

// The value at x, interpolated between the two rows around it.
bool ValueAt(const CurveView& curve, double x, double& result, std::string& reason);

enum class Edge { kCross, kRise, kFall };

// Which crossing of a level: the count-th (from 1) of its kind, or the last one.
struct CrossingChoice {
  Edge edge = Edge::kCross;
  int count = 1;
  bool last = false;
};

// The x of the chosen crossing of y through level inside the band (a crossing before the
// band's start, or after its end, does not count). A rise is a segment from below the level
// to at or above it, a fall from above to at or below it. `what` names the curve in the
// reason ("v(2)").
bool FindCrossing(const CurveView& curve, double level, CrossingChoice choice, Band band,
                  const std::string& what, double& result, std::string& reason);

// Text of a crossing choice for messages: "RISE=2", "CROSS=LAST".
std::string ChoiceText(CrossingChoice choice);
