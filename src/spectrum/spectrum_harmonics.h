#pragma once

// The spectrum window's table of harmonics, beside the picture: the THD and the first nine
// harmonics of the strongest peak of the spectrum last drawn.

#include <string>
#include <vector>

enum class WindowKind;
struct SpectrumState;
struct CurveTable;

// The largest part of a THD reading (percent) that may be the fundamental's own spread
// through the window: above it the table asks for a longer transform.
inline constexpr double kThdSpreadLimit = 0.1;

// The amplitude the window gives a tone d bins away from it in a transform of n points,
// relative to the tone's own bin (1 at d = 0).
double WindowLobe(WindowKind kind, int n, double d);

// Empty while no complete spectrum is drawn. A strongest peak within twice the window's
// spread of 0 Hz (a transform too short for it), or one whose spread through the window
// would put more than kThdSpreadLimit into the THD of a pure tone, gives a note to lengthen
// the transform (or, with the other windows, to take the raised cosine).
std::vector<std::string> SpectrumHarmonicsLines(const SpectrumState& state, const CurveTable& table);
