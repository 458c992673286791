#pragma once

#include <string>

struct PlotContext;

// Draws every node voltage of a result table against t with the graph painter at 696 × 480
// and saves the picture as PNG. Needs a QGuiApplication (the offscreen platform will do).
// Returns false after a logged message when the table or the file cannot be used.
// sweepColumns: the columns before the unknowns (1: "t", "f" or a DC sweep's element; 2: a
// DC sweep with an outer sweep, whose second column is not drawn). After a run with ".STEP"
// whose last step wrote `table`, the picture is the last node voltage (or its dB) of every
// step's table of that analysis, one curve per step labelled with its value.
bool SaveGraphPng(const PlotContext& app, const std::string& table, const std::string& png,
                  int sweepColumns = 1);
