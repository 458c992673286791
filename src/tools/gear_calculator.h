#pragma once

// Derivation of the Gear (backward differentiation) formulas
//   x(n+1) = a0·x(n) + a1·x(n−1) + … + a(k−1)·x(n−k+1) + b·h·x′(n+1)
// of orders k = 1..kmax. For order k the k + 1 unknowns a0..a(k−1), b solve the conditions
// that the formula be exact for x(t) = ((t − t(n))/h)^m, m = 0..k:
//   Σ a(l)·(−l)^m + m·b = 1,  l = 0..k−1.

#include "tools/gear_model.h"

class MessageLog;

// "Calcular": reads Eordem (leading whole number, at most 10; 0 or less computes nothing),
// then for every order builds, optionally lists, solves and lists the coefficients in the log.
// A text that is no number, an order below 1 and one above 10 (taken as 10) are said first.
void Button1Click(GearControls& controls, MessageLog& log);

// The formula whose coefficients the calculator lists, as the window shows it.
inline constexpr const char* kGearFormulaText =
    "Fórmula de ordem k: x(n+1) = a0·x(n) + a1·x(n−1) + … + a(k−1)·x(n−k+1) + b·h·x′(n+1)";

// Fills work.system and work.n with the system of order k (1..kGearCalculatorMaxOrder).
void BuildCoefficientSystem(GearWorkspace& work, int k);

// Gauss-Jordan elimination with partial pivoting of work.system in place: the solution
// replaces column n + 1 and work.determinant receives the determinant. Returns 0 on
// success, 1 after logging "Sistema singular. Pivot=%g" when a pivot is below 1e-15.
int SolveCoefficientSystem(GearWorkspace& work, MessageLog& log);

struct Fraction {
  double numerator;
  double denominator;
};

// u/w as a fraction: both rounded to whole numbers, common factors 2..29 divided out, the
// sign carried by the numerator. Values that cannot be reduced (both 0, or not finite) come
// back rounded but otherwise unchanged.
Fraction ReduceFraction(double u, double w);
