/*
 * Finds the natural frequencies of a linearised circuit by turning a generalised eigenvalue
 * problem into an ordinary dense one. CircuitEigenvalues has the small-signal matrices built and
 * copies them to row-major arrays. PencilEigenvalues picks a shift that can be factored, solves
 * for the inverted matrix one column at a time, and maps the eigenvalues back. DenseEigenvalues
 * does the iteration itself, on a matrix first reduced to Hessenberg form. A failure stops the
 * chain and reaches the caller as false, with a reason from the two outer functions.
 */
#include "compare/circuit_eigenvalues.h"

#include <algorithm>
#include <cmath>

#include "frequency/frequency_analysis.h"

namespace {

using Complex = std::complex<double>;

// Householder reduction of a (row-major) to upper Hessenberg form, by similarity.
void ReduceToHessenberg(std::vector<Complex>& a, int n) {
  const auto at = [&](int r, int c) -> Complex& { return a[size_t(r) * size_t(n) + size_t(c)]; };
  std::vector<Complex> v(static_cast<size_t>(n));
  // The last two columns have nothing below the subdiagonal, so a matrix of order 2 or less is
  // left as it is.
  for (int k = 0; k + 2 < n; ++k) {
    double norm = 0;
    for (int i = k + 1; i < n; ++i) norm += std::norm(at(i, k));
    norm = std::sqrt(norm);
    if (norm == 0) continue;
    const Complex x0 = at(k + 1, k);
    const Complex phase = std::abs(x0) > 0 ? x0 / std::abs(x0) : Complex(1);
    // The sign opposite to x0 makes x0 - alpha a sum of magnitudes, with no cancellation. For a
    // column (3, 4): norm 5, alpha -5, v = (8, 4) before scaling, and the column becomes (-5, 0).
    const Complex alpha = -phase * norm;
    double vnorm = 0;
    for (int i = k + 1; i < n; ++i) {
      v[size_t(i)] = at(i, k) - (i == k + 1 ? alpha : Complex(0));
      vnorm += std::norm(v[size_t(i)]);
    }
    vnorm = std::sqrt(vnorm);
    if (vnorm == 0) continue;
    for (int i = k + 1; i < n; ++i) v[size_t(i)] /= vnorm;
    // a = (I − 2vv*)·a
    for (int c = 0; c < n; ++c) {
      Complex s = 0;
      for (int i = k + 1; i < n; ++i) s += std::conj(v[size_t(i)]) * at(i, c);
      for (int i = k + 1; i < n; ++i) at(i, c) -= 2.0 * v[size_t(i)] * s;
    }
    // a = a·(I − 2vv*)
    for (int r = 0; r < n; ++r) {
      Complex s = 0;
      for (int i = k + 1; i < n; ++i) s += at(r, i) * v[size_t(i)];
      for (int i = k + 1; i < n; ++i) at(r, i) -= 2.0 * s * std::conj(v[size_t(i)]);
    }
  }
}

// Dense LU with partial pivoting; false when a pivot is below `tiny`.
bool Factor(std::vector<double>& m, int n, std::vector<int>& pivots, double tiny) {
  const auto at = [&](int r, int c) -> double& { return m[size_t(r) * size_t(n) + size_t(c)]; };
  pivots.assign(size_t(n), 0);
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int r = k + 1; r < n; ++r)
      if (std::fabs(at(r, k)) > std::fabs(at(p, k))) p = r;
    // Written as a negation so that a NaN pivot fails too. On failure m is left partly factored.
    if (!(std::fabs(at(p, k)) > tiny)) return false;
    pivots[size_t(k)] = p;
    // Whole rows are exchanged, with the multipliers already stored at the left; this is what lets
    // Solve apply the exchanges to b before it starts to eliminate.
    if (p != k)
      for (int c = 0; c < n; ++c) std::swap(at(k, c), at(p, c));
    for (int r = k + 1; r < n; ++r) {
      const double f = at(r, k) / at(k, k);
      at(r, k) = f;
      if (f != 0)
        for (int c = k + 1; c < n; ++c) at(r, c) -= f * at(k, c);
    }
  }
  return true;
}

// Replaces b by the solution, using what Factor left: multipliers below the diagonal, with an
// implied unit diagonal, and U on and above it. The division by the pivots relies on Factor having
// returned true.
void Solve(const std::vector<double>& lu, int n, const std::vector<int>& pivots,
           std::vector<double>& b) {
  const auto at = [&](int r, int c) { return lu[size_t(r) * size_t(n) + size_t(c)]; };
  for (int k = 0; k < n; ++k) std::swap(b[size_t(k)], b[size_t(pivots[size_t(k)])]);
  for (int r = 1; r < n; ++r)
    for (int c = 0; c < r; ++c) b[size_t(r)] -= at(r, c) * b[size_t(c)];
  for (int r = n - 1; r >= 0; --r) {
    for (int c = r + 1; c < n; ++c) b[size_t(r)] -= at(r, c) * b[size_t(c)];
    b[size_t(r)] /= at(r, r);
  }
}

}  // namespace

