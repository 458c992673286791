#pragma once

// The expression of ".MEAS … PARAM=": numbers (with scale suffixes), the names of earlier
// measures, + - * /, unary signs and parentheses. Evaluated in double precision.

#include <functional>
#include <string>
#include <string_view>

// Looks a name up; false when no measure of that name has a value (why goes into reason).
using NameLookup = std::function<bool(std::string_view name, double& value, std::string& reason)>;

// False with a reason in Portuguese on a syntax error, an unknown name, or a division by
// zero; the value is then left alone.
bool EvaluateExpression(std::string_view text, const NameLookup& lookup, double& value,
                        std::string& reason);

// The syntax alone, as the line is read: false with the reason EvaluateExpression would give
// for a syntax error (names and divisions are left to the evaluation).
bool CheckExpression(std::string_view text, std::string& reason);
