#pragma once

// A result table read back for measuring: its heading's names, its first column (x: t, f or
// the swept value) and those other columns that a measure asks for, and the names measures
// give to columns.
//
// Column names: a word of the heading as written ("2", "saida", "jV1", "dB(2)"), or
//   v(node)  the node's column (the node's voltage; in a frequency table its magnitude,
//            from dB(node) and fase(node));
//   v(a,b)   the difference v(a) − v(b) (of the phasors, in a frequency table); node 0 is
//            the ground;
//   i(V1)    the column jV1 of the element's current;
//   dB(…), fase(…) in a frequency table: the magnitude in dB and the phase in degrees of
//            v(node), v(a,b) or i(V1) (dB(2) is the column dB(2)).
// A heading word is looked up exactly first, then regardless of case.

#include <string>
#include <vector>

#include "measure/measures.h"

struct SignalTable {
  std::vector<std::string> names;           // the heading's words; names[0] is x's
  std::vector<double> x;                    // the first column
  std::vector<std::vector<double>> columns; // columns[k] for the heading's word k, when read
  bool frequency = false;                   // a frequency table (heading "f dB(…) fase(…) …")
};

// A column as a measure names it, resolved against a heading.
struct ColumnRef {
  enum class Form { kColumn, kDifference, kMagnitude, kDb, kPhase };
  Form form = Form::kColumn;
  // Heading words: for kColumn a (and b when kDifference); for the phasor forms the dB
  // columns of the two nodes (-1: ground), their phase columns being the next words.
  int a = -1, b = -1;
  std::string text;  // as the measure wrote it
};

// Reads the heading of the table at path into table.names (and table.frequency); false with
// a reason when it cannot be opened or has no heading.
bool ReadSignalHeading(const std::string& path, SignalTable& table, std::string& reason);

// Resolves a column name against table.names; false with a reason for a name it does not find.
bool ResolveColumn(const SignalTable& table, const std::string& text, ColumnRef& ref,
                   std::string& reason);

// The heading words a resolved column reads.
void ColumnsUsed(const ColumnRef& ref, std::vector<bool>& used);

// Reads the rows: x and every column marked in used. A row whose first word is not a number
// is skipped, as the table reader skips it; a row without a used column is an error.
bool ReadSignalRows(const std::string& path, const std::vector<bool>& used, SignalTable& table,
                    std::string& reason);

// The values of a resolved column, one per row.
std::vector<double> ColumnValues(const SignalTable& table, const ColumnRef& ref);