// Works upward from the bottom corner: a QR step is repeated on the active block l..hi until its
// last row decouples, then the diagonal entry there is an eigenvalue and hi drops by one. When it
// returns false, values holds those found so far.
bool DenseEigenvalues(std::vector<Complex>& a, int n, std::vector<Complex>& values) {
  values.clear();
  if (n <= 0) return true;
  ReduceToHessenberg(a, n);
  const auto at = [&](int r, int c) -> Complex& { return a[size_t(r) * size_t(n) + size_t(c)]; };
  double norm = 0;
  // Serves as the scale when two neighbouring diagonal entries are both zero and give no measure
  // of what is negligible.
  for (const Complex& z : a) norm = std::max(norm, std::abs(z));
  constexpr double kEps = 2.220446049250313e-16;
  int hi = n - 1;
  int iterations = 0;
  std::vector<double> cs(static_cast<size_t>(n));
  std::vector<Complex> ss(static_cast<size_t>(n));
  while (hi >= 0) {
    if (hi == 0) {
      values.push_back(at(0, 0));
      break;
    }
    // The lowest row of the active block: below a negligible subdiagonal entry.
    int l = hi;
    while (l > 0) {
      const double scale = std::abs(at(l, l)) + std::abs(at(l - 1, l - 1));
      if (std::abs(at(l, l - 1)) <= kEps * (scale > 0 ? scale : norm)) {
        at(l, l - 1) = 0;
        break;
      }
      --l;
    }
    if (l == hi) {
      values.push_back(at(hi, hi));
      --hi;
      iterations = 0;
      continue;
    }
    // The count restarts with each eigenvalue found, so the limit applies to one eigenvalue and
    // not to the whole matrix.
    if (++iterations > 60 * n) return false;
    // Wilkinson's shift: the eigenvalue of the trailing 2 × 2 block nearer its last entry;
    // now and then an exceptional one, against cycles.
    Complex mu;
    if (iterations % 11 == 10) {
      mu = at(hi, hi) + Complex(0.75 * std::abs(at(hi, hi - 1)), 0.4 * std::abs(at(hi, hi - 1)));
    } else {
      const Complex p = at(hi - 1, hi - 1), q = at(hi - 1, hi), r = at(hi, hi - 1), s = at(hi, hi);
      const Complex half = (p - s) / 2.0;
      const Complex root = std::sqrt(half * half + q * r);
      // For p = 5, q = r = 2, s = 2: half is 1.5 and root 2.5, so m1 = 2 - 4/4 = 1 and m2 = 2 -
      // 4/(-1) = 6. m1 is nearer s and becomes the shift. A zero denominator gives a value that is
      // not finite, and then the other root, or s, is used.
      const Complex m1 = s - q * r / (half + root), m2 = s - q * r / (half - root);
      const bool ok1 = std::isfinite(m1.real()) && std::isfinite(m1.imag());
      const bool ok2 = std::isfinite(m2.real()) && std::isfinite(m2.imag());
      mu = !ok1 ? (ok2 ? m2 : s) : !ok2 ? m1 : (std::abs(m1 - s) <= std::abs(m2 - s) ? m1 : m2);
    }
    // One QR step on rows and columns l..hi: H − μI = QR, H ← RQ + μI, by Givens rotations.
    for (int k = l; k <= hi; ++k) at(k, k) -= mu;
    for (int k = l; k < hi; ++k) {
      const Complex x = at(k, k), y = at(k + 1, k);
      const double r = std::hypot(std::abs(x), std::abs(y));
      double c = 1;
      Complex s = 0;
      // The rotation turns (x, y) into (r, 0) up to the phase of x: for x = 3, y = 4, c = 0.6 and
      // s = 0.8 give (5, 0). A zero x has no phase, so the rows are simply exchanged; with both
      // zero it stays the identity.
      if (r > 0) {
        if (std::abs(x) == 0) {
          c = 0;
          s = 1;
        } else {
          c = std::abs(x) / r;
          s = (x / std::abs(x)) * std::conj(y) / r;
        }
      }
      // Kept for the second loop: applied on the right at once, this rotation would change column
      // k + 1 before the next rotation is computed from it.
      cs[size_t(k)] = c;
      ss[size_t(k)] = s;
      for (int j = k; j <= hi; ++j) {
        const Complex u = at(k, j), w = at(k + 1, j);
        at(k, j) = c * u + s * w;
        at(k + 1, j) = -std::conj(s) * u + c * w;
      }
    }
    for (int k = l; k < hi; ++k) {
      const double c = cs[size_t(k)];
      const Complex s = ss[size_t(k)];
      for (int i = l; i <= std::min(k + 2, hi); ++i) {
        const Complex u = at(i, k), w = at(i, k + 1);
        at(i, k) = u * c + w * std::conj(s);
        at(i, k + 1) = -u * s + w * c;
      }
    }
    for (int k = l; k <= hi; ++k) at(k, k) += mu;
  }
  return true;
}

