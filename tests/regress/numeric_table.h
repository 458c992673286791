#pragma once

// A whitespace-separated numeric table whose first line holds the column names, as the
// comparison tools read it (a table written by a run, vorn_exact_reference's output, or
// ngspice's wrdata with wr_singlescale and wr_vecnames).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct NumericTable {
  std::vector<std::string> names;
  std::vector<std::vector<double>> rows;

  int Column(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return int(i);
    return -1;
  }
};

// Reads path into table; false after a message on standard error, prefixed by tool, when the
// file cannot be opened, is empty, holds a word that is not a number, a row whose size is
// not the header's, or no rows at all. Blank lines are skipped.
inline bool ReadNumericTable(const char* tool, const std::string& path, NumericTable& table) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: não foi possível abrir %s\n", tool, path.c_str());
    return false;
  }
  std::string line;
  if (!std::getline(in, line)) {
    std::fprintf(stderr, "%s: %s está vazio\n", tool, path.c_str());
    return false;
  }
  std::istringstream header(line);
  for (std::string w; header >> w;) table.names.push_back(w);
  size_t lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::vector<double> row;
    for (std::string w; words >> w;) {
      char* end = nullptr;
      const double v = std::strtod(w.c_str(), &end);
      if (end == w.c_str() || *end != '\0') {
        std::fprintf(stderr, "%s: %s, linha %zu: número inválido \"%s\"\n", tool, path.c_str(),
                     lineNumber, w.c_str());
        return false;
      }
      row.push_back(v);
    }
    if (row.empty()) continue;
    if (row.size() != table.names.size()) {
      std::fprintf(stderr, "%s: %s, linha %zu: %zu valores para %zu colunas\n", tool,
                   path.c_str(), lineNumber, row.size(), table.names.size());
      return false;
    }
    table.rows.push_back(std::move(row));
  }
  if (table.rows.empty()) {
    std::fprintf(stderr, "%s: %s não tem linhas de dados\n", tool, path.c_str());
    return false;
  }
  return true;
}
