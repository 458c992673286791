/*
 * Checks the transform and the steps built on it, from raw Hartley bins to amplitudes, scales and
 * pixels. The fast transform is compared with a direct sum over random data. Further tests use
 * signals whose spectrum is known by hand: constants, ramps and sinusoids that fall exactly on a
 * bin. Segment tests fill a Curve whose rows count from 1, and AnalyseSegment then leaves
 * amplitudes in the shared buffer and returns whether the segment ran past the last row.
 */
#include "spectrum/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "plot/curve_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Direct Hartley sum of one bin; cas values from one table, accumulated in long double.
double DirectHartleyBin(const std::vector<double>& x, const std::vector<long double>& cas,
                        size_t k) {
  // The length must be a power of two, because the mask n - 1 takes the place of a modulo. The
  // index then runs through j * k mod n: for n = 8 and k = 3 it visits 0, 3, 6, 1, 4, 7, 2, 5.
  const size_t n = x.size();
  long double sum = 0;
  size_t idx = 0;
  for (size_t j = 0; j < n; ++j) {
    sum += x[j] * cas[idx];
    idx = (idx + k) & (n - 1);
  }
  return double(sum);
}

// The parameter is the transform length N.
class HartleyVsDirect : public ::testing::TestWithParam<int> {};

TEST_P(HartleyVsDirect, MatchesTheDefinitionWithinRounding) {
  const int n = GetParam();
  // Seeding with the length gives the same data on each run, so a failure can be repeated.
  std::mt19937 gen{unsigned(n)};
  std::uniform_real_distribution<double> dist(-1, 1);
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x) v = dist(gen);
  std::vector<long double> cas(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const long double a = 2.0L * kPi * (long double)i / (long double)n;
    cas[i] = cosl(a) + sinl(a);
  }
  std::vector<double> got = x;
  HartleyTransform(got, n);
  // Every bin up to 8192 points; above that the ends, the middle and 1000 random bins, to
  // keep the direct sums affordable.
  std::vector<size_t> bins;
  if (n <= 8192) {
    for (size_t k = 0; k < size_t(n); ++k) bins.push_back(k);
  } else {
    // A direct bin costs n terms. All bins of 8192 points take about 67 million, and 1006 bins of
    // 65536 points about as many, where the full set would take over 4 billion.
    bins = {0, 1, size_t(n / 2 - 1), size_t(n / 2), size_t(n / 2 + 1), size_t(n - 1)};
    std::uniform_int_distribution<size_t> pick(0, size_t(n - 1));
    for (int i = 0; i < 1000; ++i) bins.push_back(pick(gen));
  }
  double err = 0, norm = 0;
  for (size_t k : bins) {
    const double want = DirectHartleyBin(x, cas, k);
    // Errors are summed as squares and divided by the energy of the same bins, so one near-zero
    // bin cannot spoil the ratio. The limit grows with the number of stages: for N = 1024 it is
    // 4e-15.
    err += (got[k] - want) * (got[k] - want);
    norm += want * want;
  }
  EXPECT_LT(std::sqrt(err / norm), 4e-16 * std::log2(n)) << "N = " << n;
}

INSTANTIATE_TEST_SUITE_P(EveryPowerOfTwo, HartleyVsDirect,
                         ::testing::Values(4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096,
                                           8192, 16384, 32768, 65536));

TEST(RoundFftSize, RoundsUpToAPowerOfTwoWithinTheLimits) {
  struct Case {
    long requested;
    int size;
  };
  // The first entry names the type and the others take it from there. 257 goes up to 512, 65537
  // comes down to the upper limit, and zero or less gives 1.
  for (const Case c : {Case{256, 256}, {257, 512}, {65537, 65536}, {1, 1}, {0, 1}, {-5, 1},
                       {3, 4}, {1000, 1024}, {100000, 65536}})
    EXPECT_EQ(RoundFftSize(c.requested), c.size) << c.requested;
}

// #8: the spectral windows never run a transform below four points.
TEST(SpectralFftSize, RaisesOneAndTwoToFour) {
  // RoundFftSize alone would give 1 for both 0 and 1; the floor of 4 applies on top of its
  // rounding.
  EXPECT_EQ(SpectralFftSize(1), 4);
  EXPECT_EQ(SpectralFftSize(2), 4);
  EXPECT_EQ(SpectralFftSize(0), 4);
  EXPECT_EQ(SpectralFftSize(300), 512);
}

