// The fast SolveSystem against the plain elimination, bit for bit: the solution column, the
// return value, the lowered threshold and every message.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/message_log.h"
#include "nodal/nodal_system.h"
#include "nodal/reference_solver.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"

namespace {

struct Entry {
  int row, column;
  double value;
};

// One system given as its writes, so that both solvers see the same cells.
struct Writes {
  int n = 0;
  std::vector<Entry> entries;
  void Add(int r, int c, double v) { entries.push_back({r, c, v}); }
};

struct Outcome {
  int result = 0;
  double threshold = 0;
  std::vector<std::uint64_t> solution;  // bit patterns of rows 1..n of the right-hand side
  std::vector<std::string> log;
  std::vector<int> singular;  // the unknowns a zero pivot involves (#32)
};

Outcome Solve(const Writes& w, bool fast, NodalSystem& s, double threshold = 1e-15) {
  s.n = w.n;
  s.Clear();
  for (const Entry& e : w.entries) s.At(e.row, e.column) += e.value;
  MessageLog log;
  Outcome o;
  o.threshold = threshold;
  o.result = fast ? SolveSystem(s, o.threshold, 3, log)
                  : ReferenceSolveSystem(s, o.threshold, 3, log);
  if (o.result == 0)
    for (int k = 1; k <= w.n; ++k) o.solution.push_back(std::bit_cast<std::uint64_t>(s.Solution(k)));
  if (o.result != 0)
    for (int k = 0; k < s.SingularCount(); ++k) o.singular.push_back(s.SingularUnknown(k));
  o.log = log.Lines();
  return o;
}

// The same matrix part with another right-hand side: the fast solver reuses its last
// elimination and must still give the plain elimination's bits.
Writes WithRightHandSide(const Writes& w, std::mt19937_64& g, bool withSpecials);

void ExpectSameBits(const Writes& w, const std::string& what, double threshold = 1e-15) {
  // The same system object is reused on purpose: what one solve leaves behind must not
  // change the next (cells recorded by the fill are cleared with the others).
  static_assert(sizeof(NodalSystem) > 100000);
  auto s = std::make_unique<NodalSystem>();
  const Outcome plain = Solve(w, false, *s, threshold);
  const Outcome fast = Solve(w, true, *s, threshold);
  const Outcome again = Solve(w, true, *s, threshold);
  EXPECT_EQ(fast.result, plain.result) << what;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.threshold), std::bit_cast<std::uint64_t>(plain.threshold)) << what;
  EXPECT_EQ(fast.log, plain.log) << what;
  EXPECT_EQ(fast.singular, plain.singular) << what;
  ASSERT_EQ(fast.solution.size(), plain.solution.size()) << what;
  for (size_t k = 0; k < plain.solution.size(); ++k)
    ASSERT_EQ(fast.solution[k], plain.solution[k])
        << what << ": unknown " << k + 1 << " fast " << std::bit_cast<double>(fast.solution[k])
        << " plain " << std::bit_cast<double>(plain.solution[k]);
  EXPECT_EQ(again.solution, fast.solution) << what;

  // A new right-hand side for the same matrix, solved after the one above.
  std::mt19937_64 g(w.entries.size());
  for (int variant = 0; variant < 2; ++variant) {
    const Writes other = WithRightHandSide(w, g, variant == 1);
    const Outcome plainOther = Solve(other, false, *s, threshold);
    (void)Solve(w, true, *s, threshold);
    const Outcome fastOther = Solve(other, true, *s, threshold);
    EXPECT_EQ(fastOther.result, plainOther.result) << what << " (new right-hand side)";
    EXPECT_EQ(fastOther.log, plainOther.log) << what << " (new right-hand side)";
    EXPECT_EQ(fastOther.solution, plainOther.solution) << what << " (new right-hand side)";
  }
}

// A value drawn from a mix that exercises the corners: exact zeros of both signs, ties in
// magnitude, tiny and huge numbers, negative pivots.
double Draw(std::mt19937_64& g, bool withSpecials) {
  std::uniform_int_distribution<int> kind(0, withSpecials ? 11 : 7);
  std::uniform_real_distribution<double> u(-1, 1);
  switch (kind(g)) {
    case 0: return 0.0;
    case 1: return -0.0;
    case 2: return 1.0;
    case 3: return -1.0;
    case 4: return u(g) * 1e-17;
    case 5: return u(g) * 1e12;
    case 8: return std::numeric_limits<double>::quiet_NaN();
    case 9: return std::numeric_limits<double>::infinity();
    case 10: return -std::numeric_limits<double>::infinity();
    case 11: return 5e-324;
    default: return u(g);
  }
}

