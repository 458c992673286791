// vorn_period: compares the period of an oscillation in a result table with a reference.
//
//   vorn_period TABLE REFERENCE --column A[=B] --level V --from T0 --rel R
//
// In each table the period is the mean time between the upward crossings of level V by the
// column (each crossing placed by linear interpolation between its two rows), counting
// the crossings after T0 only, so that the start-up is left out. The tool prints both
// periods and exits 0 when they differ by at most R of the reference's, 1 when they differ
// by more or either table has fewer than two crossings, 2 on bad input.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric_table.h"

namespace {

struct Period {
  double seconds = 0;
  int crossings = 0;
};

Period MeanPeriod(const NumericTable& t, int column, double level, double from) {
  std::vector<double> times;
  for (size_t i = 1; i < t.rows.size(); ++i) {
    const double t0 = t.rows[i - 1][0], t1 = t.rows[i][0];
    const double v0 = t.rows[i - 1][size_t(column)], v1 = t.rows[i][size_t(column)];
    if (t0 < from || !(v0 < level && v1 >= level)) continue;
    times.push_back(t0 + (level - v0) / (v1 - v0) * (t1 - t0));
  }
  Period p;
  p.crossings = int(times.size());
  if (times.size() >= 2) p.seconds = (times.back() - times.front()) / double(times.size() - 1);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: vorn_period TABELA REFERÊNCIA --column A[=B] --level V "
                         "--from T0 --rel R\n");
    return 2;
  }
  std::string columns;
  double level = 0, from = 0, rel = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--column") columns = argv[i + 1];
    else if (option == "--level") level = std::atof(argv[i + 1]);
    else if (option == "--from") from = std::atof(argv[i + 1]);
    else if (option == "--rel") rel = std::atof(argv[i + 1]);
    else {
      std::fprintf(stderr, "vorn_period: opção desconhecida %s\n", option.c_str());
      return 2;
    }
  }
  const size_t equals = columns.find('=');
  const std::string a = columns.substr(0, equals);
  const std::string b = equals == std::string::npos ? a : columns.substr(equals + 1);
  NumericTable table, reference;
  if (!ReadNumericTable("vorn_period", argv[1], table) ||
      !ReadNumericTable("vorn_period", argv[2], reference))
    return 2;
  const int ca = table.Column(a), cb = reference.Column(b);
  if (ca < 0 || cb < 0) {
    std::fprintf(stderr, "vorn_period: coluna %s ou %s não encontrada\n", a.c_str(), b.c_str());
    return 2;
  }
  const Period mine = MeanPeriod(table, ca, level, from);
  const Period theirs = MeanPeriod(reference, cb, level, from);
  std::printf("período: %.7g s (%d subidas) e referência %.7g s (%d subidas)\n", mine.seconds,
              mine.crossings, theirs.seconds, theirs.crossings);
  if (mine.crossings < 2 || theirs.crossings < 2) {
    std::printf("FALHOU: menos de duas subidas por %g depois de t=%g\n", level, from);
    return 1;
  }
  const double difference = std::fabs(mine.seconds - theirs.seconds) / theirs.seconds;
  std::printf("%s: diferença de %.3g%% (limite %.3g%%)\n", difference <= rel ? "OK" : "FALHOU",
              100 * difference, 100 * rel);
  return difference <= rel ? 0 : 1;
}
