/*
 * Checks the absolute stability regions of integration methods, from the name a user types to the
 * painted picture. Method and Poly turn a name into a method choice and then into its polynomials
 * rho and sigma, on which the numerical tests work. Boundary points and stable sides are compared
 * with values known from theory. The later tests cover name parsing, what is drawn on a recording
 * canvas, and the mapping between pixels and the complex plane.
 */
#include "tools/stability_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "../support/recording_canvas.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A name that does not parse is recorded as a failure, but the helper still returns. EXPECT is
// needed because gtest's fatal ASSERT cannot be used in a function that returns a value.
MethodChoice Method(const char* name) {
  MethodChoice m;
  EXPECT_TRUE(ParseMethodName(name, m)) << name;
  return m;
}

CharacteristicPolynomials Poly(const char* name) { return MethodPolynomials(Method(name)); }

TEST(StabilityRegion, KnownBoundaryPoints) {
  // θ = π: the far crossing of the real axis; θ = 0: the origin for every consistent method.
  struct Case {
    const char* method;
    double atPi;
  };
  // The locus is rho(ζ)/sigma(ζ) with ζ = e^(iθ), so θ = π means ζ = -1. GEAR2 gives (1 + 4/3 +
  // 1/3)/(2/3) = 4. TRAP is not listed because its sigma is zero there.
  const Case cases[] = {{"FE", -2}, {"BE", 2}, {"GEAR1", 2}, {"ADMO1", 2},
                        {"GEAR2", 4}, {"GEAR3", 20.0 / 3}, {"ADMO3", -6}, {"ADMO4", -3}};
  for (const Case& c : cases) {
    const CharacteristicPolynomials p = Poly(c.method);
    EXPECT_NEAR(std::abs(BoundaryLocus(p, 0)), 0, 1e-12) << c.method;
    EXPECT_NEAR(BoundaryLocus(p, kPi).real(), c.atPi, 1e-9) << c.method;
    EXPECT_NEAR(BoundaryLocus(p, kPi).imag(), 0, 1e-9) << c.method;
  }
  // FE and BE: unit circles about −1 and +1; TRAP: the imaginary axis.
  for (double theta = 0.1; theta < 2 * kPi; theta += 0.37) {
    EXPECT_NEAR(std::abs(BoundaryLocus(Poly("FE"), theta) + 1.0), 1, 1e-12);
    EXPECT_NEAR(std::abs(BoundaryLocus(Poly("BE"), theta) - 1.0), 1, 1e-12);
    EXPECT_NEAR(BoundaryLocus(Poly("TRAP"), theta).real(), 0, 1e-12);
    EXPECT_NEAR(BoundaryLocus(Poly("ADMO2"), theta).real(), 0, 1e-12);
  }
}

