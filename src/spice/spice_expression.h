#pragma once

// Numbers and expressions of SPICE decks: numbers with SPICE's scale suffixes (1k, 4.7u,
// 1meg, 10mil; "m" is milli; letters after the suffix are a unit and ignored), and the
// expressions of {…} and .param: + - * / ^ ** unary minus, parentheses, parameters by name
// (case-insensitive) and the usual functions (sqrt, exp, ln, log, log10, sin, cos, tan,
// atan, abs, pow, min, max, pwr).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Looks a parameter up by its lower-case name; nullopt when there is none.
using SpiceParameterLookup = std::function<std::optional<double>(const std::string& name)>;

// A number as SPICE writes it ("10k", "1e-3", "2.2uF"); nullopt when the text is no number.
std::optional<double> ParseSpiceNumber(std::string_view text);

// The value of an expression; nullopt with `why` (in Portuguese) when it cannot be evaluated.
std::optional<double> EvaluateSpiceExpression(std::string_view text,
                                              const SpiceParameterLookup& lookup,
                                              std::string& why);
