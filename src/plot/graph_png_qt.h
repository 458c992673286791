#pragma once

#include <string>

struct PlotContext;

// Draws every node voltage of a result table against t with the graph painter at 696 × 480
// and saves the picture as PNG. Needs a QGuiApplication (the offscreen platform will do).
// Returns false after a logged message when the table or the file cannot be used.
bool SaveGraphPng(const PlotContext& app, const std::string& table, const std::string& png);
