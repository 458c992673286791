/*
 * Builds each line of the result table in place: a method asks the writer for room, moves a raw
 * pointer past the text it formats and hands the end back. WriteHeader must come before a run's
 * rows, because it also resets the column that keeps successive first values distinct.
 */
#include "engine/result_table.h"

#include <cstring>

#include "foundation/format_g.h"

void ResultTable::WriteHeader(const Circuit& circuit, std::string_view firstColumns) {
  char* out = writer_.Line(kLongestLine + firstColumns.size());
  timeColumn_.Reset();
  std::memcpy(out, firstColumns.data(), firstColumns.size());
  out += firstColumns.size();
  for (int k = 1; k <= circuit.variableCount; ++k) {
    const std::string_view name = circuit.VariableTable[k].View();
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = ' ';
  }
  *out++ = '\n';
  writer_.EndLine(out);
}

void ResultTable::WriteRow(double time, const UnknownVector& values, int n) {
  char* out = writer_.Line(kLongestLine);
  out += timeColumn_.Write(time, out);
  out += FormatRow(values.data() + 1, n, out);
  *out++ = '\n';
  writer_.EndRow(out, {values.data() + 1, std::size_t(n)});
}

void ResultTable::WriteRow(std::span<const double> first, const UnknownVector& values, int n) {
  char* out = writer_.Line(kLongestLine);
  const double* rest = values.data() + 1;
  if (first.empty()) {
    if (n == 0) {
      *out++ = '\n';
      writer_.EndLine(out);
      return;
    }
    // FormatRow puts a blank before each number, so a row without first columns writes its first
    // number by itself.
    out += FormatG(rest[0], out);
    ++rest;
    --n;
  } else {
    // The inner sweep's value, like the time, is told apart from the row before.
    out += timeColumn_.Write(first[0], out);
    out += FormatRow(first.data() + 1, int(first.size()) - 1, out);
  }
  out += FormatRow(rest, n, out);
  *out++ = '\n';
  // The first column is left out of these values: first = {2, 5} passes {5}.
  writer_.EndRow(out, first.empty() ? first : first.subspan(1), {rest, std::size_t(n)});
}
