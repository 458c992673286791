// vorn_tabcompare: compares columns of a result table with a reference table.
//
//   vorn_tabcompare TABLE REFERENCE --columns A[=B],... [--abs E] [--rel R] [--from T0]
//                   [--time-tol TAU]
//
// Both files are whitespace-separated numeric tables whose first line holds the column
// names and whose first column is the time (a ".tab" written by a run, the output of
// vorn_exact_reference, or ngspice's wrdata with wr_singlescale and wr_vecnames). Column A
// of TABLE is compared with column B of REFERENCE (B = A when left out).
//
// The reference is taken at each time of TABLE: the reference row of the same time when
// there is one (times equal to the six digits a table prints), otherwise linear
// interpolation between the neighbouring reference rows. With --time-tol the reference is
// the whole range of values it takes within TAU of that time, so that an edge that one
// simulator places a step earlier than the other is not counted as an error of its height.
//
// A point passes when |value − reference| ≤ E + R·peak, peak being the largest magnitude
// of that reference column over the compared rows. Rows before T0 are not compared. The
// tool prints the worst point of each column and of the whole table (row, time, column,
// both values) and exits 0 when every point passes, 1 when one fails, 2 on bad input.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "numeric_table.h"

namespace {

using Table = NumericTable;

// The table, its times in order.
bool ReadTable(const std::string& path, Table& table) {
  if (!ReadNumericTable("vorn_tabcompare", path, table)) return false;
  for (size_t i = 1; i < table.rows.size(); ++i)
    if (table.rows[i][0] < table.rows[i - 1][0]) {
      std::fprintf(stderr, "vorn_tabcompare: %s: tempos fora de ordem na linha %zu\n",
                   path.c_str(), i + 2);
      return false;
    }
  return true;
}

// Reference value at time t (linear interpolation; the row itself when the time matches to
// the printed precision), or, with tau > 0, the range of values within [t − tau, t + tau].
struct Range {
  double lo, hi;
};

double Interpolate(const Table& ref, int col, double t) {
  const auto& rows = ref.rows;
  auto it = std::lower_bound(rows.begin(), rows.end(), t,
                             [](const std::vector<double>& r, double x) { return r[0] < x; });
  if (it == rows.begin()) return (*it)[col];
  if (it == rows.end()) return rows.back()[col];
  const auto& b = *it;
  const auto& a = *(it - 1);
  const double scale = std::max(std::fabs(t), 1e-300);
  if (std::fabs(b[0] - t) <= 5e-6 * scale) return b[col];
  if (std::fabs(a[0] - t) <= 5e-6 * scale) return a[col];
  if (b[0] == a[0]) return b[col];
  return a[col] + (b[col] - a[col]) * (t - a[0]) / (b[0] - a[0]);
}

Range ReferenceAt(const Table& ref, int col, double t, double tau) {
  const double v = Interpolate(ref, col, t);
  Range r{v, v};
  if (tau <= 0) return r;
  for (double edge : {t - tau, t + tau}) {
    const double e = Interpolate(ref, col, edge);
    r.lo = std::min(r.lo, e);
    r.hi = std::max(r.hi, e);
  }
  const auto& rows = ref.rows;
  auto it = std::lower_bound(rows.begin(), rows.end(), t - tau,
                             [](const std::vector<double>& row, double x) { return row[0] < x; });
  for (; it != rows.end() && (*it)[0] <= t + tau; ++it) {
    r.lo = std::min(r.lo, (*it)[col]);
    r.hi = std::max(r.hi, (*it)[col]);
  }
  return r;
}

struct Pair {
  std::string name, refName;
  int col = -1, refCol = -1;
};

int Usage() {
  std::fprintf(stderr,
               "uso: vorn_tabcompare TABELA REFERENCIA --columns A[=B],... [--abs E] [--rel R]"
               " [--from T0] [--time-tol TAU]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string tablePath = argv[1], refPath = argv[2];
  std::string columns;
  double absTol = 0, relTol = 0, from = -INFINITY, tau = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    char* end = nullptr;
    if (opt == "--columns") {
      columns = value;
      continue;
    }
    const double number = std::strtod(value, &end);
    if (end == value || *end != '\0') return Usage();
    if (opt == "--abs") absTol = number;
    else if (opt == "--rel") relTol = number;
    else if (opt == "--from") from = number;
    else if (opt == "--time-tol") tau = number;
    else return Usage();
  }
  if (columns.empty()) return Usage();

  Table table, ref;
  if (!ReadTable(tablePath, table) || !ReadTable(refPath, ref)) return 2;

  std::vector<Pair> pairs;
  std::istringstream list(columns);
  for (std::string item; std::getline(list, item, ',');) {
    if (item.empty()) continue;
    Pair p;
    const size_t eq = item.find('=');
    p.name = item.substr(0, eq);
    p.refName = eq == std::string::npos ? p.name : item.substr(eq + 1);
    p.col = table.Column(p.name);
    p.refCol = ref.Column(p.refName);
    if (p.col < 0 || p.refCol < 0) {
      std::fprintf(stderr, "vorn_tabcompare: coluna %s não encontrada em %s\n",
                   p.col < 0 ? p.name.c_str() : p.refName.c_str(),
                   p.col < 0 ? tablePath.c_str() : refPath.c_str());
      return 2;
    }
    pairs.push_back(p);
  }

  const double refStart = ref.rows.front()[0], refEnd = ref.rows.back()[0];
  const double slack = 1e-9 * std::max(std::fabs(refEnd), 1e-300);
  double worstRatio = -1;
  std::string worstText;
  bool failed = false;
  size_t compared = 0;
  for (const Pair& p : pairs) {
    double peak = 0;
    for (const auto& row : table.rows)
      if (row[0] >= from) peak = std::max(peak, std::fabs(Interpolate(ref, p.refCol, row[0])));
    const double limit = absTol + relTol * peak;
    double colWorst = -1, colRatio = -1, colValue = 0, colRef = 0, colTime = 0;
    size_t colRow = 0;
    for (size_t i = 0; i < table.rows.size(); ++i) {
      const auto& row = table.rows[i];
      const double t = row[0];
      if (t < from) continue;
      if (t < refStart - slack || t > refEnd + slack) {
        std::fprintf(stderr, "vorn_tabcompare: t=%g fora do intervalo da referência [%g, %g]\n",
                     t, refStart, refEnd);
        return 2;
      }
      const Range r = ReferenceAt(ref, p.refCol, t, tau);
      const double v = row[p.col];
      double err = v < r.lo ? r.lo - v : (v > r.hi ? v - r.hi : 0);
      if (!std::isfinite(v)) err = INFINITY;
      ++compared;
      const double ratio = limit > 0 ? err / limit : (err > 0 ? INFINITY : 0);
      if (err > colWorst) {
        colWorst = err;
        colRatio = ratio;
        colValue = v;
        colRef = v < r.lo ? r.lo : (v > r.hi ? r.hi : v);
        colTime = t;
        colRow = i + 2;  // line number in the table file, header included
      }
      if (!(err <= limit)) failed = true;
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "coluna %s (ref. %s): pior erro %.6g na linha %zu, t=%.9g: valor %.9g, "
                  "referência %.9g; limite %.6g (pico %.6g)",
                  p.name.c_str(), p.refName.c_str(), colWorst, colRow, colTime, colValue, colRef,
                  limit, peak);
    std::printf("%s\n", text);
    if (colRatio > worstRatio) {
      worstRatio = colRatio;
      worstText = text;
    }
  }
  if (compared == 0) {
    std::fprintf(stderr, "vorn_tabcompare: nenhum ponto comparado\n");
    return 2;
  }
  std::printf("%s: %zu pontos comparados; pior (relativo ao limite): %s\n",
              failed ? "FALHOU" : "OK", compared, worstText.c_str());
  return failed ? 1 : 0;
}
