/*
 * Computes where integration methods are absolutely stable in the hλ plane and paints the result.
 * A method name becomes a MethodChoice, and MethodPolynomials solves a small linear system, where
 * one is needed, to get its ρ and σ. Those two polynomials feed the boundary locus, the
 * zero-stability test and the point-by-point stability test. FitStabilityView chooses the part of
 * the plane to show, StabilityFrame maps it to pixels and back, and PaintStabilityRegions draws
 * with both. Nothing is kept between calls, so each fit, paint or read-out derives the polynomials
 * again.
 */
#include "tools/stability_region.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "foundation/message_log.h"
#include "tools/gear_calculator.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Coefficients of a polynomial, highest degree last.
using Coefficients = std::array<Complex, kMaxPolynomialDegree + 2>;

// Schur-Cohn: all roots of Σ a[j]·ζ^j (j = 0..n) strictly inside the unit circle. With
// |a0| < |an| the polynomial (conj(an)·p − a0·p*)/ζ of degree n − 1 has as many roots inside
// as p has less one (Rouché on the circle, where |p| = |p*|); otherwise the product of the
// roots is at least 1 in modulus, or the degree has dropped (a root at infinity).
bool RootsInside(Coefficients a, int n) {
  double scale = 0;
  for (int j = 0; j <= n; ++j) scale = std::max(scale, std::abs(a[size_t(j)]));
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  while (n > 0) {
    const Complex an = a[size_t(n)], a0 = a[0];
    // The margins make a root on the circle itself count as outside despite rounding, and the
    // negated comparison also refuses NaN. For BE at z = -1 the polynomial is 2ζ - 1: 2 > 1
    // passes, and its root 0.5 is inside. At z = 0 it is ζ - 1: 1 is not greater than 1, so the
    // answer is false.
    if (!(std::abs(an) > std::abs(a0) * (1 + 1e-12) + 1e-14 * scale)) return false;
    Coefficients b{};
    // Starts at j = 1 because the constant term, conj(an)·a0 - a0·conj(an), cancels; shifting down
    // by one is the division by ζ.
    for (int j = 1; j <= n; ++j)
      b[size_t(j - 1)] = std::conj(an) * a[size_t(j)] - a0 * std::conj(a[size_t(n - j)]);
    a = b;
    --n;
    scale = 0;
    for (int j = 0; j <= n; ++j) scale = std::max(scale, std::abs(a[size_t(j)]));
    if (!(scale > 0)) return false;
    // Each reduction multiplies coefficients together, so without rescaling their size would
    // roughly square from round to round. A common factor does not move the roots.
    for (int j = 0; j <= n; ++j) a[size_t(j)] /= scale;
    scale = 1;
  }
  return true;
}

Complex Evaluate(const std::array<double, kMaxPolynomialDegree + 1>& c, int degree, Complex z) {
  Complex sum = 0;
  // Horner's scheme, from the highest power down.
  for (int j = degree; j >= 0; --j) sum = sum * z + c[size_t(j)];
  return sum;
}

// Colours of the boundaries, one per method in the order given.
constexpr Color kRegionColors[] = {0x0000C0, 0xC00000, 0x008000, 0xA000A0, 0x008080, 0xC06000,
                                   0x404040, 0x6060FF, 0xFF4040, 0x40A040, 0xC040C0, 0x40A0A0,
                                   0xA08000, 0x000000};

// A grid step of 1, 2 or 5 times a power of ten, at least `least`.
double NiceStep(double least) {
  // Takes the power of ten at or below the request and tries its multiples: 0.46 gives p = 0.1 and
  // returns 0.5, while 0.7 passes over 0.5 and returns 1.
  const double p = std::pow(10.0, std::floor(std::log10(least)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= least) return m * p;
  return 10 * p;
}

std::string FormatNumber(double v) {
  char text[32];
  // Ticks are found by repeated addition, so the one at zero can come out as a tiny remainder; it
  // is printed as 0.
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return text;
}

std::string FormatComplex(Complex z) {
  char text[64];
  // The sign of the imaginary part is written apart from its magnitude, giving "-1.2 - 0.5i" and
  // not "-1.2 + -0.5i".
  std::snprintf(text, sizeof text, "%.4g %c %.4gi", z.real(), z.imag() < 0 ? '-' : '+',
                std::fabs(z.imag()));
  return text;
}

constexpr int kMarginLeft = 48, kMarginRight = 12, kMarginTop = 12, kMarginBottom = 28;
constexpr int kShadeCell = 3;  // pixels per side of a shaded cell

}  // namespace

