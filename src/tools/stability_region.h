#pragma once

// Regions of absolute stability of the integration methods in the complex hλ plane.
// A linear multistep method applied to x′ = λx gives ρ(ζ) − hλ·σ(ζ) = 0 for its growth
// factors ζ; the method is absolutely stable at z = hλ when every root lies inside the unit
// circle. The boundary of the region is where a root crosses the circle: the boundary locus
// z(θ) = ρ(e^{iθ}) / σ(e^{iθ}). ρ and σ come from the coefficients the Gear calculator
// solves for (backward differentiation, and the Adams-Moulton formulas by the same method).

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "circuit/run_settings.h"
#include "plot/canvas.h"
#include "tools/gear_model.h"


using Complex = std::complex<double>;

// A method as the netlist and the parameters window name it: 1 BE, 2 FE, 3 TRAP, 4 GEAR,
// 5 ADMO, with the order of GEAR (1..8) and ADMO (1..5).
struct MethodChoice {
  int method = 1;
  int order = 1;
  bool operator==(const MethodChoice&) const = default;
};

// "BE", "FE", "TRAP", "GEAR1".."GEAR8", "ADMO1".."ADMO5" (either case). False for anything
// else.
[[nodiscard]] bool ParseMethodName(const std::string& word, MethodChoice& choice);
// The name ParseMethodName reads: "GEAR3", "TRAP".
std::string MethodName(const MethodChoice& choice);
// The order of accuracy: 1 BE and FE, 2 TRAP, k GEARk and ADMOk.
int NominalOrder(const MethodChoice& choice);

// Largest degree of ρ and σ (GEAR8).
inline constexpr int kMaxPolynomialDegree = 8;

// ρ(ζ) = Σ rho[j]·ζ^j and σ(ζ) = Σ sigma[j]·ζ^j, j = 0..degree.
struct CharacteristicPolynomials {
  int degree = 0;
  std::array<double, kMaxPolynomialDegree + 1> rho{};
  std::array<double, kMaxPolynomialDegree + 1> sigma{};
};

// Fills the Adams-Moulton system of order o (1..5): x(n+1) = x(n) + h·Σ b(k)·x′(n+1−k),
// k = 0..o−1, exact for ((t − t(n))/h)^m, m = 1..o; unknowns b(0)..b(o−1).
void BuildAdamsMoultonSystem(GearWorkspace& work, int order);

// The polynomials of the method, from the solved coefficient systems.
CharacteristicPolynomials MethodPolynomials(const MethodChoice& choice);

// z(θ) = ρ(e^{iθ}) / σ(e^{iθ}) (infinite where σ vanishes).
Complex BoundaryLocus(const CharacteristicPolynomials& p, double theta);

// Every root of ρ(ζ) − z·σ(ζ) strictly inside the unit circle (Schur-Cohn test).
bool AbsolutelyStable(const CharacteristicPolynomials& p, Complex z);

// The roots of ρ in the closed unit circle, the one at 1 simple (ρ = (ζ − 1)·q with the
// roots of q strictly inside). A method that is not is useless at any step.
bool ZeroStable(const CharacteristicPolynomials& p);

// What the stability picture shows: up to kMaxRegions methods, and optionally the
// eigenvalues of a circuit times its step.
inline constexpr int kMaxRegions = 14;

struct StabilityView {
  double reMin = -3, reMax = 3, imMin = -3, imMax = 3;  // the plane shown
};

struct StabilityPicture {
  std::vector<MethodChoice> methods;
  std::vector<Complex> points;  // hλ of a circuit, drawn as crosses
  std::string pointsLabel;      // the legend of the crosses
  StabilityView view;
};

// A view that holds every boundary (where bounded) and every point, the origin included,
// with equal scales on both axes for a canvas of width × height.
StabilityView FitStabilityView(const StabilityPicture& picture, int width, int height);

// The plot area inside a canvas of width × height, and its map to the plane.
struct StabilityFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
  StabilityView view;
  Complex ToPlane(int x, int y) const;
  Point ToPixel(Complex z) const;
};
StabilityFrame MakeStabilityFrame(const StabilityView& view, int width, int height);

// Draws the grid, the axes, the stable side of each zero-stable method shaded, each
// boundary in its colour, the points, and a legend that names the methods; a method that is
// not zero-stable gets no shading and the legend says that its region is empty.
void PaintStabilityRegions(Canvas& canvas, const StabilityPicture& picture);

// "GEAR3: estável em hλ = -1.2 + 0.5i", one line per method, for a read-out of a click.
std::string StabilityReadout(const StabilityPicture& picture, Complex z);

// Splits "GEAR1,GEAR2,TRAP" (commas or blanks). False, with the word in `bad`, on a word
// ParseMethodName refuses or beyond kMaxRegions.
[[nodiscard]] bool ParseMethodList(const std::string& text, std::vector<MethodChoice>& methods,
                                   std::string& bad);
