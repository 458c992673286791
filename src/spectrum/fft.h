#pragma once

// Discrete Fourier transform of a block of real samples through a fast Hartley transform,
// the analysis windows, the amplitude spectrum of one segment of a curve, the amplitude
// scales and the clamped value-to-pixel map shared by the spectral plots.
//
// Conventions: N is a power of two, 4 <= N <= 65536; every buffer holds kMaxFftSize reals
// and is owned by its caller; nothing here allocates, draws or reports.

#include <span>

#include "foundation/limits.h"

struct Curve;

// The items of RGjanela.
enum class WindowKind { kRectangular = 0, kTriangular = 1, kParabolic = 2, kRaisedCosine = 3 };
// The items of RGescala.
enum class AmplitudeScale { kLinear = 0, kSquareRoot = 1, kLog = 2 };

// The smallest power of two, counting up from 1, not below the request; at most 65536.
int RoundFftSize(long requested);
// The size the spectral windows use: RoundFftSize raised to at least 4, the smallest block
// the butterflies handle.
int SpectralFftSize(long requested);

// In place: x[k] <- sum over n of x[n]·cas(2πnk/N), cas = cos + sin, no normalisation.
// Radix-4, with a radix-8 first pass when log2 N is odd. Twiddles come from rotating a
// (cos, sin) pair by a tabulated angle: no sine or cosine is evaluated here.
void HartleyTransform(std::span<double> x, int n);

// HartleyTransform, then x[k] = Σ x[n]·cos(2πnk/N) and x[N−k] = Σ x[n]·sin(2πnk/N) for
// 1 <= k < N/2; x[0] is the plain sum and x[N/2] the alternating sum.
void RealSpectrum(int n, std::span<double> x);

// (1/N)·Σ (1 − u²), u = 2i/N − 1: the mean of the raw parabolic shape.
double ParabolicNorm(int n);

// Multiplies sample i by the window weight w(i); every window has mean 1 over the block.
void ApplyWindow(std::span<double> x, int n, WindowKind kind, double parabolicNorm);

// Amplitude spectrum of rows start .. start+N−1 of the curve's y values (rows from 1; rows
// past rowCount read 0 and set the result, rows below 1 read 0). On return buffer[0..N/2−1]
// holds A[k]: A[0] = |mean|, A[k] = |X[k]|/(N/2), so a sinusoid of amplitude P on bin k
// gives A[k] = P. Returns true when the segment ran past the end of the curve.
[[nodiscard]] bool AnalyseSegment(const Curve& curve, long start, int n, WindowKind kind,
                                  double parabolicNorm, std::span<double> buffer);

// fs = 1 / x at row 2, in hertz when x is time in seconds.
double SampleRate(const Curve& curve);
// True when the curve has at least two rows and 1 / x at row 2 is a finite, nonzero rate.
bool HasSampleRate(const Curve& curve);

// "Linear" v, "Raiz" √v, "Log" ln(v + 1e-15).
double ScaleValue(AmplitudeScale scale, double v);

// p = gain·v + offset, forced into [lo, hi] (a NaN gives hi), truncated toward zero.
int ClampToPixel(double v, double gain, double offset, int lo, int hi);

// Truncation toward zero of any real into the int range (NaN gives 0): for pixel positions
// computed from user ranges, which may be huge or undefined.
int SafeTrunc(double v);