bool PencilEigenvalues(const std::vector<double>& g, const std::vector<double>& c, int n,
                       std::vector<Complex>& values, std::string& why) {
  values.clear();
  double gMax = 0, cMax = 0;
  for (const double v : g) gMax = std::max(gMax, std::fabs(v));
  for (const double v : c) cMax = std::max(cMax, std::fabs(v));
  if (!(cMax > 0)) {
    why = "o circuito não tem capacitores nem indutores: não há autovalores finitos";
    return false;
  }
  // The ratio brings G and σ·C to comparable size. With gMax = 1e-3 and cMax = 1e-6 it is 1000,
  // and the first shift tried is 707.1.
  const double base = gMax > 0 ? gMax / cMax : 1;
  std::vector<double> lu;
  std::vector<int> pivots;
  double sigma = 0;
  bool regular = false;
  // G + σ·C is singular when σ is itself an eigenvalue, hence several factors of different sign
  // and size. The matrix is rebuilt for each one because Factor overwrites it.
  for (const double f : {0.7071, -1.93, 13.7, -0.037, 211.0, 0.0023}) {
    sigma = base * f;
    lu.assign(size_t(n) * size_t(n), 0);
    for (size_t i = 0; i < lu.size(); ++i) lu[i] = g[i] + sigma * c[i];
    if (Factor(lu, n, pivots, 1e-12 * (gMax + std::fabs(sigma) * cMax))) {
      regular = true;
      break;
    }
  }
  if (!regular) {
    why = "G + s·C é singular para todo s tentado (circuito sem solução única)";
    return false;
  }
  // M = (G + σC)⁻¹·C, column by column.
  std::vector<Complex> m(size_t(n) * size_t(n));
  std::vector<double> column(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) column[size_t(i)] = c[size_t(i) * size_t(n) + size_t(j)];
    Solve(lu, n, pivots, column);
    for (int i = 0; i < n; ++i) m[size_t(i) * size_t(n) + size_t(j)] = column[size_t(i)];
  }
  std::vector<Complex> mu;
  if (!DenseEigenvalues(m, n, mu)) {
    why = "a iteração QR não convergiu";
    return false;
  }
  double largest = 0;
  for (const Complex z : mu) largest = std::max(largest, std::abs(z));
  for (const Complex z : mu) {
    if (std::abs(z) <= 1e-10 * largest) continue;  // λ infinite: an algebraic direction
    // (G + σC)x = (σ − λ)Cx: μ = 1/(σ − λ), λ = σ − 1/μ.
    values.push_back(sigma - 1.0 / z);
  }
  std::sort(values.begin(), values.end(), [](Complex a, Complex b) {
    return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
  });
  return true;
}

bool CircuitEigenvalues(const RunContext& run, FrequencyState& state,
                        std::vector<Complex>& values, std::string& why) {
  const int n = run.circuit.variableCount;
  // The matrices come from the reactive stamps at two steps, which follow the method: they
  // are taken as backward Euler gives them (forward Euler's capacitor, a stiff source, would
  // scale C by 10⁴), whatever method the run used.
  RunSettings backwardEuler = run.settings;
  backwardEuler.RGmetodo = kBackwardEuler;
  backwardEuler.Eordem = 1;
  backwardEuler.CBUIC = false;
  BuildSmallSignalMatrices(run.With(backwardEuler), state);
  if (state.hasGamma) {
    why = "o circuito tem indutores nodais X, cujo termo 1/s não cabe num problema G + s·C";
    return false;
  }
  std::vector<double> g(size_t(n) * size_t(n)), c(size_t(n) * size_t(n));
  for (int r = 1; r <= n; ++r)
    for (int k = 1; k <= n; ++k) {
      // The state's matrices count from 1 and have the column as first index: for n = 3,
      // state.G[2][1] goes to g[1], row 0 and column 1.
      g[size_t(r - 1) * size_t(n) + size_t(k - 1)] = state.G[size_t(k)][size_t(r)];
      c[size_t(r - 1) * size_t(n) + size_t(k - 1)] = state.C[size_t(k)][size_t(r)];
    }
  return PencilEigenvalues(g, c, n, values, why);
}
