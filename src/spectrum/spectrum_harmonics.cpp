#include "spectrum/spectrum_harmonics.h"

#include "measure/harmonics.h"
#include "plot/curve_table.h"
#include "plot/text_format.h"
#include "spectrum/fft.h"
#include "spectrum/spectrum_state.h"

std::vector<std::string> SpectrumHarmonicsLines(const SpectrumState& st, const CurveTable& table) {
  std::vector<std::string> lines;
  if (!table.spectrumReady || !st.settings.sampleRateUsable) return lines;
  const SpectrumPlot& p = st.spectrum;
  // Bins a tone spreads over on each side: one without a window, two with the others.
  const int halfWidth = WindowKind(st.settings.windowKind) == WindowKind::kRectangular ? 1 : 2;
  SpectrumHarmonics h;
  if (!FindHarmonics(p.averageSpectrum.data(), p.fftSize / 2, st.settings.sampleRate / p.fftSize,
                     halfWidth, h))
    return lines;
  // A peak within the window's spread of the mean cannot be told from it: the transform is
  // too short for that frequency.
  if (h.peakBin < 2 * halfWidth) {
    lines.push_back("THD: pico perto de 0 Hz;");
    lines.push_back("use uma FFT maior");
    return lines;
  }
  lines.push_back(FormatText("THD %.6g %%", h.thd));
  lines.push_back("h  f (Hz)  A");
  for (int k = 1; k <= h.count; ++k)
    lines.push_back(FormatText("%d  %g  %.4g", k, h.frequency[size_t(k)], h.amplitude[size_t(k)]));
  return lines;
}
