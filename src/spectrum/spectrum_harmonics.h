#pragma once

// The spectrum window's table of harmonics, beside the picture: the THD and the first nine
// harmonics of the strongest peak of the spectrum last drawn.

#include <string>
#include <vector>

struct SpectrumState;
struct CurveTable;

// Empty while no complete spectrum is drawn.
std::vector<std::string> SpectrumHarmonicsLines(const SpectrumState& state, const CurveTable& table);
