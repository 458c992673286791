// Compares a DC sweep's or an operating point's table with ngspice's wrdata of the same
// analysis, row by row: the sweep value of each row must be the same, and each compared
// column within 1e-4 of the reference's value or within 1 mV (a node voltage) or 1 µA (a
// current, a column whose name starts with "j").
//
//   vorn_dccompare <table> <reference> --columns <vorn=ref,...>
//
// The table's first column is the inner sweep's value (an operating point's table has no
// sweep column: --op); the reference's first column is ngspice's scale.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "numeric_table.h"

namespace {

constexpr const char* kTool = "vorn_dccompare";
constexpr double kRelative = 1e-4;
constexpr double kVolts = 1e-3, kAmperes = 1e-6;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--columns") != 0) {
    std::fprintf(stderr, "uso: %s <tabela> <referência> --columns <vorn=ref,...> [--op]\n", kTool);
    return 2;
  }
  const bool op = argc > 5 && std::strcmp(argv[5], "--op") == 0;
  NumericTable table, reference;
  if (!ReadNumericTable(kTool, argv[1], table) || !ReadNumericTable(kTool, argv[2], reference))
    return 2;
  if (table.rows.size() != reference.rows.size()) {
    std::fprintf(stderr, "%s: %zu linhas em %s e %zu na referência\n", kTool, table.rows.size(),
                 argv[1], reference.rows.size());
    return 1;
  }
  std::vector<std::pair<int, int>> pairs;
  std::vector<std::string> labels;
  const std::string columns = argv[4];
  size_t at = 0;
  while (at < columns.size()) {
    size_t end = columns.find(',', at);
    if (end == std::string::npos) end = columns.size();
    const std::string item = columns.substr(at, end - at);
    const size_t eq = item.find('=');
    const std::string mine = item.substr(0, eq);
    const std::string theirs = eq == std::string::npos ? mine : item.substr(eq + 1);
    const int a = table.Column(mine), b = reference.Column(theirs);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "%s: coluna %s ou %s não encontrada\n", kTool, mine.c_str(),
                   theirs.c_str());
      return 2;
    }
    pairs.emplace_back(a, b);
    labels.push_back(mine);
    at = end + 1;
  }
  int failures = 0;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const std::vector<double>& mine = table.rows[r];
    const std::vector<double>& theirs = reference.rows[r];
    if (!op && std::fabs(mine[0] - theirs[0]) > 1e-9 * std::fmax(1.0, std::fabs(theirs[0]))) {
      std::fprintf(stderr, "%s: linha %zu: varredura em %g e na referência em %g\n", kTool, r + 1,
                   mine[0], theirs[0]);
      return 1;
    }
    for (size_t p = 0; p < pairs.size(); ++p) {
      const double a = mine[size_t(pairs[p].first)], b = theirs[size_t(pairs[p].second)];
      const double floor = labels[p][0] == 'j' ? kAmperes : kVolts;
      const double allowed = std::fmax(kRelative * std::fabs(b), floor);
      if (!(std::fabs(a - b) <= allowed)) {
        if (++failures <= 10)
          std::fprintf(stderr, "%s: linha %zu (%g), %s: %.9g, referência %.9g\n", kTool, r + 1,
                       op ? 0.0 : mine[0], labels[p].c_str(), a, b);
      }
    }
  }
  std::printf("%s: %zu linhas, %zu colunas, %d fora da tolerância\n", kTool, table.rows.size(),
              pairs.size(), failures);
  return failures == 0 ? 0 : 1;
}