TEST(RealSpectrum, GivesTheCosineAndSineSums) {
  constexpr int n = 64;
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[size_t(i)] = 1.5 * std::cos(2 * kPi * 3 * i / n) + 0.5 * std::sin(2 * kPi * 7 * i / n) + 0.25;
  // The result shares one array: x[k] holds the cosine sum of bin k, x[n - k] its sine sum and
  // x[0] the plain sum. With n = 64 the cosine of amplitude 1.5 gives 1.5 * 32 = 48 at x[3], the
  // sine 0.5 * 32 = 16 at x[57], and the constant 0.25 * 64 = 16 at x[0].
  RealSpectrum(n, x);
  for (int k = 1; k < n / 2; ++k) {
    EXPECT_NEAR(x[size_t(k)], k == 3 ? 1.5 * n / 2 : 0.0, 1e-12) << k;
    EXPECT_NEAR(x[size_t(n - k)], k == 7 ? 0.5 * n / 2 : 0.0, 1e-12) << k;
  }
  EXPECT_NEAR(x[0], 0.25 * n, 1e-12);
}

class SegmentTest : public ::testing::Test {
 protected:
  void Fill(int rows, double (*y)(int i)) {
    curve->rowCount = rows;
    // Rows start at 1, but y receives the index from 0, so row 1 is sample 0 at time 0.
    for (int r = 1; r <= rows; ++r) {
      curve->xData[size_t(r)] = (r - 1) * 1e-4;
      curve->yData[size_t(r)] = y(r - 1);
    }
  }
  std::unique_ptr<Curve> curve = std::make_unique<Curve>();
  std::vector<double> buffer = std::vector<double>(kMaxFftSize);
};

TEST_F(SegmentTest, ConstantGivesItsValueAtBinZeroOnly) {
  Fill(256, [](int) { return 3.0; });
  EXPECT_FALSE(AnalyseSegment(*curve, 1, 256, WindowKind::kRectangular, 1, buffer));
  EXPECT_NEAR(buffer[0], 3, 1e-12);
  for (int k = 1; k < 128; ++k) EXPECT_NEAR(buffer[size_t(k)], 0, 1e-12) << k;
}

TEST_F(SegmentTest, CosineOnABinKeepsItsAmplitudeUnderEveryWindow) {
  Fill(256, [](int i) { return 2 * std::cos(2 * kPi * 5 * i / 256); });
  // Exact for the rectangular and raised-cosine windows; the triangle and the parabola
  // leak a little of the peak into their wider main lobe.
  struct Case {
    WindowKind kind;
    double tolerance;
    double neighbour;  // A[4] and A[6], when exact
  };
  // The raised cosine puts half the peak in the bins on both sides: 2 / 2 = 1. A neighbour of -1
  // means that those two bins have no exact value to check.
  for (const Case c : {Case{WindowKind::kRectangular, 1e-12, 0},
                       {WindowKind::kRaisedCosine, 1e-12, 1},
                       {WindowKind::kTriangular, 0.01, -1}, {WindowKind::kParabolic, 0.01, -1}}) {
    EXPECT_FALSE(AnalyseSegment(*curve, 1, 256, c.kind, ParabolicNorm(256), buffer));
    EXPECT_NEAR(buffer[5], 2, c.tolerance) << int(c.kind);
    for (int k = 0; k < 128; ++k) {
      if (k != 5) {
        EXPECT_LT(buffer[size_t(k)], buffer[5]) << int(c.kind) << " bin " << k;
      }
    }
    if (c.neighbour >= 0) {
      EXPECT_NEAR(buffer[4], c.neighbour, 1e-12) << int(c.kind);
      EXPECT_NEAR(buffer[6], c.neighbour, 1e-12) << int(c.kind);
    }
  }
}

