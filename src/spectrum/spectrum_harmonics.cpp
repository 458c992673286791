#include "spectrum/spectrum_harmonics.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "measure/harmonics.h"
#include "plot/curve_table.h"
#include "plot/text_format.h"
#include "spectrum/fft.h"
#include "spectrum/spectrum_state.h"

namespace {

constexpr double kPi = std::numbers::pi;

// sin(πx·m/n) / sin(πx/n): the sum of e^(−j2πxk/n) over k < m, in magnitude (m at x = 0).
double Dirichlet(double x, int m, int n) {
  const double s = std::sin(kPi * x / n);
  if (std::fabs(s) < 1e-300) return m;
  return std::sin(kPi * x * m / n) / s;
}

}  // namespace

double WindowLobe(WindowKind kind, int n, double d) {
  switch (kind) {
    case WindowKind::kRectangular:
      return std::fabs(Dirichlet(d, n, n)) / n;
    case WindowKind::kTriangular:
      // 4/n · min(k, n − k): the square of a block of n/2.
      return 4.0 / (double(n) * n) * Dirichlet(d, n / 2, n) * Dirichlet(d, n / 2, n);
    case WindowKind::kParabolic: {
      // 1 − u² over the block, as a continuous shape (within a few % of the sampled one).
      const double a = kPi * d;
      if (std::fabs(a) < 1e-3) return 1 - a * a / 10;
      return std::fabs(3 * (std::sin(a) - a * std::cos(a)) / (a * a * a));
    }
    case WindowKind::kRaisedCosine: {
      // 1 − cos(2πk/n) = 1 − e^(j2πk/n)/2 − e^(−j2πk/n)/2: three shifted blocks.
      // (The Dirichlet kernel changes sign: its phase is not std::polar's, which asks for a
      // magnitude.)
      const auto block = [n](double x) {
        const double phase = -kPi * x * (n - 1) / n;
        return Dirichlet(x, n, n) * std::complex<double>(std::cos(phase), std::sin(phase));
      };
      return std::abs(block(d) - 0.5 * block(d - 1) - 0.5 * block(d + 1)) / n;
    }
  }
  return 0;
}

std::vector<std::string> SpectrumHarmonicsLines(const SpectrumState& st, const CurveTable& table) {
  std::vector<std::string> lines;
  if (!table.spectrumReady || !st.settings.sampleRateUsable) return lines;
  const SpectrumPlot& p = st.spectrum;
  // Bins a tone spreads over on each side: one without a window, two with the others.
  const WindowKind window = WindowKind(st.settings.windowKind);
  const int halfWidth = window == WindowKind::kRectangular ? 1 : 2;
  SpectrumHarmonics h;
  const int bins = p.fftSize / 2;
  if (!FindHarmonics(p.averageSpectrum.data(), bins, st.settings.sampleRate / p.fftSize,
                     halfWidth, h))
    return lines;
  // A peak within the window's spread of the mean cannot be told from it, and one a few bins
  // further up still spreads into its own harmonics' bands (a pure sine would read as
  // distorted): the transform is too short for that frequency.
  // Without a window the centre of the band's power stays near the peak's bin; the ratio of
  // the peak to its larger neighbour places the tone (d / (1 − d) for a tone d bins off).
  SpectrumHarmonics tone = h;
  if (window == WindowKind::kRectangular && h.peakBin + 1 < bins) {
    const double* a = p.averageSpectrum.data();
    const int k = h.peakBin;
    tone.fundamentalBin = a[k + 1] >= a[k - 1] ? k + a[k + 1] / (a[k] + a[k + 1])
                                               : k - a[k - 1] / (a[k] + a[k - 1]);
  }
  const double spread = SpreadThd(tone, bins, halfWidth, [&](double d) {
    return WindowLobe(window, p.fftSize, d);
  });
  if (h.peakBin < 2 * halfWidth || spread > kThdSpreadLimit) {
    if (h.peakBin < 2 * halfWidth) {
      lines.push_back("THD: pico perto de 0 Hz;");
    } else {
      lines.push_back("THD: o pico se espalha");
      lines.push_back(FormatText("nos harmônicos (%.2g %%);", spread));
    }
    lines.push_back(window == WindowKind::kRaisedCosine || h.peakBin < 2 * halfWidth
                        ? "use uma FFT maior"
                        : "use uma FFT maior ou a janela Cosseno+1");
    return lines;
  }
  lines.push_back(FormatText("THD %.6g %%", h.thd));
  lines.push_back("h  f (Hz)  A");
  for (int k = 1; k <= h.count; ++k)
    lines.push_back(FormatText("%d  %g  %.4g", k, h.frequency[size_t(k)], h.amplitude[size_t(k)]));
  return lines;
}
