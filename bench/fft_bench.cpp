// HartleyTransform against FFTW's real transforms of the same sizes, in the same run.
// FFTW is linked into this benchmark only; the program itself does not use it. Every timed
// loop copies the same samples in before transforming, so each figure includes one copy of
// the block (about the same in all three).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <random>
#include <vector>

#include "spectrum/fft.h"

namespace {

std::vector<double> Noise(int n) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-1, 1);
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x) v = dist(gen);
  return x;
}

void BM_HartleyTransform(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> input = Noise(n);
  // The same allocator as the FFTW cases, so that all three copy into alike buffers.
  double* x = fftw_alloc_real(size_t(n));
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), x);
    HartleyTransform({x, size_t(n)}, n);
    benchmark::DoNotOptimize(x);
  }
  fftw_free(x);
  state.SetItemsProcessed(state.iterations() * n);
}

// FFTW's own discrete Hartley transform (r2r, FFTW_DHT): the same output as ours.
void BM_FftwDht(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> input = Noise(n);
  double* x = fftw_alloc_real(size_t(n));
  fftw_plan plan = fftw_plan_r2r_1d(n, x, x, FFTW_DHT, FFTW_MEASURE);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), x);
    fftw_execute(plan);
    benchmark::DoNotOptimize(x);
  }
  fftw_destroy_plan(plan);
  fftw_free(x);
  state.SetItemsProcessed(state.iterations() * n);
}

// FFTW's real-to-complex transform, the usual way to get a real signal's spectrum.
void BM_FftwR2c(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> input = Noise(n);
  double* x = fftw_alloc_real(size_t(n));
  fftw_complex* out = fftw_alloc_complex(size_t(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, x, out, FFTW_MEASURE);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), x);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(x);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_HartleyTransform)->Arg(1024)->Arg(65536);
BENCHMARK(BM_FftwDht)->Arg(1024)->Arg(65536);
BENCHMARK(BM_FftwR2c)->Arg(1024)->Arg(65536);