TEST(StabilityRegion, StableSideOfEachBoundary) {
  struct Case {
    const char* method;
    Complex z;
    bool stable;
  };
  // Pairs of points straddle the real crossings of the previous test. FE multiplies by 1 + z each
  // step: -1.05 at z = -2.05 grows, -0.95 at z = -1.95 decays. BE divides by 1 - z, so its stable
  // side is outside the circle.
  const Case cases[] = {
      {"FE", {-1, 0}, true},      {"FE", {-2.05, 0}, false},   {"FE", {-1.95, 0}, true},
      {"FE", {0, 0.5}, false},    {"BE", {2.05, 0}, true},     {"BE", {1.95, 0}, false},
      {"BE", {-100, 0}, true},    {"BE", {0, 5}, true},        {"TRAP", {-0.01, 50}, true},
      {"TRAP", {0.01, 0}, false}, {"TRAP", {-1e6, 0}, true},   {"GEAR2", {3.9, 0}, false},
      {"GEAR2", {4.1, 0}, true},  {"GEAR2", {-1e4, 1e4}, true}, {"GEAR3", {6.6, 0}, false},
      {"GEAR3", {6.7, 0}, true},  {"GEAR3", {-1e3, 0}, true},  {"ADMO3", {-5.9, 0}, true},
      {"ADMO3", {-6.1, 0}, false}, {"ADMO5", {-1, 0}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AbsolutelyStable(Poly(c.method), c.z), c.stable) << c.method << " " << c.z;
}

TEST(StabilityRegion, ZeroStabilityEndsAfterGearSix) {
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(ZeroStable(MethodPolynomials({kGear, k})), k <= 6) << "GEAR" << k;
  // Adams-Moulton methods have rho with one root at 1 and the others at 0, so the order does not
  // affect zero-stability.
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(ZeroStable(MethodPolynomials({kAdamsMoulton, k})));
  EXPECT_TRUE(ZeroStable(Poly("FE")));
  EXPECT_TRUE(ZeroStable(Poly("TRAP")));
}

TEST(StabilityRegion, AdamsMoultonCoefficientsAreTheEnginesTable) {
  // x(n+1) = x(n) + h·(251·x′(n+1) + 646·x′(n) − 264·x′(n−1) + 106·x′(n−2) − 19·x′(n−3))/720
  const CharacteristicPolynomials p = Poly("ADMO5");
  const double expected[] = {-19, 106, -264, 646, 251};
  // The index is the power of ζ, oldest value first: sigma[1] belongs to x′(n−3) and sigma[5] to
  // x′(n+1). In the same order rho[5] = 1 and rho[4] = -1 stand for x(n+1) - x(n).
  for (int j = 1; j <= 5; ++j) EXPECT_NEAR(p.sigma[size_t(j)] * 720, expected[j - 1], 1e-9);
  EXPECT_EQ(p.rho[5], 1);
  EXPECT_EQ(p.rho[4], -1);
}

TEST(StabilityRegion, MethodNames) {
  const char* good[] = {"BE", "fe", "Trap", "GEAR1", "gear8", "ADMO1", "ADMO5"};
  for (const char* g : good) {
    MethodChoice m;
    ASSERT_TRUE(ParseMethodName(g, m)) << g;
    MethodChoice again;
    // Parsing the printed name must give the same choice, whatever letter case was typed.
    ASSERT_TRUE(ParseMethodName(MethodName(m), again));
    EXPECT_EQ(m, again);
  }
  // Orders just outside 1 to 8 for GEAR and 1 to 5 for ADMO are refused, as are a missing order
  // and names that are too long or too short.
  for (const char* bad : {"", "GEAR", "GEAR0", "GEAR9", "ADMO6", "ADMO0", "TRAPEZ", "B"}) {
    MethodChoice m;
    EXPECT_FALSE(ParseMethodName(bad, m)) << bad;
  }
  std::vector<MethodChoice> list;
  std::string bad;
  EXPECT_TRUE(ParseMethodList("GEAR1,GEAR2 gear3", list, bad));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_FALSE(ParseMethodList("GEAR1,GEAR9", list, bad));
  EXPECT_EQ(bad, "GEAR9");
  // A list holding only separators names no method and is refused like a wrong name.
  EXPECT_FALSE(ParseMethodList(" , ", list, bad));
}

TEST(StabilityRegion, PictureShadesOnlyZeroStableMethods) {
  const auto fills = [](const RecordingCanvas& canvas) {
    return int(canvas.Of(CanvasCall::kFillRect).size());
  };
  const auto says = [](const RecordingCanvas& canvas, const std::string& part) {
    for (const std::string& text : canvas.Texts())
      if (text.find(part) != std::string::npos) return true;
    return false;
  };
  StabilityPicture picture;
  picture.methods = {Method("GEAR7"), Method("GEAR8")};
  // The view is fitted from the methods, so it has to be set again after they change and before
  // painting.
  picture.view = FitStabilityView(picture, 400, 300);
  RecordingCanvas empty(400, 300);
  PaintStabilityRegions(empty, picture);
  EXPECT_EQ(fills(empty), 1);  // the background only
  EXPECT_TRUE(says(empty, "GEAR7: não é zero-estável, região de estabilidade vazia"));
  EXPECT_TRUE(says(empty, "GEAR8: não é zero-estável"));

  picture.methods = {Method("GEAR2")};
  picture.view = FitStabilityView(picture, 400, 300);
  RecordingCanvas shaded(400, 300);
  PaintStabilityRegions(shaded, picture);
  // Shading is drawn as many small filled rectangles, so the count separates it from the single
  // background fill.
  EXPECT_GT(fills(shaded), 100);
  EXPECT_TRUE(says(shaded, "sombreado: lado estável"));
  // The view holds the far crossing at 4.
  EXPECT_GT(picture.view.reMax, 4);
  EXPECT_LT(picture.view.reMin, 0);
}

TEST(StabilityRegion, FrameMapsBothWays) {
  const StabilityFrame f = MakeStabilityFrame({-4, 4, -3, 3}, 500, 400);
  for (const Complex z : {Complex(0, 0), Complex(-2, 1.5), Complex(3.5, -2.5)}) {
    const Point p = f.ToPixel(z);
    const Complex back = f.ToPlane(p.x, p.y);
    // The plane is 8 units wide on at most 500 pixels, so a pixel covers at least 0.016; the
    // tolerance leaves room for rounding to a pixel.
    EXPECT_NEAR(back.real(), z.real(), 0.03);
    EXPECT_NEAR(back.imag(), z.imag(), 0.03);
  }
  StabilityPicture picture;
  picture.methods = {Method("FE"), Method("GEAR7")};
  // At z = -1 the FE factor 1 + z is 0, well inside its circle. GEAR7 is reported as not
  // zero-stable at the same point.
  const std::string text = StabilityReadout(picture, {-1, 0});
  EXPECT_NE(text.find("FE: estável"), std::string::npos) << text;
  EXPECT_NE(text.find("GEAR7: não é zero-estável"), std::string::npos) << text;
}

}  // namespace