bool ParseMethodName(const std::string& word, MethodChoice& choice) {
  std::string w;
  // toupper is undefined for negative values, which a plain char can hold for accented letters.
  for (const char c : word) w += char(std::toupper(static_cast<unsigned char>(c)));
  if (w == "BE") return choice = {kBackwardEuler, 1}, true;
  if (w == "FE") return choice = {kForwardEuler, 1}, true;
  if (w == "TRAP") return choice = {kTrapezoidal, 2}, true;
  const bool gear = w.size() == 5 && w.starts_with("GEAR");
  const bool admo = w.size() == 5 && w.starts_with("ADMO");
  if (!gear && !admo) return false;
  // The length test guarantees exactly one character here. One that is not a digit falls outside
  // the range below and is refused, with choice left untouched: "gear3" gives order 3, "GEAR9"
  // fails.
  const int order = w[4] - '0';
  if (order < 1 || order > (gear ? 8 : 5)) return false;
  choice = {gear ? kGear : kAdamsMoulton, order};
  return true;
}

std::string MethodName(const MethodChoice& choice) {
  switch (choice.method) {
    case kBackwardEuler: return "BE";
    case kForwardEuler: return "FE";
    case kTrapezoidal: return "TRAP";
    case kGear: return "GEAR" + std::to_string(choice.order);
    default: return "ADMO" + std::to_string(choice.order);
  }
}

int NominalOrder(const MethodChoice& choice) {
  if (choice.method == kTrapezoidal) return 2;
  if (choice.method == kGear || choice.method == kAdamsMoulton) return choice.order;
  return 1;
}

void BuildAdamsMoultonSystem(GearWorkspace& work, int order) {
  const int n = order;
  work.n = n;
  for (int i = 1; i <= n; ++i) {    // row i: the power m = i
    for (int j = 1; j <= n; ++j) {  // column j: b(j−1), the derivative at t = (2 − j)·h
      // Differentiating t^i gives i·t^(i-1). For order 2 the rows are 1, 1 | 1 and 2, 0 | 1, whose
      // solution b(0) = b(1) = 1/2 is the trapezoidal rule.
      work.system[size_t(i)][size_t(j)] = i * std::pow(double(2 - j), double(i - 1));
    }
    work.system[size_t(i)][size_t(n + 1)] = 1;  // ((t(n+1) − t(n))/h)^m
  }
  if (n >= 2) work.system[1][2] = 1;  // 0^0 for the derivative at t(n)
}

