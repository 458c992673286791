#pragma once

// The natural frequencies of a linearised circuit: the λ with det(G + λ·C) = 0, G the tangent
// conductances and C the capacitances and inductances that the frequency analysis takes from
// the stamps. C is singular in every circuit with a node or current that no reactive element
// touches (a voltage source's current, a resistive node): those directions are algebraic, with
// λ infinite. The pencil is shifted and inverted, (G + σ·C)⁻¹·C x = x/(σ − λ), with σ chosen so
// that G + σ·C is well conditioned; the eigenvalues μ of that dense matrix come from a complex
// Hessenberg QR iteration, the μ at zero (to round-off) are the infinite λ and are left out,
// and λ = σ − 1/μ for the rest.

#include <complex>
#include <string>
#include <vector>

#include "engine/run_context.h"
#include "frequency/frequency_state.h"

// Eigenvalues of a dense complex matrix a (row-major, n × n), into `values`; false when the
// iteration does not converge. `a` is overwritten.
[[nodiscard]] bool DenseEigenvalues(std::vector<std::complex<double>>& a, int n,
                                    std::vector<std::complex<double>>& values);

// The finite λ of det(G + λC) = 0 for the n × n matrices given row-major; false with the reason
// in `why` (Portuguese) when C is zero, no shift makes G + σC regular, or QR does not converge.
[[nodiscard]] bool PencilEigenvalues(const std::vector<double>& g, const std::vector<double>& c,
                                     int n, std::vector<std::complex<double>>& values,
                                     std::string& why);

// The circuit linearised at the engine's last solution (the end of a run): G and C built as the
// frequency analysis builds them, then PencilEigenvalues. Circuits with the nodal inductor X
// (its Γ/s term makes the problem quadratic) are refused with a reason.
[[nodiscard]] bool CircuitEigenvalues(const RunContext& run, FrequencyState& state,
                                      std::vector<std::complex<double>>& values, std::string& why);
