// A linear circuit at a fixed step keeps its matrix part and the elimination of it from the
// third point on and stamps only the right-hand side. Every example, given 27 more unknowns
// (an RC ladder hung from its node 1, so that the solver keeps eliminations at all), is run
// with each integration method twice: as it comes, and with the plain elimination in place,
// which never keeps anything. The tables, the logs and the bits of the final history must
// be the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/netlist_reader.h"
#include "engine/stamp_element.h"
#include "nodal/reference_solver.h"
#include "circuit/reader_fixture.h"
#include "support/engine_fixture.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ladder: 1 kΩ from node 1 to ground and on to q1, then 1 kΩ and 1 µF a section; its
// time constants (1 ms and up) are far above the steps, so that every method stays stable.
std::string Ladder() {
  std::string lines = "Rq0 1 0 1000\nRq1 1 q1 1000\nCq1 q1 0 1e-6\n";
  char line[80];
  for (int k = 2; k <= 27; ++k) {
    std::snprintf(line, sizeof line, "Rq%d q%d q%d 1000\nCq%d q%d 0 1e-6\n", k, k - 1, k, k, k);
    lines += line;
  }
  return lines;
}

struct Method {
  const char* name;
  int method;
  int order;
  bool backwardEulerCapacitors;  // CBBE
};

constexpr Method kMethods[] = {
    {"BE", kBackwardEuler, 1, false}, {"FE", kForwardEuler, 1, false},
    {"FE+CBBE", kForwardEuler, 1, true}, {"TRAP", kTrapezoidal, 1, false},
    {"GEAR2", kGear, 2, false},       {"GEAR5", kGear, 5, false},
    {"GEAR8", kGear, 8, false},       {"AM1", kAdamsMoulton, 1, false},
    {"AM3", kAdamsMoulton, 3, false}, {"AM5", kAdamsMoulton, 5, false},
};

struct Outcome {
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::vector<std::string> log;
  std::vector<std::string> table;
  std::vector<std::uint64_t> history;  // every history row, as bits
};

// Reads the netlist text, runs it with the method for at most 100 points.
Outcome RunLadderIn(EngineFixture& f, const std::string& text, const Method& m, bool plain,
                    bool uic) {
  f.circuit->Reset();
  if (plain) f.engine->solve = ReferenceSolveSystem;
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  AnalysisCommand command;
  const bool read = ReadNetlist(*f.circuit, f.log, f.controls, file, "escada.net", command);
  std::fclose(file);
  Outcome o;
  if (!read || !command.commandFound || !f.Finish()) {
    ADD_FAILURE() << "not read";
    return o;
  }
  const double step = command.Epasso / double(std::max(command.Einterno, 1L));
  f.SetTiming(std::min(command.Etempo, 100 * step), step, 1);
  f.settings.RGmetodo = m.method;
  f.settings.Eordem = m.order;
  f.settings.CBUIC = uic;
  f.controls.CBBE.SetChecked(m.backwardEulerCapacitors);
  o.outcome = f.Run();
  o.log = f.log.Lines();
  o.table = f.TableLines();
  for (const UnknownVector& row : f.engine->SolutionHistory)
    for (int k = 1; k <= f.circuit->variableCount; ++k)
      o.history.push_back(std::bit_cast<std::uint64_t>(row[size_t(k)]));
  return o;
}

Outcome RunLadder(const std::string& text, const Method& m, bool plain, bool uic) {
  EngineFixture f;
  return RunLadderIn(f, text, m, plain, uic);
}

std::string ExampleWithLadder(const char* name) {
  std::string text = ReadText(std::filesystem::path(VORN_EXAMPLES_DIR) / name);
  text.insert(text.find('\n') + 1, Ladder());
  return text;
}

TEST(KeptMatrix, EveryExampleWithEveryMethodGivesThePlainEliminationsBits) {
  int runs = 0, succeeded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".net") continue;
    std::string text = ReadText(entry.path());
    const size_t titleEnd = text.find('\n');
    ASSERT_NE(titleEnd, std::string::npos) << entry.path();
    text.insert(titleEnd + 1, Ladder());
    if (text.find(".TRAN") == std::string::npos) continue;  // the sweeps alone
    for (const Method& m : kMethods)
      for (bool uic : {false, true}) {
        const Outcome kept = RunLadder(text, m, false, uic);
        const Outcome plain = RunLadder(text, m, true, uic);
        const std::string where = entry.path().filename().string() + " " + m.name +
                                  (uic ? " UIC" : "");
        EXPECT_EQ(kept.outcome, plain.outcome) << where;
        EXPECT_EQ(kept.log, plain.log) << where;
        EXPECT_TRUE(kept.table == plain.table) << where << ": tables differ";
        EXPECT_TRUE(kept.history == plain.history) << where << ": history bits differ";
        ++runs;
        succeeded += kept.outcome == RunOutcome::kSucceeded && kept.table.size() > 3;
      }
  }
  EXPECT_GT(runs, 400);
  EXPECT_GT(succeeded, runs / 2);
}