CharacteristicPolynomials MethodPolynomials(const MethodChoice& choice) {
  CharacteristicPolynomials p;
  MessageLog scratch;  // the systems built here are never singular
  GearWorkspace work;
  switch (choice.method) {
    case kForwardEuler:
      p.degree = 1;
      // x(n+1) = x(n) + h·x′(n) has its derivative at the old point, so ρ = ζ - 1 and σ = 1.
      p.rho = {-1, 1};
      p.sigma = {1, 0};
      return p;
    case kTrapezoidal:
    case kAdamsMoulton: {
      // TRAP is the Adams-Moulton formula of order 2, so it shares this path.
      const int o = choice.method == kTrapezoidal ? 2 : choice.order;
      BuildAdamsMoultonSystem(work, o);
      (void)SolveCoefficientSystem(work, scratch);
      // ζ^o − ζ^(o−1) − z·Σ b(k)·ζ^(o−k)
      p.degree = o;
      p.rho[size_t(o)] = 1;
      p.rho[size_t(o - 1)] = -1;
      // Unknown k + 1 of the solution is b(k). From order 2 on, rho[0] and sigma[0] both stay
      // zero: the common factor ζ adds a root at 0, which lies inside the circle and changes no
      // verdict.
      for (int k = 0; k < o; ++k) p.sigma[size_t(o - k)] = work.system[size_t(k + 1)][size_t(o + 1)];
      return p;
    }
    default: {
      // BE is GEAR1: x(n+1) = Σ a(l)·x(n−l) + b·h·x′(n+1), so ρ = ζ^k − Σ a(l)·ζ^(k−1−l)
      // and σ = b·ζ^k.
      const int k = choice.method == kGear ? choice.order : 1;
      BuildCoefficientSystem(work, k);
      (void)SolveCoefficientSystem(work, scratch);
      const int n = work.n;
      p.degree = k;
      p.rho[size_t(k)] = 1;
      // The a(l) come first among the unknowns and b is the last. GEAR2 has a = 4/3, -1/3 and b =
      // 2/3, so rho = {1/3, -4/3, 1} and sigma = {0, 0, 2/3}.
      for (int l = 0; l < k; ++l) p.rho[size_t(k - 1 - l)] = -work.system[size_t(l + 1)][size_t(n + 1)];
      p.sigma[size_t(k)] = work.system[size_t(n)][size_t(n + 1)];
      return p;
    }
  }
}

Complex BoundaryLocus(const CharacteristicPolynomials& p, double theta) {
  const Complex zeta = std::polar(1.0, theta);
  // For BE at θ = π, ρ = -2 and σ = -1 give z = 2, the far side of its circle through the origin.
  return Evaluate(p.rho, p.degree, zeta) / Evaluate(p.sigma, p.degree, zeta);
}

bool AbsolutelyStable(const CharacteristicPolynomials& p, Complex z) {
  Coefficients a{};
  // At z = 0 a consistent method keeps its root at 1, so the origin is reported as not stable.
  // Where z cancels the leading coefficient, as for BE at z = 1, the test also says no.
  for (int j = 0; j <= p.degree; ++j) a[size_t(j)] = p.rho[size_t(j)] - z * p.sigma[size_t(j)];
  return RootsInside(a, p.degree);
}

bool ZeroStable(const CharacteristicPolynomials& p) {
  // ρ(1) = 0 for every consistent method; divide it out (synthetic division) and ask the
  // rest to have its roots strictly inside.
  Coefficients q{};
  double carry = 0;
  // For GEAR2 the running sums are 1 and -1/3, so q = ζ - 1/3; adding rho[0] = 1/3 leaves
  // remainder 0, and the root 1/3 is inside.
  for (int j = p.degree; j >= 1; --j) {
    carry = p.rho[size_t(j)] + carry;
    q[size_t(j - 1)] = carry;
  }
  if (std::fabs(carry + p.rho[0]) > 1e-9) return false;  // ρ(1) ≠ 0: not consistent
  return p.degree == 1 || RootsInside(q, p.degree - 1);
}

bool ParseMethodList(const std::string& text, std::vector<MethodChoice>& methods,
                     std::string& bad) {
  // On failure the list keeps the words read so far, so callers must use it only when the result
  // is true.
  methods.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == ';')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ',' && text[i] != ' ' && text[i] != ';') ++i;
    // Nothing but separators was left. Repeated separators are skipped too, so "BE,,FE" gives two
    // methods.
    if (i == start) break;
    const std::string word = text.substr(start, i - start);
    MethodChoice m;
    // With kMaxRegions methods already held, one more word is refused even if its name is valid.
    // Duplicates count.
    if (!ParseMethodName(word, m) || int(methods.size()) >= kMaxRegions) {
      bad = word;
      return false;
    }
    methods.push_back(m);
  }
  // Empty or separator-only text is an error as well, reported with the whole text.
  if (methods.empty()) {
    bad = text;
    return false;
  }
  return true;
}

