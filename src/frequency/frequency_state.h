#pragma once

// The state of the small-signal frequency analysis: the complex system of one frequency,
// the real matrices it is assembled from, the excitation, the settings of the operating
// point and the table. One instance is allocated at start-up and reused by every run.

#include <array>
#include <string>

#include "circuit/run_settings.h"
#include "frequency/complex_system.h"
#include "frequency/frequency_table.h"

// A real matrix of the system's size, kept by columns as the nodal system is.
using RealMatrix = std::array<std::array<double, kColumnStride>, kSystemColumns>;

struct FrequencyState {
  ComplexSystem system;
  // At the operating point, the circuit's admittance is G + jω·C + Γ/(jω): G from the
  // tangents of every element, C from the capacitors, inductors, mutual inductances and
  // controlled capacitors, Γ from the nodal inductors X.
  // Rows and columns 1..n of each are written by BuildSmallSignalMatrices before anything
  // reads them, and nothing reads beyond them: left unfilled, only the pages of the
  // circuit's size are ever touched.
  RealMatrix G, C, Gamma;
  RealMatrix scratch;  // the step-independent part of a group of stamps
  std::array<double, kColumnStride> excitation;  // right-hand side of the source at 1
  bool hasGamma = false;                           // some X element takes part

  RunSettings settings;  // those of the operating point (no initial conditions)
  FrequencyTable table;

  // Set by the last run that read an ".AC" command: its table's name.
  bool ran = false;
  std::string tableName;
};
