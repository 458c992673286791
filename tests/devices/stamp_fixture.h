#pragma once

// A small fixture for stamp tests: one element at a time stamped into a fresh nodal system
// around a chosen estimate, with helpers to read what the stamp implies and to check that
// the conductances it wrote are the derivatives of the currents it implies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/parameters_model.h"
#include "circuit/run_settings.h"
#include "engine/stamp_element.h"
#include "nodal/nodal_system.h"
#include "nodal/stamp_context.h"

struct StampFixture {
  NodalSystem system;
  UnknownVector approximation{};
  HistoryTable history{};
  RunSettings settings;
  ParametersControls controls;
  LiveControls live = LiveControlsOf(controls);
  Random random;
  int analysisIndex = 1;  // past the initial analysis unless a test asks for it
  bool firstIteration = false;

  explicit StampFixture(int unknowns) { system.n = unknowns; }

  // Clears the system and stamps e around the current approximation.
  void Stamp(Element& e) {
    system.Clear();
    Add(e);
  }
  // Adds the stamp of e to what the system holds.
  void Add(Element& e) {
    StampContext ctx = MakeStampContext(system, approximation, history, settings, live, random);
    ctx.h = 1e-6;
    ctx.analysisIndex = analysisIndex;
    ctx.firstIteration = firstIteration;
    ASSERT_TRUE(StampElement(e, ctx)) << "no stamp for kind " << e.Kind();
  }

  // A voltage source of the given volts from node to ground, current unknown j: hand-written
  // so that small circuits can be solved with the stamps under test alone.
  void PinVoltage(int node, int j, double volts) {
    system.At(node, j) += 1;
    system.At(j, node) += 1;
    system.Rhs(j) += volts;
  }

  double M(int row, int column) const { return system.Cell(row, column); }
  double Rhs(int row) const { return system.Cell(row, system.n + 1); }

  // What row r of the stamp implies at the estimate: for the row of a node, the current
  // leaving the node through the element; for an extra-current row, its equation residual.
  double Implied(int r) const {
    double f = -Rhs(r);
    for (int k = 1; k <= system.n; ++k) f += M(r, k) * approximation[k];
    return f;
  }
};

inline std::unique_ptr<StampFixture> MakeFixture(int unknowns,
                                                 std::initializer_list<double> estimate) {
  auto f = std::make_unique<StampFixture>(unknowns);
  int k = 1;
  for (double v : estimate) f->approximation[k++] = v;
  return f;
}

inline Element MakeElement(const char* name, int a, int b, int c, int d,
                           std::initializer_list<double> values, int x = 0, int y = 0) {
  Element e;
  e.name.Set(name);
  e.a = a;
  e.b = b;
  e.c = c;
  e.d = d;
  e.x = x;
  e.y = y;
  int i = 0;
  for (double v : values) e.value[i++] = v;
  return e;
}

// actual within rel·max(|actual|, |expected|) + abs of expected.
inline void ExpectNearRel(double actual, double expected, double rel, double abs,
                          const char* what) {
  const double tol = std::max(std::fabs(actual), std::fabs(expected)) * rel + abs;
  EXPECT_NEAR(actual, expected, tol) << what;
}

// Jacobian check: for every row in rows and every column in columns, the central difference
// of Implied(row) with respect to unknown column, each point stamped afresh, must equal the
// coefficient the stamp wrote at the estimate, to a relative 1e-6. The absolute floor covers
// what a central difference cannot resolve: 1e-9 of the row's largest coefficient (for
// cells that should be zero) and the rounding of the row's sum, about 1e-13 of the size of
// its terms divided by delta.
inline void ExpectJacobianMatches(StampFixture& f, Element& e, std::vector<int> rows,
                                  std::vector<int> columns, double delta = 1e-6) {
  const UnknownVector estimate = f.approximation;
  f.Stamp(e);
  const NodalSystem written = f.system;
  for (int r : rows) {
    double rowScale = 0;
    double termSize = std::fabs(written.Cell(r, f.system.n + 1));
    for (int k = 1; k <= f.system.n; ++k) {
      rowScale = std::max(rowScale, std::fabs(written.Cell(r, k)));
      termSize += std::fabs(written.Cell(r, k) * estimate[k]);
    }
    const double floor = 1e-9 * rowScale + 1e-13 * termSize / delta;
    for (int c : columns) {
      f.approximation = estimate;
      f.approximation[c] += delta;
      f.Stamp(e);
      const double up = f.Implied(r);
      f.approximation = estimate;
      f.approximation[c] -= delta;
      f.Stamp(e);
      const double down = f.Implied(r);
      const double numeric = (up - down) / (2 * delta);
      SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
      ExpectNearRel(written.Cell(r, c), numeric, 1e-6, floor, "d(row)/d(column)");
    }
  }
  f.approximation = estimate;
  f.Stamp(e);
}