StabilityFrame MakeStabilityFrame(const StabilityView& view, int width, int height) {
  StabilityFrame f;
  f.left = kMarginLeft;
  f.top = kMarginTop;
  // At least 2 pixels each way, however small the canvas: the maps and the fit divide by these
  // sizes.
  f.right = std::max(f.left + 2, width - kMarginRight);
  f.bottom = std::max(f.top + 2, height - kMarginBottom);
  f.view = view;
  return f;
}

Complex StabilityFrame::ToPlane(int x, int y) const {
  const double re = view.reMin + (x - left) * (view.reMax - view.reMin) / double(right - left);
  // Pixel rows grow downwards and the imaginary part upwards, so it is measured from imMax.
  const double im = view.imMax - (y - top) * (view.imMax - view.imMin) / double(bottom - top);
  return {re, im};
}

Point StabilityFrame::ToPixel(Complex z) const {
  const double x = left + (z.real() - view.reMin) / (view.reMax - view.reMin) * (right - left);
  const double y = top + (view.imMax - z.imag()) / (view.imMax - view.imMin) * (bottom - top);
  // Limits the value before rounding; a far-off point would not fit in an int.
  const auto clampPixel = [](double v) { return int(std::lround(std::clamp(v, -1e6, 1e6))); };
  return {clampPixel(x), clampPixel(y)};
}

StabilityView FitStabilityView(const StabilityPicture& picture, int width, int height) {
  // Starting from the square of ±1 keeps the origin in view and the spans above zero, even with no
  // methods and no points.
  double reMin = -1, reMax = 1, imMin = -1, imMax = 1;
  const auto take = [&](Complex z) {
    // A value this far out would shrink the regions to a dot, so it does not influence the view.
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()) || std::abs(z) > 1e6) return;
    reMin = std::min(reMin, z.real());
    reMax = std::max(reMax, z.real());
    imMin = std::min(imMin, z.imag());
    imMax = std::max(imMax, z.imag());
  };
  // A boundary that runs to infinity (TRAP's imaginary axis) gives no size: the bounded
  // ones and the points do.
  for (const MethodChoice& m : picture.methods) {
    const CharacteristicPolynomials p = MethodPolynomials(m);
    std::vector<Complex> locus;
    bool bounded = true;
    // 720 steps put a sample exactly at θ = π, where TRAP's σ vanishes; its neighbours reach only
    // about 458 and would pass as bounded.
    for (int i = 0; i <= 720 && bounded; ++i) {
      locus.push_back(BoundaryLocus(p, 2 * kPi * i / 720));
      bounded = std::abs(locus.back()) < 1e3;
    }
    if (bounded)
      for (const Complex z : locus) take(z);
  }
  for (const Complex z : picture.points) take(z);
  // An unbounded boundary (TRAP's imaginary axis) or a single circle: some room around.
  const double reSpan = reMax - reMin, imSpan = imMax - imMin;
  reMin -= 0.1 * reSpan + 0.5;
  reMax += 0.1 * reSpan + 0.5;
  imMin -= 0.1 * imSpan + 0.5;
  imMax += 0.1 * imSpan + 0.5;
  // Equal scales: widen the shorter axis about its middle.
  const StabilityFrame frame = MakeStabilityFrame({}, width, height);
  const double w = frame.right - frame.left, h = frame.bottom - frame.top;
  // The axis needing more plane per pixel sets the scale. With nothing to show at 640 × 480 both
  // ranges are ±1.7 over 580 × 440 pixels: 3.4 / 440 wins, and the real axis widens to about
  // ±2.24.
  const double perPixel = std::max((reMax - reMin) / w, (imMax - imMin) / h);
  const double reMid = (reMin + reMax) / 2, imMid = (imMin + imMax) / 2;
  return {reMid - perPixel * w / 2, reMid + perPixel * w / 2, imMid - perPixel * h / 2,
          imMid + perPixel * h / 2};
}

