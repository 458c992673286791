#pragma once

#include <string>

#include "tools/stability_region.h"

class MessageLog;

// Draws the stability picture at 640 × 480 with PaintStabilityRegions (view fitted when
// `fit`) and saves it as PNG; logs "Gráfico salvo em …" only once the file is written, or why
// it could not be. Makes an offscreen QGuiApplication when there is none.
[[nodiscard]] bool SaveStabilityPng(StabilityPicture picture, const std::string& png,
                                    MessageLog& log, bool fit = true);
