// vorn_accompare: compares the columns of a frequency table with a reference table.
//
//   vorn_accompare TABLE REFERENCE --columns A[=B],... --db E --deg D
//
// Both files are whitespace-separated numeric tables whose first line holds the column
// names and whose first column is the frequency (a ".ac.tab" written by a run, or ngspice's
// wrdata with wr_singlescale and wr_vecnames). Column A of TABLE is compared with column B
// of REFERENCE (B = A when left out), row by row: both must hold the same frequencies (to
// the six digits a table prints). A column whose name starts with "fase(" is a phase in
// degrees and passes within D (the difference taken modulo 360); any other within E. The
// tool prints the worst point of each column and exits 0 when every point passes, 1 when
// one fails, 2 on bad input.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "numeric_table.h"

namespace {

using Table = NumericTable;

bool ReadTable(const std::string& path, Table& table) {
  return ReadNumericTable("vorn_accompare", path, table);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: vorn_accompare TABELA REFERENCIA --columns A[=B],... --db E "
                         "--deg D\n");
    return 2;
  }
  std::string columns;
  double dbTolerance = 0, degTolerance = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--columns") columns = argv[i + 1];
    else if (option == "--db") dbTolerance = std::atof(argv[i + 1]);
    else if (option == "--deg") degTolerance = std::atof(argv[i + 1]);
    else {
      std::fprintf(stderr, "vorn_accompare: opção desconhecida %s\n", option.c_str());
      return 2;
    }
  }
  Table table, reference;
  if (!ReadTable(argv[1], table) || !ReadTable(argv[2], reference)) return 2;
  if (table.rows.size() != reference.rows.size() || table.rows.empty()) {
    std::fprintf(stderr, "vorn_accompare: %zu frequências na tabela, %zu na referência\n",
                 table.rows.size(), reference.rows.size());
    return 1;
  }
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const double f = table.rows[r][0], g = reference.rows[r][0];
    if (std::fabs(f - g) > 1e-5 * std::fabs(g)) {
      std::fprintf(stderr, "vorn_accompare: linha %zu: frequência %g na tabela, %g na "
                           "referência\n",
                   r + 1, f, g);
      return 1;
    }
  }
  bool pass = true;
  std::stringstream list(columns);
  for (std::string item; std::getline(list, item, ',');) {
    const size_t equals = item.find('=');
    const std::string mine = item.substr(0, equals);
    const std::string theirs = equals == std::string::npos ? mine : item.substr(equals + 1);
    const int a = table.Column(mine), b = reference.Column(theirs);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "vorn_accompare: coluna %s ou %s não encontrada\n", mine.c_str(),
                   theirs.c_str());
      return 2;
    }
    const bool phase = mine.rfind("fase(", 0) == 0;
    const double tolerance = phase ? degTolerance : dbTolerance;
    double worst = -1;
    size_t worstRow = 0;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      double d = table.rows[r][size_t(a)] - reference.rows[r][size_t(b)];
      if (phase) d = std::remainder(d, 360.0);
      d = std::fabs(d);
      if (std::isnan(d)) d = HUGE_VAL;
      if (d > worst) {
        worst = d;
        worstRow = r;
      }
    }
    const bool ok = worst <= tolerance;
    pass = pass && ok;
    std::printf("%s %s=%s: pior diferença %g %s em f=%g (%g contra %g), limite %g\n",
                ok ? "ok  " : "FALHA", mine.c_str(), theirs.c_str(), worst, phase ? "graus" : "dB",
                table.rows[worstRow][0], table.rows[worstRow][size_t(a)],
                reference.rows[worstRow][size_t(b)], tolerance);
  }
  return pass ? 0 : 1;
}
