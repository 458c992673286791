#pragma once

// Compile-time sizes of the program's fixed tables.
inline constexpr int kMaxElements = 2000;     // ElementTable, indexes 1..2000
inline constexpr int kMaxUnknowns = 150;      // unknowns of the nodal system, ground not counted
inline constexpr int kHistoryRows = 9;        // SolutionHistory rows 0..8
inline constexpr int kMaxTotalSteps = 2000000;
inline constexpr int kMaxCurves = 20;         // CurveTable
inline constexpr int kMaxCurvePoints = 200000;
inline constexpr int kMaxFftSize = 65536;
inline constexpr int kLogBufferSize = 2000;   // one log_message line, terminator included
