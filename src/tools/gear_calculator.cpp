#include "tools/gear_calculator.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/message_log.h"

namespace {

constexpr double kMinPivot = 1e-15;
constexpr int kSmallPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};

bool IsWhole(double q) { return std::floor(q) == q; }

void LogSystem(const GearWorkspace& work, MessageLog& log) {
  const int n = work.n;
  for (int i = 1; i <= n; ++i) {
    char line[(kGearCalculatorMaxUnknowns + 1) * 32] = "";
    int used = 0;
    for (int j = 1; j <= n + 1; ++j) {
      used += std::snprintf(line + used, sizeof line - used, "%+3.0f    ", work.system[i][j]);
    }
    log.log_message("%s", line);
  }
}

}  // namespace

void BuildCoefficientSystem(GearWorkspace& work, int k) {
  assert(k >= 1 && k <= kGearCalculatorMaxOrder);
  const int n = k + 1;
  work.n = n;
  for (int i = 1; i <= n; ++i) {     // row i: the power m = i − 1
    for (int j = 1; j <= k; ++j) {   // column j: a(j−1), the point x(n−j+1) at t = (1 − j)·h
      work.system[i][j] = std::pow(double(1 - j), double(i - 1));
    }
    work.system[i][n] = i - 1;       // b: d/dt of ((t − t(n))/h)^m at t(n+1), times h
    work.system[i][n + 1] = 1;       // ((t(n+1) − t(n))/h)^m
  }
  work.system[1][1] = 1;             // 0^0
}

int SolveCoefficientSystem(GearWorkspace& work, MessageLog& log) {
  auto& a = work.system;
  const int n = work.n;
  double d = 1;
  for (int i = 1; i <= n; ++i) {
    // Partial pivoting: the first row of largest magnitude in column i, rows i..n.
    int pivotRow = i;
    double largest = 0;
    for (int r = i; r <= n; ++r) {
      if (std::fabs(a[r][i]) > largest) {
        largest = std::fabs(a[r][i]);
        pivotRow = r;
      }
    }
    if (pivotRow != i) {
      for (int c = 1; c <= n + 1; ++c) std::swap(a[i][c], a[pivotRow][c]);
      d = -d;
    }
    const double pivot = a[i][i];
    if (!(std::fabs(pivot) >= kMinPivot)) {
      work.determinant = d;
      log.log_message("Sistema singular. Pivot=%g", pivot);
      return 1;
    }
    d *= pivot;
    // Right to left, so that column i of the other rows is cleared only after every column
    // to its right has used it. Column 1 is left as it stands: nothing reads it afterwards.
    for (int c = n + 1; c >= 2; --c) {
      const double e = a[i][c] / pivot;
      a[i][c] = e;
      if (e != 0) {
        for (int j = 1; j <= n; ++j) {
          if (j != i) a[j][c] -= a[j][i] * e;
        }
      }
    }
  }
  work.determinant = d;
  return 0;
}

Fraction ReduceFraction(double u, double w) {
  double num = std::floor(u + 0.5);
  double den = std::floor(w + 0.5);
  // 0/0 would divide by every prime for ever, and so would an infinite value; neither has a
  // reduced form, so they are returned as rounded.
  const bool reducible = std::isfinite(num) && std::isfinite(den) && !(num == 0 && den == 0);
  for (const int p : kSmallPrimes) {
    while (reducible && IsWhole(num / p) && IsWhole(den / p)) {
      num /= p;
      den /= p;
    }
    if (den < 0) {
      num = -num;
      den = -den;
    }
  }
  return {num, den};
}

namespace {

// Whether the text starts with a whole number (after blanks and a sign), as Whole() reads it.
bool StartsWithNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

void Button1Click(GearControls& controls, MessageLog& log) {
  long kmax = controls.Eordem.Whole();
  // What "Máxima ordem" computes nothing for, or more than it can, is said, once.
  if (!StartsWithNumber(controls.Eordem.Text())) {
    log.log_message("Máxima ordem \"%s\" não é um número inteiro: nada foi calculado.",
                    controls.Eordem.Text().c_str());
  } else if (kmax < 1) {
    log.log_message("Máxima ordem %ld: nada foi calculado (as ordens vão de 1 a %d).", kmax,
                    kGearCalculatorMaxOrder);
  } else if (kmax > kGearCalculatorMaxOrder) {
    log.log_message("Máxima ordem %ld acima do limite de %d: calculadas as ordens 1 a %d.", kmax,
                    kGearCalculatorMaxOrder, kGearCalculatorMaxOrder);
  }
  if (kmax > kGearCalculatorMaxOrder) kmax = kGearCalculatorMaxOrder;
  GearWorkspace& work = controls.work;
  for (int k = 1; k <= kmax; ++k) {
    log.log_message("%s", "");
    log.log_message("Ordem %d", k);
    BuildCoefficientSystem(work, k);
    const int n = work.n;
    if (controls.CBsistemas.Checked()) LogSystem(work, log);
    // After a singular pivot the solver's message is followed by whatever the right-hand
    // side column holds; the systems built here are never singular.
    (void)SolveCoefficientSystem(work, log);
    const double d = work.determinant;
    const double b = work.system[n][n + 1];
    if (controls.CBfracoes.Checked()) {
      for (int i = 1; i <= k; ++i) {
        const double x = work.system[i][n + 1];
        const Fraction f = ReduceFraction(x * d, d);
        log.log_message("a%d = %20.15f (%1.0f/%1.0f)", i - 1, x, f.numerator, f.denominator);
      }
      const Fraction f = ReduceFraction(b * d, d);
      log.log_message("b =  %20.15f (%1.0f/%1.0f)", b, f.numerator, f.denominator);
    } else {
      for (int i = 1; i <= k; ++i) {
        log.log_message("a%d = %20.15f", i - 1, work.system[i][n + 1]);
      }
      log.log_message("b =  %20.15f", b);
    }
  }
}
