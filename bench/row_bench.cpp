// One row of a frequency table with 150 unknowns (300 numbers), as the 148-section ladder
// gives it: magnitudes from 1 down to 1e-8 and phases of every quadrant.
//   BM_FrequencyRow/0   the row's numbers as a run writes them (the fast method);
//   BM_FrequencyRow/1   the same text by MagnitudeDb, PhaseDegrees and FormatRow;
//   BM_RowScalarValues  MagnitudeDb and PhaseDegrees alone, BM_RowApproximate the fast
//                       method's approximations alone, BM_RowFormat FormatRow alone.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "foundation/format_g.h"
#include "foundation/limits.h"
#include "frequency/frequency_table.h"

namespace {

// Times the turning of one row of complex values into table text, whole and in its separate steps.
// Each benchmark builds its own Row before its timed loop; the generator's seed is fixed, so all
// of them work on identical numbers and their times can be set against each other. One iteration
// handles one row and counts as one item, so the reported rate is rows per second.
constexpr int kUnknowns = 150;

struct Row {
  std::array<double, kMaxUnknowns + 1> re{}, im{};
  Row() {
    std::mt19937_64 generator(148);
    std::uniform_real_distribution<double> unit(0, 1);
    // Unknowns count from 1, so element 0 stays zero. The magnitude is drawn before the angle, and
    // swapping the two draws would change every value: a draw of 0.25 gives 10^-2, and a second
    // draw of 0.75 gives an angle of π/2.
    for (int k = 1; k <= kUnknowns; ++k) {
      const double magnitude = std::pow(10.0, -8 * unit(generator));
      const double angle = (2 * unit(generator) - 1) * std::numbers::pi;
      re[std::size_t(k)] = magnitude * std::cos(angle);
      im[std::size_t(k)] = magnitude * std::sin(angle);
    }
  }
};

void BM_FrequencyRow(benchmark::State& state) {
  const Row row;
  const auto method = state.range(0) == 0 ? frequency_row::Method::kFastest
                                           : frequency_row::Method::kScalar;
  std::array<char, frequency_row::Room(kMaxUnknowns)> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        frequency_row::WriteNumbers(row.re.data(), row.im.data(), kUnknowns, out.data(), method));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrequencyRow)->Arg(0)->Arg(1);

void BM_RowScalarValues(benchmark::State& state) {
  const Row row;
  std::array<double, 2 * kMaxUnknowns> values;
  for (auto _ : state) {
    for (int k = 1; k <= kUnknowns; ++k) {
      // Unknown k fills the pair 2k-2 and 2k-1, magnitude first: k = 1 gives elements 0 and 1, k =
      // 150 gives 298 and 299.
      values[std::size_t(2 * k - 2)] = MagnitudeDb(row.re[std::size_t(k)], row.im[std::size_t(k)]);
      values[std::size_t(2 * k - 1)] = PhaseDegrees(row.re[std::size_t(k)], row.im[std::size_t(k)]);
    }
    // Exposing the pointer makes the clobber below count as a read of the array, so the compiler
    // can't drop the stores.
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowScalarValues);

void BM_RowApproximate(benchmark::State& state) {
  const Row row;
  std::array<double, 2 * kMaxUnknowns> values;
  std::array<std::uint64_t, 5> unsure;
  for (auto _ : state) {
    if (!frequency_row::Approximate(row.re.data(), row.im.data(), kUnknowns, values.data(),
                                    unsure.data())) {
      // SkipWithError doesn't leave the loop by itself, so the break is needed.
      state.SkipWithError("no AVX2");
      break;
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowApproximate);

void BM_RowFormat(benchmark::State& state) {
  const Row row;
  std::array<double, 2 * kMaxUnknowns> values;
  // Filled once, ahead of the timed loop, so that the conversions stay out of the formatting time.
  for (int k = 1; k <= kUnknowns; ++k) {
    values[std::size_t(2 * k - 2)] = MagnitudeDb(row.re[std::size_t(k)], row.im[std::size_t(k)]);
    values[std::size_t(2 * k - 1)] = PhaseDegrees(row.re[std::size_t(k)], row.im[std::size_t(k)]);
  }
  std::array<char, frequency_row::Room(kMaxUnknowns)> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatRow(values.data(), 2 * kUnknowns, out.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowFormat);

}  // namespace