// The engine is kept from run to run: a run that kept its matrix part leaves a system from
// which the next run, of another circuit of the same size or of another size, starts clean.
TEST(KeptMatrix, TheNextRunStartsFromACleanSystem) {
  const Method trap{"TRAP", kTrapezoidal, 1, false};
  const std::string first = ExampleWithLadder("rc_lowpass.net");
  for (const char* next : {"rlc_series.net", "transformer.net", "rc_lowpass.net"}) {
    const std::string text = ExampleWithLadder(next);
    EngineFixture f;
    (void)RunLadderIn(f, first, trap, false, false);
    const Outcome after = RunLadderIn(f, text, trap, false, false);
    const Outcome fresh = RunLadder(text, trap, true, false);
    ASSERT_EQ(after.outcome, RunOutcome::kSucceeded) << next;
    EXPECT_TRUE(after.table == fresh.table) << next << ": tables differ";
    EXPECT_TRUE(after.history == fresh.history) << next << ": history bits differ";
  }
}

// What a point that keeps the matrix part asks of the stamps: an element said to keep its
// matrix part writes, with stampMatrix off, no cell of the matrix part (which must stay +0
// for the solver and for the next Clear) and the very right-hand side of its whole stamp.
// One element of each such kind, stamped at a point after the initial analysis, with every
// method.
TEST(KeptMatrix, KeptKindsWriteOnlyTheirWholeStampsRightHandSide) {
  const std::string text =
      "V1 1 0 PULSE(0 1 0 1e-6 1e-6 1e-3 2e-3 5)\n"
      "V2 11 0 NOISE 1\n"
      "I1 0 2 SIN 0.5 2 1000 0 0 90 3\n"
      "R1 1 2 1000\n"
      "C1 2 0 1e-6 0.25\n"
      "L1 2 3 1e-3 0.01\n"
      "L2 4 0 4e-3\n"
      "K1 L1 L2 0.9\n"
      "E1 5 0 2 0 10\n"
      "G1 0 6 2 0 1e-3\n"
      "F1 0 7 2 8 2\n"
      "H1 9 0 2 10 1000\n"
      "O1 12 0 0 2\n"
      "Y1 13 0 14 0 1000\n"
      "K2 15 0 16 0 2\n"
      ".TRAN 1e-3 1e-5 BE\n";
  for (const Method& m : kMethods) {
    NetlistRead read;
    ASSERT_TRUE(read.Read(text)) << read.LastLine();
    EngineFixture f;
    *f.circuit = *read.circuit;
    ASSERT_TRUE(f.Finish());
    f.settings.RGmetodo = m.method;
    f.settings.Eordem = m.order;
    f.controls.CBBE.SetChecked(m.backwardEulerCapacitors);
    const int n = f.circuit->variableCount;
    // A past that differs from row to row and from unknown to unknown.
    for (int r = 0; r < kHistoryRows; ++r)
      for (int k = 1; k <= n; ++k) f.engine->SolutionHistory[size_t(r)][size_t(k)] = 0.1 * k - 0.03 * r;
    f.engine->AnalysisIndex = 5;
    f.engine->CurrentTime = 0.37e-3;
    int kept = 0;
    for (Element& e : f.circuit->Elements()) {
      const MatrixPart part = MatrixPartAfterFirstPoint(e);
      ASSERT_NE(part, MatrixPart::kVaries) << e.name.c_str();
      const Element before = e;
      f.engine->random.Seed(7);
      f.Stamp(e);
      std::vector<double> rhs;
      for (int row = 1; row <= n; ++row) rhs.push_back(f.Rhs(row));
      e = before;
      f.engine->random.Seed(7);
      f.engine->system.n = n;
      f.engine->system.Clear();
      StampContext ctx = f.Context();
      ctx.stampMatrix = false;
      if (part == MatrixPart::kSameWithRhs) {
        (void)StampElement(e, ctx);
        ++kept;
      }
      const std::string where = std::string(e.name.c_str()) + " " + m.name;
      for (int row = 0; row <= n; ++row)
        for (int column = 0; column <= n; ++column)
          ASSERT_EQ(std::bit_cast<std::uint64_t>(f.M(row, column)), 0u)
              << where << " cell " << row << "," << column;
      for (int row = 1; row <= n; ++row)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(f.Rhs(row)),
                  std::bit_cast<std::uint64_t>(rhs[size_t(row - 1)]))
            << where << " row " << row;
    }
    EXPECT_EQ(kept, 7) << m.name;
  }
}

}  // namespace
