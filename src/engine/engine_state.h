#pragma once

// The run state of the transient engine: the nodal system, the solution vectors, the
// per-point counters, the convergence state and the run statistics. One instance is
// allocated at start-up and reused by every run.

#include <array>
#include <ctime>
#include <functional>

#include "devices/junction_limiting.h"
#include "engine/result_table.h"
#include "nodal/nodal_system.h"
#include "nodal/random.h"

struct RunStatistics {
  int MaxIterations = 0;
  double MaxIterationsTime = 0;   // s, time of the last point that ended with MaxIterations
  int MaxRestarts = 0;
  int Randomizations = 0;
  double LastRandomizationTime = 0;  // s
  int GminUses = 0;
  double LastGminTime = 0;           // s
  int LastGminIndex = 0;
  long StartClock = 0;               // wall clock at the start of the run, whole seconds
  int JunctionLimitingUses = 0;      // points that converged only with junction limiting
};

struct Engine {
  NodalSystem system;
  UnknownVector Approximation{};  // current Newton-Raphson estimate; [0] is ground, always 0
  HistoryTable SolutionHistory{}; // row 0: solution accepted at the previous point
  double PivotThreshold = 1e-15;

  double CurrentTime = 0;   // s
  int AnalysisIndex = 0;    // 0 = initial analysis
  bool FirstIteration = true;
  int IterationCount = 0;   // iterations since the point started or the last restart/gmin change
  int RestartCount = 0;
  RunStatistics stats;

  // Newton-Raphson convergence state.
  double MaxError = 0;
  int WorstVariable = 0;
  std::array<bool, kMaxUnknowns + 1> NotConverged{};

  // Gmin stepping state.
  bool GminActive = false;
  double Gmin = 0;        // S
  double GminFactor = 0;

  // The further aids, tried where the aid above gives up (CBoutrosauxilios): junction
  // limiting at the point, source stepping at the initial analysis. Each is set only while
  // it acts and cleared before the point ends.
  bool otherAidsActive = false;     // the aid above no longer reports its giving up
  bool limitingJunctions = false;   // the stamps limit their junction voltages
  double sourceScale = 1;           // fraction of their values the sources give
  bool restartsInsteadOfGmin = false;  // random restarts, also where CBusargmin is checked
  Random restartRandom;  // their generator then, seeded by the point: a run repeats itself
  JunctionLimits junctionLimits;
  UnknownVector firstEstimate{};    // the estimate an attempt started from
  UnknownVector pointStart{};       // the point's first estimate (nonlinear circuits)
  UnknownVector lastSourceStep{};   // the solution of the last source step that converged

  // Set at the start of a run when no element's matrix part changes after the initial
  // analysis: from the third point on, once the solver has found the matrix part unchanged
  // and kept its elimination, a point stamps only the elements with a right-hand side
  // (ElementTable indexes, in table order) and solves with the kept elimination.
  bool matrixStaysTheSame = false;
  std::array<int, kMaxElements> rhsElements{};
  int rhsElementCount = 0;

  // The linear solver of every iteration; tests put the plain elimination here to check
  // that the fast one gives the same bits.
  int (*solve)(NodalSystem&, double& pivotThreshold, int analysisIndex, MessageLog&) = SolveSystem;

  ResultTable table;  // the run's result table, with its write buffer

  Random random;
  // Wall clock in whole seconds; tests replace it to make runs repeatable.
  std::function<long()> clock = [] { return long(std::time(nullptr)); };
};