TEST(ApplyWindow, EveryWindowHasMeanOneAndTheTriangleItsEnds) {
  constexpr int n = 256;
  for (WindowKind kind : {WindowKind::kRectangular, WindowKind::kTriangular,
                          WindowKind::kParabolic, WindowKind::kRaisedCosine}) {
    // Windowing a row of ones leaves the window itself. Its mean must be 1, or a constant signal
    // would change its value at bin 0.
    std::vector<double> x(n, 1.0);
    ApplyWindow(x, n, kind, ParabolicNorm(n));
    double sum = 0;
    for (double v : x) sum += v;
    EXPECT_NEAR(sum / n, 1, 1e-12) << int(kind);
    if (kind == WindowKind::kTriangular) {
      EXPECT_EQ(x[0], 0);
      EXPECT_EQ(x[n / 2], 2);
    }
  }
}

TEST_F(SegmentTest, SegmentPastTheEndIsPaddedWithZerosAndReported) {
  Fill(100, [](int i) { return 1.0 + i; });
  // Rectangular window, so the mean shows what was read: rows 91..100 hold 91..100.
  EXPECT_TRUE(AnalyseSegment(*curve, 91, 256, WindowKind::kRectangular, 1, buffer));
  // Ten rows with mean 95.5 sum to 955; spread over 256 points with zeros for the rest, bin 0 is
  // 955 / 256, about 3.73.
  EXPECT_NEAR(buffer[0], (91 + 100) * 10 / 2.0 / 256, 1e-12);
  EXPECT_FALSE(AnalyseSegment(*curve, 1, 64, WindowKind::kRectangular, 1, buffer));
  // Rows below 1 read 0 without being a truncation.
  EXPECT_FALSE(AnalyseSegment(*curve, -9, 16, WindowKind::kRectangular, 1, buffer));
  // The 16 points cover rows -9 to 6. Rows 1 to 6 sum to 21, so the mean is 21 / 16 = 1.3125.
  EXPECT_NEAR(buffer[0], (1 + 6) * 6 / 2.0 / 16, 1e-12);
}

TEST(SampleRate, IsTheReciprocalOfTheSecondTimeAndNeedsOne) {
  auto curve = std::make_unique<Curve>();
  curve->rowCount = 3;
  curve->xData[1] = 5;  // row 1 plays no part
  curve->xData[2] = 1e-4;
  EXPECT_TRUE(HasSampleRate(*curve));
  // The rate is 1 / x[2], not one over the difference from row 1; with x[1] = 5 a difference would
  // give a negative rate.
  EXPECT_NEAR(SampleRate(*curve), 1e4, 1e-8);
  curve->xData[2] = 0;
  EXPECT_FALSE(HasSampleRate(*curve));
  curve->xData[2] = 1e-4;
  curve->rowCount = 1;
  EXPECT_FALSE(HasSampleRate(*curve));
}

TEST(ScaleValue, ThreeScales) {
  EXPECT_EQ(ScaleValue(AmplitudeScale::kLinear, 4), 4);
  EXPECT_EQ(ScaleValue(AmplitudeScale::kSquareRoot, 4), 2);
  // The log scale adds 1e-15 before the natural logarithm, so zero amplitude has a finite value.
  // At 1 the shift is about 1e-15, within the tolerance of the next check.
  EXPECT_EQ(ScaleValue(AmplitudeScale::kLog, 0), std::log(1e-15));
  EXPECT_NEAR(ScaleValue(AmplitudeScale::kLog, 1), 0, 1e-14);
}

TEST(ClampToPixel, ClampsAndTruncatesTowardZero) {
  // The pixel is value * a + b held between the last two arguments. NaN goes to the upper one, and
  // a product that overflows to infinity to the limit on its side. 2.9 * 2 + 1 = 6.8 gives 6, and
  // -0.7 gives 0 where rounding down would give -1.
  EXPECT_EQ(ClampToPixel(std::nan(""), 1, 0, 3, 40), 40);
  EXPECT_EQ(ClampToPixel(1e300, 1e10, 0, 3, 40), 40);
  EXPECT_EQ(ClampToPixel(-1e300, 1e10, 0, 3, 40), 3);
  EXPECT_EQ(ClampToPixel(2.9, 2, 1, 0, 40), 6);
  EXPECT_EQ(ClampToPixel(-0.7, 1, 0, -5, 5), 0);
}

}  // namespace
