// Columns named as measures name them, against a transient and a frequency table read
// back from disk.

#include "measure/signal_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

// Reads one column by the same steps for each table; a failing step returns an empty vector, so
// callers take empty as a refusal and look in why for the reason.
std::vector<double> Values(const std::string& path, const std::string& column,
                           std::string& why) {
  SignalTable table;
  if (!ReadSignalHeading(path, table, why)) return {};
  ColumnRef ref;
  if (!ResolveColumn(table, column, ref, why)) return {};
  // Sized from the heading's names, so it can only be built after ReadSignalHeading; ColumnsUsed
  // then marks what the row reader must keep for ref.
  std::vector<bool> used(table.names.size(), false);
  ColumnsUsed(ref, used);
  if (!ReadSignalRows(path, used, table, why)) return {};
  return ColumnValues(table, ref);
}

TEST(SignalTable, TransientColumnsByNameNodeDifferenceAndCurrent) {
  const ScratchFolder folder("vorn_signal");
  // The temporary stream closes at the end of this statement, so the rows are on disk before the
  // first read.
  std::ofstream("r.tab") << "t 1 saida jV1 \n0 5 2 -0.001\n1e-3 4 1 -0.002\n";
  const struct {
    const char* column;
    // One value per row: v(1,saida) is 5 − 2 = 3, then 4 − 1 = 3; v(0,1) takes node 0 as zero,
    // giving −5 and −4.
    std::vector<double> values;
  } cases[] = {
      {"saida", {2, 1}},    {"v(saida)", {2, 1}}, {"V(SAIDA)", {2, 1}}, {"v(1,saida)", {3, 3}},
      {"v(0,1)", {-5, -4}}, {"i(V1)", {-0.001, -0.002}}, {"i(v1)", {-0.001, -0.002}},
      {"jV1", {-0.001, -0.002}}, {"t", {0, 1e-3}},
  };
  for (const auto& k : cases) {
    std::string why;
    EXPECT_EQ(Values("r.tab", k.column, why), k.values) << k.column << ": " << why;
  }
  const struct {
    const char* column;
    const char* reason;
  } refusals[] = {
      {"v(9)", "o nó 9 não está na tabela"},
      {"i(R1)", "a corrente de R1 (coluna jR1) não está na tabela"},
      {"dB(1)", "dB() e fase() só se medem numa análise AC (dB(1))"},
      {"x", "a coluna x não está na tabela"},
  };
  for (const auto& k : refusals) {
    std::string why;
    EXPECT_TRUE(Values("r.tab", k.column, why).empty()) << k.column;
    EXPECT_EQ(why, k.reason) << k.column;
  }
  std::string why;
  // Fails at the heading, before the column name is looked at.
  EXPECT_TRUE(Values("nenhuma.tab", "1", why).empty());
  EXPECT_EQ(why, "a tabela nenhuma.tab não pôde ser aberta");
}

TEST(SignalTable, FrequencyColumnsAsMagnitudeDbAndPhaseOfPhasors) {
  const ScratchFolder folder("vorn_signal");
  // Node 1 at 1∠0°, node 2 at 1∠90° (0 dB each); their difference is √2∠−45°.
  std::ofstream("r.ac.tab") << "f dB(1) fase(1) dB(2) fase(2) \n100 0 0 0 90\n";
  const struct {
    const char* column;
    // dB(1,2) is the level of the phasor difference, about 3.01 dB, not the difference of the two
    // levels, which would be 0.
    double value;
  } cases[] = {
      {"v(2)", 1},
      {"dB(2)", 0},
      {"fase(2)", 90},
      {"v(1,2)", std::sqrt(2.0)},
      {"dB(1,2)", 20 * std::log10(std::sqrt(2.0))},
      {"fase(v(1,2))", -45},
      {"db(v(2))", 0},
  };
  for (const auto& k : cases) {
    std::string why;
    const std::vector<double> v = Values("r.ac.tab", k.column, why);
    // Must stop here on a refusal, since v[0] below needs an element.
    ASSERT_EQ(v.size(), 1u) << k.column << ": " << why;
    EXPECT_NEAR(v[0], k.value, 1e-12) << k.column;
  }
}

}  // namespace
