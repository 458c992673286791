#include "plot/curve_pieces.h"

#include <gtest/gtest.h>

#include <vector>

#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/plot_fixture.h"
#include "support/recording_canvas.h"

namespace {

std::vector<int> Starts(int xColumn, const std::vector<double>& xs) {
  Curve curve;
  curve.xColumn = xColumn;
  CurvePieces pieces(curve);
  std::vector<int> starts;
  for (size_t j = 0; j < xs.size(); ++j)
    if (pieces.StartsAnew(xs[j])) starts.push_back(int(j));
  return starts;
}

TEST(CurvePieces, AFirstColumnThatTurnsBackStartsANewPieceThere) {
  // Three blocks of a family: 0 1 2, 0 1 2, 0 1 2.
  EXPECT_EQ(Starts(1, {0, 1, 2, 0, 1, 2, 0, 1, 2}), (std::vector<int>{3, 6}));
  // A falling sweep, repeated values, a block of one point.
  EXPECT_EQ(Starts(1, {5, 4, 3, 5, 4, 3}), (std::vector<int>{3}));
  EXPECT_EQ(Starts(1, {0, 0, 1, 1, 2}), (std::vector<int>{}));
  EXPECT_EQ(Starts(1, {0, 1, 7, 0, 1}), (std::vector<int>{3}));
  // Time never turns back, and a curve of two other columns is never cut, however it runs.
  EXPECT_EQ(Starts(1, {0, 1e-3, 2e-3, 3e-3}), (std::vector<int>{}));
  EXPECT_EQ(Starts(3, {0, 1, 2, 0, 1, 2}), (std::vector<int>{}));
}

class FamilyGraph : public PlotFixture {};

TEST_F(FamilyGraph, EachBlockOfAFamilyIsItsOwnPolyline) {
  // A DC family table: V1 the inner sweep, V2 the outer one, node 1 = V1 + V2.
  const std::string table = Write("fam.dc.tab",
                                  "V1 V2 1 \n"
                                  "0 0 0\n1 0 1\n2 0 2\n"
                                  "0 1 1\n1 1 2\n2 1 3\n");
  List({table + " V1 1"});
  plot->CBnomes.SetChecked(true);
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  ASSERT_EQ(CurveAt(1).xColumn, 1);
  RecordingCanvas canvas(1085, 528);
  PaintGraph(*plot, canvas);
  const auto runs = canvas.Of(CanvasCall::kPolyline);
  ASSERT_EQ(runs.size(), 2u);  // no line back from (2, 2) to (0, 1)
  EXPECT_EQ(runs[0]->points.size(), 3u);
  EXPECT_EQ(runs[1]->points.size(), 3u);
  // The same rows against another column are one piece.
  List({table + " 1 V2"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  RecordingCanvas other(1085, 528);
  PaintGraph(*plot, other);
  EXPECT_EQ(other.Of(CanvasCall::kPolyline).size(), 1u);
}

}  // namespace
