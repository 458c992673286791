#pragma once

#include <string>

// printf-style formatting into a string (texts of labels, readouts and status lines).
[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

// The one number format of the graph's grid labels: v rounded to the decimals that a step
// of `step` needs, trailing zeros dropped. With a unit, an SI prefix puts the number in
// 1..999 ("500 µs", "1.5 ms", "-2 V"; only for s, Hz, V and A); without one, numbers from
// 0.001 to 99999 are plain and others get an exponent that is a multiple of 3 ("20e-6").
// A value within a millionth of a step of 0 is "0". axisSize, the largest magnitude among
// the labels of one axis (0: v's own), makes that choice once for the axis, so that its
// labels without a unit do not mix "800e-6" and "0.001".
std::string FormatTick(double v, double step, const std::string& unit, double axisSize = 0);

// The unit of a column of a table that VORN writes, told by the names of the curve's
// columns: against "t" (a result table) a node voltage "V" and a current ("j…") "A" (with a
// current multiplier of 1000 "mA", of 10^6 "µA", otherwise none); against "f" (a frequency
// table) "dB(…)" "dB" and "fase(…)" "°"; "t" itself "s" and "f" "Hz". Otherwise "" (any
// other table, or columns chosen by number).
std::string ColumnUnit(const std::string& xName, const std::string& name, bool byName,
                       double currentMultiplier);
