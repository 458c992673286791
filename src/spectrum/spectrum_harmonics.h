#pragma once

// The spectrum window's table of harmonics, beside the picture: the THD and the first nine
// harmonics of the strongest peak of the spectrum last drawn.

#include <string>
#include <vector>

struct SpectrumState;
struct CurveTable;

// Empty while no complete spectrum is drawn. A strongest peak within twice the window's
// spread of 0 Hz (a transform too short for it) gives a note to lengthen the transform.
std::vector<std::string> SpectrumHarmonicsLines(const SpectrumState& state, const CurveTable& table);
