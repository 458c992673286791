#pragma once

#include <string>

#include "compare/method_comparison.h"

class MessageLog;

// Saves the two pictures of a comparison as PNG: the compared curves into `png`, the errors
// against the step into the same name with "_ordens" before ".png" (or after the name).
// Logs "Gráfico salvo em …" for each file once it is written, or why it could not be.
[[nodiscard]] bool SaveComparisonPngs(const ComparisonResult& result, const std::string& png,
                                      MessageLog& log);
// The name of the second picture.
std::string OrdersPictureName(const std::string& png);
