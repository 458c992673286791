#pragma once

// The measures of one run: the netlist's ".MEAS" and ".FOUR" lines are parsed once the
// netlist is read, made after each analysis from the table it wrote, logged one by one, and
// written at the end into NAME.meas (a heading of the measures' names and one row of their
// values) and NAME.four (harmonics 0..9 of every column, and the THD).
//
// A measure that cannot be made is logged with why and its line; the others are still
// made, and Finish then reports the failure (the run ends with status 1).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/message_log.h"
#include "measure/fourier.h"
#include "measure/measure_line.h"
#include "measure/signal_table.h"

// A line as the netlist holds it, after its command word.
struct MeasureStatement {
  int line = 0;
  bool fourier = false;  // ".FOUR"; otherwise ".MEAS"
  std::string text;
};

// The rows of the first block of x that runs one way (up or down): the whole table unless x
// turns back, as it does where a sweep of two elements starts its next curve.
size_t FirstBlock(const std::vector<double>& x);

class MeasureRun {
 public:
  // markLine is told the netlist line of each message about a statement (0 afterwards), so
  // that the editor can mark it.
  MeasureRun(MessageLog& log, std::function<void(int line)> markLine);

  // Parses the lines; a line that does not parse is logged and counts as a failure.
  void Prepare(const std::vector<MeasureStatement>& statements);
  bool Empty() const { return measures_.empty() && fouriers_.empty(); }
  // Finish writes NAME.meas (there are ".MEAS" statements) and NAME.four (".FOUR" ones).
  bool WritesMeasures() const { return !measures_.empty(); }
  bool WritesFourier() const { return !fouriers_.empty(); }
  // There is a statement for that analysis (".FOUR" counts for TRAN).
  bool Wants(MeasureAnalysis analysis) const;

  // Makes the statements of the analysis from its table.
  void Make(MeasureAnalysis analysis, const std::string& tablePath);
  // Logs the statements of the analysis as not made, with why (the analysis is missing or
  // did not end with success).
  void NotMade(MeasureAnalysis analysis, const std::string& why);

  // A run of ".STEP" walks its analyses once for each value: each walk is a pass, begun
  // here with the step's NAME.four. From the second pass on, the pass before is closed (its
  // measures not made logged, its row kept, its NAME.four written) and every statement made
  // again; NAME.meas then has a column "passo" and one row per pass.
  void BeginPass(const std::string& fourierPath, const std::string& netlist);
  // The value of the element the next pass steps (a column named after it, "R1", then leads
  // NAME.meas in place of "passo", so its measures plot against that value).
  void NamePass(const std::string& column, double value);

  // Logs as not made what no analysis made, writes the files (those that have lines; each
  // whole or not at all, never over the netlist itself), closes with the list of what was
  // not made ("Medidas não feitas: tau (linha 6), …."), and returns true when every
  // statement was made and every file written.
  bool Finish(const std::string& measuresPath, const std::string& fourierPath,
              const std::string& netlist = "");
  // The first line (in the netlist) of a statement that failed, 0 when none did.
  int FirstFailedLine() const { return firstFailedLine_; }

  // Number of the log: "%#.6g".
  static std::string Format(double value);

 private:
  struct Measure {
    MeasureSpec def;
    bool pending = true;  // neither made nor failed yet
    bool refused = false;  // its line did not parse: never made
    bool made = false;
    double value = 0;
  };
  struct FourierColumn {
    std::string column;
    bool made = false;
    FourierResult result;
  };
  struct FourierLine {
    FourierSpec def;
    bool pending = true;
    std::vector<FourierColumn> columns;
  };

  // Logs a statement's failure; what names it in the closing list ("tau", ".FOUR de v(2)").
  void Fail(int line, const std::string& what, const std::string& message);
  void EndPass();
  bool MakeOne(const MeasureSpec& def, double& value, std::string& reason);
  void MakeFourier(FourierLine& four);
  bool LoadTable(MeasureAnalysis analysis, const std::string& tablePath, std::string& reason);
  bool Curve(const std::string& column, std::vector<double>& values, std::string& reason);
  bool Lookup(std::string_view name, double& value, std::string& reason) const;
  // The measure of that name in any case, or nullptr.
  const Measure* Named(std::string_view name) const;
  std::string MeasuresText() const;
  std::string FourierText() const;
  bool Save(const std::string& path, const std::string& text, const char* what,
            const char* saved, const std::string& netlist);

  MessageLog& log_;
  std::function<void(int)> markLine_;
  std::vector<Measure> measures_;
  std::vector<FourierLine> fouriers_;
  int firstFailedLine_ = 0;
  std::vector<std::pair<int, std::string>> notMade_;  // line and "tau (linha 6)"
  bool failed_ = false;
  int passes_ = 0;                        // walks begun (BeginPass)
  std::string fourierPath_;               // the current pass's NAME.four
  std::string netlist_;                   // never written over
  std::vector<std::vector<double>> rows_; // the values of the passes closed (NaN: not made)
  std::string passColumn_;                // NamePass's element, empty without
  std::vector<double> passValues_;        // its value at each pass
  SignalTable table_;  // the table of the analysis being measured
  std::string note_;   // a line MakeOne has for the log after the value (a band cut to the run)
};
