#include "engine/result_table.h"

#include <cstring>

#include "foundation/format_g.h"

void ResultTable::WriteHeader(const Circuit& circuit) {
  char* out = writer_.Line(kLongestLine);
  timeColumn_.Reset();
  *out++ = 't';
  *out++ = ' ';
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
  writer_.EndLine(out);
}