void PaintStabilityRegions(Canvas& canvas, const StabilityPicture& picture) {
  const int width = canvas.Width(), height = canvas.Height();
  const StabilityFrame f = MakeStabilityFrame(picture.view, width, height);
  canvas.SetBrush(0xFFFFFF);
  canvas.FillRect({0, 0}, {width, height});

  // Worked out once per method, because the shading below tests each cell against them.
  std::vector<CharacteristicPolynomials> polys;
  std::vector<bool> usable;
  for (const MethodChoice& m : picture.methods) {
    polys.push_back(MethodPolynomials(m));
    usable.push_back(ZeroStable(polys.back()));
  }
  int shaded = 0;
  for (const bool u : usable) shaded += u ? 1 : 0;

  // The stable side: each cell is darker the more of the methods are stable there.
  canvas.SetClip({f.left, f.top}, {f.right, f.bottom});
  if (shaded > 0) {
    for (int y = f.top; y < f.bottom; y += kShadeCell) {
      for (int x = f.left; x < f.right; x += kShadeCell) {
        // Tests the middle pixel of the cell on behalf of the whole cell.
        const Complex z = f.ToPlane(x + kShadeCell / 2, y + kShadeCell / 2);
        int stable = 0;
        for (size_t i = 0; i < polys.size(); ++i)
          if (usable[i] && AbsolutelyStable(polys[i], z)) ++stable;
        if (stable == 0) continue;
        // Runs from near 235 down to 125, where all the zero-stable methods agree: with six of
        // them, one stable gives 235 - 18 = 217.
        const int level = 235 - 110 * stable / shaded;
        canvas.SetBrush(Color(level) << 16 | Color(level) << 8 | 0xFF);
        canvas.FillRect({x, y}, {std::min(x + kShadeCell, f.right), std::min(y + kShadeCell, f.bottom)});
      }
    }
  }

  // Grid and axes.
  const double perPixel = (f.view.reMax - f.view.reMin) / double(f.right - f.left);
  // Keeps grid lines at least 60 pixels apart.
  const double step = NiceStep(perPixel * 60);
  canvas.SetFontColor(0x000000);
  canvas.SetPen(0xC0C0C0, PenStyle::kDotted);
  // Begins at the first multiple of step inside the view: reMin = -2.24 with step 0.5 gives -2.
  // The label loops further down repeat this so that numbers and lines match.
  for (double re = std::ceil(f.view.reMin / step) * step; re <= f.view.reMax; re += step) {
    const Point p = f.ToPixel({re, 0});
    canvas.Line({p.x, f.top}, {p.x, f.bottom});
  }
  for (double im = std::ceil(f.view.imMin / step) * step; im <= f.view.imMax; im += step) {
    const Point p = f.ToPixel({0, im});
    canvas.Line({f.left, p.y}, {f.right, p.y});
  }
  canvas.SetPen(0x000000);
  const Point origin = f.ToPixel({0, 0});
  if (origin.x >= f.left && origin.x < f.right) canvas.Line({origin.x, f.top}, {origin.x, f.bottom});
  if (origin.y >= f.top && origin.y < f.bottom) canvas.Line({f.left, origin.y}, {f.right, origin.y});

  // The boundaries.
  std::vector<Point> line;
  for (size_t i = 0; i < polys.size(); ++i) {
    // A method that is not zero-stable keeps its curve, but thin and dotted.
    canvas.SetPen(kRegionColors[i % std::size(kRegionColors)],
                  usable[i] ? PenStyle::kSolid : PenStyle::kDotted, usable[i] ? 2 : 1);
    line.clear();
    constexpr int kSamples = 2000;
    for (int s = 0; s <= kSamples; ++s) {
      const Complex z = BoundaryLocus(polys[i], 2 * kPi * s / kSamples);
      const bool drawable = std::isfinite(z.real()) && std::isfinite(z.imag()) &&
                            std::abs(z) < 1e4 * (1 + std::abs(f.view.reMax - f.view.reMin));
      if (drawable) line.push_back(f.ToPixel(z));
      // A point too far away ends the current stretch and a new one starts after it. Joined up,
      // TRAP's curve would get a false stroke between its two far ends.
      if ((!drawable || s == kSamples) && line.size() > 1)
        canvas.Polyline(line.data(), int(line.size()));
      if (!drawable) line.clear();
    }
  }

  // The circuit's hλ.
  if (!picture.points.empty()) {
    canvas.SetPen(0xE00000, PenStyle::kSolid, 2);
    for (const Complex z : picture.points) {
      const Point p = f.ToPixel(z);
      canvas.Line({p.x - 4, p.y - 4}, {p.x + 5, p.y + 5});
      canvas.Line({p.x - 4, p.y + 4}, {p.x + 5, p.y - 5});
    }
  }
  // The tick labels lie in the margins, so the clip has to go first.
  canvas.ResetClip();

  // Frame, tick labels, axis names.
  canvas.SetPen(0x000000);
  canvas.SetBrush(0xFFFFFF);
  const int th = canvas.TextHeight();
  for (double re = std::ceil(f.view.reMin / step) * step; re <= f.view.reMax; re += step) {
    const std::string label = FormatNumber(re);
    const int x = f.ToPixel({re, 0}).x - canvas.TextWidth(label) / 2;
    // Shifts labels at the edges back onto the canvas; the inner max keeps the upper limit from
    // dropping below 0, which std::clamp does not allow.
    canvas.Text({std::clamp(x, 0, std::max(0, width - canvas.TextWidth(label))), f.bottom + 2}, label);
  }
  for (double im = std::ceil(f.view.imMin / step) * step; im <= f.view.imMax; im += step) {
    const std::string label = FormatNumber(im);
    canvas.Text({std::max(0, f.left - 4 - canvas.TextWidth(label)), f.ToPixel({0, im}).y - th / 2}, label);
  }
  canvas.Text({f.right - canvas.TextWidth("Re(hλ)") - 2, f.bottom + 2 + th}, "Re(hλ)");
  canvas.Text({2, f.top}, "Im");
  canvas.Line({f.left, f.top}, {f.right, f.top});
  canvas.Line({f.right, f.top}, {f.right, f.bottom});
  canvas.Line({f.right, f.bottom}, {f.left, f.bottom});
  canvas.Line({f.left, f.bottom}, {f.left, f.top});

  // Legend, top left inside the plot.
  int y = f.top + 4;
  for (size_t i = 0; i < polys.size(); ++i) {
    // polys and usable were filled in the order of picture.methods, so one index serves all three
    // and picks the same colour as the curve.
    std::string text = MethodName(picture.methods[i]);
    if (!usable[i]) text += ": não é zero-estável, região de estabilidade vazia";
    canvas.SetFontColor(kRegionColors[i % std::size(kRegionColors)]);
    canvas.Text({f.left + 6, y}, text);
    y += th;
  }
  if (shaded > 0) {
    canvas.SetFontColor(0x000000);
    canvas.Text({f.left + 6, y}, "sombreado: lado estável");
    y += th;
  }
  if (!picture.points.empty()) {
    canvas.SetFontColor(0xE00000);
    canvas.Text({f.left + 6, y}, picture.pointsLabel.empty() ? "x: hλ do circuito" : picture.pointsLabel);
  }
  canvas.SetFontColor(0x000000);
}

// Puts all verdicts on a single line, as in "hλ = -1 + 0i   GEAR1: estável". Zero-stability is
// asked first, since the point test alone could call a method stable that is shown with an empty
// region.
std::string StabilityReadout(const StabilityPicture& picture, Complex z) {
  std::string text = "hλ = " + FormatComplex(z);
  for (const MethodChoice& m : picture.methods) {
    const CharacteristicPolynomials p = MethodPolynomials(m);
    text += "   " + MethodName(m) + ": ";
    if (!ZeroStable(p))
      text += "não é zero-estável";
    else
      text += AbsolutelyStable(p, z) ? "estável" : "instável";
  }
  return text;
}
