// Result-table writing: rows of 101 numbers through ResultTable (block buffer, %g text by
// FormatG), against the same rows written with fprintf("%g"); and the number text alone by
// FormatG, std::to_chars (general, 6 digits) and snprintf("%g"), per number.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <random>

#include "circuit/circuit.h"
#include "engine/result_table.h"
#include "foundation/distinct_column.h"
#include "foundation/format_g.h"
#include "nodal/nodal_system.h"

namespace {

// Measures table writing at two levels. The row benchmarks write whole files, with opening and
// closing inside the timed loop, while the others only turn numbers into text in a local buffer.
// They all draw their numbers from the same fixed-seed generator, so they format identical values
// and can be compared. Items are rows in the file benchmarks and single numbers in the others, so
// the two groups' rates differ in unit.
constexpr int kUnknowns = 101;
constexpr int kRows = 10000;
const char* const kFile = "/tmp/vorn_table_bench.tab";

// The values sit at indices 1 to kUnknowns; element 0 stays zero and is not formatted.
UnknownVector RandomValues() {
  UnknownVector values{};
  std::mt19937 generator(5);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-9, 3);
  for (int k = 1; k <= kUnknowns; ++k) {
    values[k] = mantissa(generator);
    // Spreads the magnitudes, so that both fixed and exponent notation occur: a draw of -3 divides
    // by ten three times and turns 7.5 into 0.0075, while a draw of 0 or more leaves the number as
    // it is.
    for (int e = exponent(generator); e < 0; ++e) values[k] /= 10;
  }
  return values;
}

void BM_ResultTableRows(benchmark::State& state) {
  const UnknownVector values = RandomValues();
  auto table = std::make_unique<ResultTable>();
  for (auto _ : state) {
    if (!table->Open(kFile)) state.SkipWithError("cannot create");
    double t = 0;
    for (int r = 0; r < kRows; ++r, t += 1e-7) table->WriteRow(t, values, kUnknowns);
    // Closing is timed too, and its result is checked because a write error may show only when
    // buffered text goes out.
    if (!table->Close()) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  std::remove(kFile);
}
BENCHMARK(BM_ResultTableRows)->Unit(benchmark::kMillisecond);

void BM_FprintfRows(benchmark::State& state) {
  const UnknownVector values = RandomValues();
  for (auto _ : state) {
    std::FILE* file = std::fopen(kFile, "w");
    double t = 0;
    for (int r = 0; r < kRows; ++r, t += 1e-7) {
      std::fprintf(file, "%g", t);
      for (int k = 1; k <= kUnknowns; ++k) std::fprintf(file, " %g", values[k]);
      std::fputc('\n', file);
    }
    std::fclose(file);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  std::remove(kFile);
}
BENCHMARK(BM_FprintfRows)->Unit(benchmark::kMillisecond);

void BM_FormatG(benchmark::State& state) {
  const UnknownVector values = RandomValues();
  char out[kFormatGRoom];
  for (auto _ : state)
    for (int k = 1; k <= kUnknowns; ++k) benchmark::DoNotOptimize(FormatG(values[k], out));
  state.SetItemsProcessed(state.iterations() * kUnknowns);
}
BENCHMARK(BM_FormatG);

// The first column of a table: steps that six digits tell apart (FormatG and a compare), and
// steps of 1e-8 s near 0.02 s, where each row takes eight digits by snprintf.
void BM_DistinctColumn(benchmark::State& state) {
  const double start = state.range(0) == 0 ? 0 : 0.0199;
  const double step = state.range(0) == 0 ? 1e-7 : 1e-8;
  char out[kDistinctRoom + 8];
  for (auto _ : state) {
    DistinctColumn column;
    double t = start;
    for (int r = 0; r < kRows; ++r, t += step) benchmark::DoNotOptimize(column.Write(t, out));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DistinctColumn)->Arg(0)->Arg(1);

// The same numbers as one row through FormatRow (what a table row takes).
void BM_FormatRow(benchmark::State& state) {
  const UnknownVector values = RandomValues();
  // The longest "%g" text, such as -1.23457e-308, has 13 characters; with a separator that makes
  // 14 per number.
  char out[kUnknowns * 14 + 4];
  for (auto _ : state) {
    // The pointer skips the unused element 0, so FormatRow sees the first value at its own index
    // 0.
    benchmark::DoNotOptimize(FormatRow(values.data() + 1, kUnknowns, out));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kUnknowns);
}
BENCHMARK(BM_FormatRow);

// General format with precision 6 gives the same text as "%g" in the C locale, so this does the
// same work as the other two number benchmarks.
void BM_ToChars(benchmark::State& state) {
  const UnknownVector values = RandomValues();
  char out[kMaxFormatGLength];
  for (auto _ : state)
    for (int k = 1; k <= kUnknowns; ++k)
      benchmark::DoNotOptimize(
          std::to_chars(out, out + sizeof out, values[k], std::chars_format::general, 6).ptr);
  state.SetItemsProcessed(state.iterations() * kUnknowns);
}
BENCHMARK(BM_ToChars);

void BM_Snprintf(benchmark::State& state) {
  const UnknownVector values = RandomValues();
  char out[32];
  for (auto _ : state)
    for (int k = 1; k <= kUnknowns; ++k)
      benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%g", values[k]));
  state.SetItemsProcessed(state.iterations() * kUnknowns);
}
BENCHMARK(BM_Snprintf);

}  // namespace