Writes WithRightHandSide(const Writes& w, std::mt19937_64& g, bool withSpecials) {
  Writes other;
  other.n = w.n;
  for (const Entry& e : w.entries)
    if (e.column != w.n + 1) other.entries.push_back(e);
  std::bernoulli_distribution take(0.7);
  for (int r = 0; r <= w.n; ++r)
    if (take(g)) other.Add(r, w.n + 1, Draw(g, withSpecials));
  return other;
}

Writes Random(std::mt19937_64& g, int n, double density, bool withSpecials) {
  Writes w;
  w.n = n;
  std::bernoulli_distribution take(density);
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n + 1; ++c)
      if (take(g) || (r == c && r > 0 && density > 0.02)) w.Add(r, c, Draw(g, withSpecials));
  return w;
}

TEST(FastSolver, MatchesThePlainEliminationOnRandomSystems) {
  std::mt19937_64 g(20261222);
  const int sizes[] = {1, 2, 3, 5, 8, 17, 40, 63, 64, 65, 100, 127, 128, 150};
  const double densities[] = {0.01, 0.05, 0.2, 1.0};
  for (int n : sizes)
    for (double density : densities)
      for (int specials = 0; specials < 2; ++specials)
        for (int trial = 0; trial < 3; ++trial)
          ExpectSameBits(Random(g, n, density, specials == 1),
                         "n=" + std::to_string(n) + " density=" + std::to_string(density) +
                             " specials=" + std::to_string(specials) + " trial=" + std::to_string(trial));
}

TEST(FastSolver, MatchesOnLaddersWithNegativeZerosAndSmallPivots) {
  // A ladder whose source row pivots negative, so that divided rows hold −0, and whose
  // right-hand side is zero at first (every solution is a signed zero).
  for (double source : {0.0, -0.0, 1.0, -2.5}) {
    for (double sign : {1.0, -1.0}) {
      Writes w;
      const int n = 150;
      w.n = n;
      for (int k = 1; k < n - 1; ++k) {
        const double gk = 1e-3;
        w.Add(k, k, gk); w.Add(k + 1, k + 1, gk); w.Add(k, k + 1, -gk); w.Add(k + 1, k, -gk);
        w.Add(k + 1, k + 1, 1e-3); w.Add(k + 1, 0, -1e-3);
      }
      w.Add(1, n, sign); w.Add(n, 1, sign); w.Add(n, n + 1, source);
      ExpectSameBits(w, "ladder source=" + std::to_string(source) + " sign=" + std::to_string(sign));
    }
  }
  // An upper triangle full of factors (the reuse takes the rows above the pivots last), one
  // row left −0 by its negative pivot and the steps just before it with negative factors:
  // those steps must not touch it (the plain elimination leaves its −0).
  for (int zeroRow : {20, 33, 40}) {
    Writes upper;
    upper.n = 40;
    for (int j = 1; j <= upper.n; ++j) {
      upper.Add(j, j, j == zeroRow ? -1.0 : 2.0);
      for (int k = j + 1; k <= upper.n; ++k) upper.Add(j, k, 1.0);
      if (j < zeroRow) upper.Add(j, upper.n + 1, -1.0);
    }
    ExpectSameBits(upper, "row " + std::to_string(zeroRow) + " left -0");
  }
  Writes tiny;
  tiny.n = 3;
  tiny.Add(1, 1, 1e-16); tiny.Add(2, 2, 5e-16); tiny.Add(3, 3, -1e-17);
  tiny.Add(1, 4, 1); tiny.Add(2, 4, -0.0); tiny.Add(3, 4, 0.0);
  ExpectSameBits(tiny, "small pivots");
  ExpectSameBits(tiny, "no threshold", 0.0);
}

// A chain of n unknowns, each coupled to the next, whose first unknown is tied to the last as
// a voltage source ties its node to its current: the first pivot is the last row, and from
// there on every step leaves factors in all the rows above its pivot (the whole upper
// triangle fills), so a reused elimination takes those rows apart from the chain of pivots.
// Where `exchanges` is set the link to the next row outweighs the row's own cell, so the
// pivot is taken from the row below; `gap` leaves one link out (the row after that pivot
// takes nothing from it).
Writes FilledLadder(int n, bool exchanges, int gap) {
  Writes w;
  w.n = n;
  for (int k = 1; k < n - 1; ++k) {
    const double own = exchanges && k % 5 == 2 ? 0.25 : 2.0 + 0.01 * k;
    w.Add(k, k, own);
    if (k + 1 == gap) continue;
    w.Add(k, k + 1, -1.0 + 0.001 * k);
    w.Add(k + 1, k, exchanges && k % 5 == 2 ? -3.0 : -0.5);
  }
  w.Add(n - 1, n - 1, 1.5);
  w.Add(1, n, 1.0);
  w.Add(n, 1, 1.0);
  for (int k = 1; k <= n; ++k) w.Add(k, n + 1, k % 3 == 0 ? -0.5 : 0.125 * k);
  return w;
}

TEST(FastSolver, MatchesWhenTheRowsAboveThePivotsComeApart) {
  // Sizes just above the plain elimination's, across and between the sixteen-row blocks of
  // the rows above, up to the largest; then right-hand sides that make a step's factor +0 or
  // −0 (skipped) or not finite (every row below takes a NaN), at the first step, in the
  // middle and at the last.
  for (int n : {25, 31, 32, 33, 47, 48, 49, 100, 150})
    for (bool exchanges : {false, true})
      for (int gap : {0, 20}) {
        const std::string what = "n=" + std::to_string(n) + " exchanges=" +
                                 std::to_string(exchanges) + " gap=" + std::to_string(gap);
        const Writes w = FilledLadder(n, exchanges, gap);
        ExpectSameBits(w, what);
        for (int row : {1, n / 2, n})
          for (double value : {0.0, -0.0, HUGE_VAL, std::nan("")}) {
            Writes special = w;
            special.entries.erase(
                std::remove_if(special.entries.begin(), special.entries.end(),
                               [&](const Entry& e) { return e.column == n + 1; }),
                special.entries.end());
            for (int k = 1; k <= n; ++k)
              special.Add(k, n + 1, value == 0.0 ? (k == row ? 1.0 : value) : (k == row ? value : 1.0));
            ExpectSameBits(special, what + " row " + std::to_string(row) + " value " +
                                        std::to_string(value));
          }
      }
}

TEST(FastSolver, NoticesAChangeLateInTheMatrix) {
  // A solve is kept for reuse; the next system differs only in one cell of a late column, so
  // the comparison has already gone through (and cleared) most of the matrix when it stops.
  std::mt19937_64 g(7);
  for (int column : {2, 30, 60}) {
    Writes w = Random(g, 60, 0.1, false);
    auto s = std::make_unique<NodalSystem>();
    (void)Solve(w, true, *s);
    Writes changed = w;
    changed.Add(column - 1, column, 0.25);
    const Outcome plain = Solve(changed, false, *s);
    (void)Solve(w, true, *s);
    const Outcome fast = Solve(changed, true, *s);
    EXPECT_EQ(fast.result, plain.result) << column;
    EXPECT_EQ(fast.solution, plain.solution) << column;
    // And back to the first matrix: its own solution again.
    const Outcome first = Solve(w, false, *s);
    EXPECT_EQ(Solve(w, true, *s).solution, first.solution) << column;
  }
}

// Every example circuit, run once with each solver: the tables must be byte for byte the same
// and so must the log, apart from the elapsed seconds.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RunResult {
  std::string table;
  std::vector<std::string> log;
};

RunResult RunExample(const std::filesystem::path& netlist, const std::filesystem::path& dir,
                     bool fast) {
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  app->engine.clock = [] { return 1000L; };
  if (!fast) app->engine.solve = ReferenceSolveSystem;
  const std::filesystem::path copy = dir / netlist.filename();
  std::filesystem::copy_file(netlist, copy, std::filesystem::copy_options::overwrite_existing);
  app->form1.OpenDialog1.SetFileName(copy.string());
  app->form2.Etabela.SetText((dir / "sem_comando.tab").string());
  (void)AnalyzeNetlist(*app);
  RunResult r;
  r.log = app->log.Lines();
  // The table of the last analysis: a netlist with ".AC" alone writes only its frequency
  // table, one with ".OP" and ".DC" its operating point's and its sweep's.
  const std::string* last = app->results.LastTable();
  r.table = ReadFile(last != nullptr ? *last : app->settings.Etabela);
  return r;
}

TEST(FastSolver, EveryExampleGivesTheSameTableAsThePlainElimination) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn_fast_solver_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".net") continue;
    ++examples;
    const RunResult fast = RunExample(entry.path(), dir, true);
    const RunResult plain = RunExample(entry.path(), dir, false);
    EXPECT_EQ(fast.log, plain.log) << entry.path();
    EXPECT_FALSE(fast.table.empty()) << entry.path();
    EXPECT_TRUE(fast.table == plain.table) << entry.path() << ": tables differ";
  }
  EXPECT_GT(examples, 10);
  std::filesystem::remove_all(dir);
}

}  // namespace
