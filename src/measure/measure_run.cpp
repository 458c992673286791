/*
 * Turns parsed measure and Fourier statements into logged results and two text files. Prepare
 * fills measures_ and fouriers_ and has to run before the rest. Make loads one analysis's table
 * into table_, evaluates the pending statements of that analysis and drops the table again. In a
 * stepped run BeginPass closes the pass before it and rearms the statements, while Finish closes
 * the last pass and saves. The pending, made and refused flags carry each measure's state between
 * these calls, and statement failures go through Fail, which feeds both the return value of Finish
 * and its closing list.
 */
#include "measure/measure_run.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "foundation/checked_file.h"
#include "measure/expression.h"

namespace {

// The casts matter: tolower is undefined for a negative char, which an accented byte can be where
// char is signed.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Short form for files and messages: 0.5 gives "0.5", where Format pads it to "0.500000".
std::string FileNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

MeasureRun::MeasureRun(MessageLog& log, std::function<void(int line)> markLine)
    : log_(log), markLine_(std::move(markLine)) {}

std::string MeasureRun::Format(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%#.6g", value);
  return text;
}

// The line is marked before the message and reset to 0 after it, so a later message is not tied to
// this statement.
void MeasureRun::Fail(int line, const std::string& what, const std::string& message) {
  if (markLine_) markLine_(line);
  log_.log_message("%s", message.c_str());
  if (markLine_) markLine_(0);
  failed_ = true;
  if (firstFailedLine_ == 0 || line < firstFailedLine_) firstFailedLine_ = line;
  std::string entry = what + " (linha " + std::to_string(line) + ")";
  // In a stepped run a statement can fail in each pass. It is logged every time but listed once,
  // which is why the comparison is on the whole entry, line included.
  for (const auto& seen : notMade_)
    if (seen.second == entry) return;  // the same statement in another step
  notMade_.emplace_back(line, std::move(entry));
}

// Statements are taken in the order given, and each is checked against those already stored, so of
// two that clash the earlier one wins.
void MeasureRun::Prepare(const std::vector<MeasureStatement>& statements) {
  for (const MeasureStatement& s : statements) {
    std::string reason;
    if (s.fourier) {
      FourierLine four;
      four.def.line = s.line;
      // A line that fails here is not stored, so unlike a named measure it leaves no columns of
      // "nan" behind.
      if (!ParseFourierLine(s.text, four.def, reason)) {
        Fail(s.line, ".FOUR", ".FOUR inválido: " + reason + " (linha " + std::to_string(s.line) + ").");
        continue;
      }
      // NAME.four gives each column once: a column already in a .FOUR line (this one or
      // one before) of the same fundamental is left out with a note, and one of another
      // fundamental is refused (its heading would be the first one's).
      std::vector<std::string> columns;
      for (const std::string& column : four.def.columns) {
        const FourierSpec* first = nullptr;
        for (const FourierLine& f : fouriers_)
          for (const std::string& c : f.def.columns)
            if (first == nullptr && c == column) first = &f.def;
        // The current line is not in fouriers_ yet, so a column repeated within it is looked for
        // here. It then points at four.def itself, whose fundamental is equal, and gets the note
        // rather than the failure.
        for (const std::string& c : columns)
          if (first == nullptr && c == column) first = &four.def;
        if (first == nullptr) {
          columns.push_back(column);
        } else if (first->fundamental == four.def.fundamental) {
          log_.log_message("A coluna %s já está no .FOUR da linha %d: os seus componentes saem "
                           "uma vez.",
                           column.c_str(), first->line);
        } else {
          Fail(s.line, ".FOUR de " + column,
               ".FOUR de " + column + " não foi feito: a coluna já está no .FOUR de " +
                   FileNumber(first->fundamental) + " Hz da linha " + std::to_string(first->line) +
                   ", e " + "cada coluna sai uma vez nos componentes de Fourier (linha " +
                   std::to_string(s.line) + ").");
        }
      }
      // Replaced only now, because the loop above was still walking the old list.
      four.def.columns = std::move(columns);
      // A line whose columns were all left out is dropped, so it neither counts as pending nor
      // makes WritesFourier true.
      if (!four.def.columns.empty()) fouriers_.push_back(std::move(four));
      continue;
    }
    Measure m;
    m.def.line = s.line;
    // The result is held back instead of acted on at once: a line that does not parse may still
    // have given its name, and a name clash is reported ahead of the parse error. The expression
    // is checked only for a kParam line that parsed.
    const bool parsed = ParseMeasureLine(s.text, m.def, reason) &&
                        (m.def.kind != MeasureKind::kParam ||
                         CheckExpression(m.def.expression, reason));
    // Names are one in any case (as the peers fold them): a second TAU after tau would give
    // NAME.meas two columns of one name and leave a PARAM over it to pick one.
    if (const Measure* first = Named(m.def.name); first != nullptr) {
      Fail(s.line, m.def.name, "Medida " + m.def.name + " não foi feita: o nome já é o da medida " +
                                   first->def.name + " da linha " + std::to_string(first->def.line) +
                                   " (maiúsculas e minúsculas não contam) (linha " +
                                   std::to_string(s.line) + ").");
      continue;
    }
    if (!parsed) {
      if (m.def.name.empty())
        Fail(s.line, ".MEAS", ".MEAS inválido: " + reason + " (linha " + std::to_string(s.line) + ").");
      else
        Fail(s.line, m.def.name, "Medida " + m.def.name + " não foi feita: " + reason + " (linha " +
                         std::to_string(s.line) + ").");
      // A refused line keeps its place in NAME.meas when it has a name.
      if (!m.def.name.empty()) {
        // With pending off, Make and NotMade pass over it, and with refused on, BeginPass does not
        // rearm it. Its column is therefore "nan" in every row.
        m.pending = false;
        m.refused = true;
        measures_.push_back(std::move(m));
      }
      continue;
    }
    measures_.push_back(std::move(m));
  }
}

// Refused measures are found too, so a name stays taken even if its first line did not parse. The
// pointer goes into measures_ and holds only until the next push_back.
const MeasureRun::Measure* MeasureRun::Named(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const Measure& m : measures_)
    if (SameName(m.def.name, name)) return &m;
  return nullptr;
}

// Looks at pending statements only, so the answer turns false once Make or NotMade has dealt with
// that analysis, and true again when BeginPass rearms them.
bool MeasureRun::Wants(MeasureAnalysis analysis) const {
  for (const Measure& m : measures_)
    if (m.pending && m.def.analysis == analysis) return true;
  if (analysis == MeasureAnalysis::kTran)
    for (const FourierLine& f : fouriers_)
      if (f.pending) return true;
  return false;
}

void MeasureRun::NotMade(MeasureAnalysis analysis, const std::string& why) {
  for (Measure& m : measures_) {
    if (!m.pending || m.def.analysis != analysis) continue;
    // Cleared so that EndPass, which asks Wants, does not report the same statement a second time.
    m.pending = false;
    Fail(m.def.line, m.def.name, "Medida " + m.def.name + " não foi feita: " + why + " (linha " +
                          std::to_string(m.def.line) + ").");
  }
  if (analysis != MeasureAnalysis::kTran) return;
  for (FourierLine& f : fouriers_) {
    if (!f.pending) continue;
    f.pending = false;
    Fail(f.def.line, ".FOUR", ".FOUR não foi feito: " + why + " (linha " + std::to_string(f.def.line) +
                          ").");
  }
}

// Reads the table in two steps: the heading gives the column names, the pending statements mark
// columns in used, and the rows are then read with those marks.
bool MeasureRun::LoadTable(MeasureAnalysis analysis, const std::string& tablePath,
                           std::string& reason) {
  table_ = SignalTable{};
  if (!ReadSignalHeading(tablePath, table_, reason)) return false;
  std::vector<bool> used(table_.names.size(), false);
  auto use = [&](const std::string& column) {
    if (column.empty()) return;
    ColumnRef ref;
    // A column that does not resolve is no error at this point. Curve resolves it again for the
    // measure that needs it, so only that measure fails, with its own reason, and the others go
    // on.
    std::string ignored;
    if (ResolveColumn(table_, column, ref, ignored)) ColumnsUsed(ref, used);
  };
  for (const Measure& m : measures_) {
    if (!m.pending || m.def.analysis != analysis) continue;
    use(m.def.column);
    use(m.def.trig.column);
    use(m.def.trig.against);
    use(m.def.targ.column);
  }
  if (analysis == MeasureAnalysis::kTran)
    for (const FourierLine& f : fouriers_)
      for (const std::string& c : f.def.columns) use(c);
  return ReadSignalRows(tablePath, used, table_, reason);
}

// The first step that is not zero sets the direction, and the first step against it ends the
// block. For x = 1, 2, 3, 1, 2, 3 the direction is +1 and the fall at index 3 returns 3. Equal
// neighbours are passed over, so a constant x is one block, and an empty x returns 0.
size_t FirstBlock(const std::vector<double>& x) {
  int direction = 0;  // +1 rising, −1 falling, 0 not yet known
  for (size_t i = 1; i < x.size(); ++i) {
    const int step = x[i] > x[i - 1] ? 1 : x[i] < x[i - 1] ? -1 : 0;
    if (step == 0) continue;
    if (direction == 0) direction = step;
    else if (step != direction) return i;
  }
  return x.size();
}

// Reads from table_, so it works only between LoadTable and the end of Make.
bool MeasureRun::Curve(const std::string& column, std::vector<double>& values,
                       std::string& reason) {
  ColumnRef ref;
  if (!ResolveColumn(table_, column, ref, reason)) return false;
  values = ColumnValues(table_, ref);
  return true;
}

// How a kParam expression reads other measures. Make goes in statement order, so a name further
// down in the same analysis is still pending and is refused. A measure naming itself is refused as
// well, since its pending flag is cleared before it is evaluated. The value handed over is the
// full double, not the rounded text of the log.
bool MeasureRun::Lookup(std::string_view name, double& value, std::string& reason) const {
  const Measure* m = Named(name);
  if (m == nullptr) {
    reason = "não há medida chamada " + std::string(name);
    return false;
  }
  if (!m->made) {
    reason = m->pending ? "a medida " + std::string(name) + " ainda não foi feita"
                        : "a medida " + std::string(name) + " não foi feita";
    return false;
  }
  value = m->value;
  return true;
}

namespace {

// The x of a crossing condition (or its AT=) over a curve.
bool CrossingX(const CurveView& curve, const CrossingSpec& c, const std::string& what,
               double& x, std::string& reason) {
  if (c.hasAt) {
    x = c.at;
    return true;
  }
  Band band = WholeBand(curve);
  if (c.hasFrom) band.from = c.from;
  if (c.hasTo) band.to = c.to;
  // TD starts the search where it is later than FROM; a refusal of that start names TD.
  const bool fromTd = c.hasTd && c.td > band.from;
  // With FROM=1m, TD=2m starts the search at 2m, while TD=0.5m changes nothing.
  if (fromTd) band.from = c.td;
  if (FindCrossing(curve, c.hasValue ? c.value : 0, c.choice, band, what, x, reason)) return true;
  // Only the four letters of FROM are replaced, the equals sign stays: "FROM=6" becomes "TD=6".
  if (fromTd && reason.starts_with("FROM=")) reason.replace(0, 4, "TD");
  return false;
}

}  // namespace

// Evaluates one statement and logs nothing itself: failures go back in reason and a remark on
// success in note_, for Make to write in the right order.
bool MeasureRun::MakeOne(const MeasureSpec& def, double& value, std::string& reason) {
  // Comes before the check for rows because an expression uses values already measured, not the
  // table.
  if (def.kind == MeasureKind::kParam) {
    const NameLookup lookup = [this](std::string_view name, double& v, std::string& why) {
      return Lookup(name, v, why);
    };
    return EvaluateExpression(def.expression, lookup, value, reason);
  }
  // WholeBand reads the first row without checking, so an empty table has to stop here.
  if (table_.x.empty()) {
    reason = "a tabela não tem linhas";
    return false;
  }
  const std::vector<double>& x = table_.x;
  std::vector<double> y;
  // The x of a crossing condition; WHEN a=b crosses the difference a − b through 0.
  auto crossing = [&](const CrossingSpec& c, double& at) {
    // A given AT needs no curve, so no column is resolved for it.
    if (c.hasAt) {
      at = c.at;
      return true;
    }
    std::vector<double> curve;
    if (!Curve(c.column, curve, reason)) return false;
    std::string what = c.column;
    if (!c.against.empty()) {
      std::vector<double> other;
      if (!Curve(c.against, other, reason)) return false;
      // Row by row: a = 1, 3 against b = 2, 2 gives −1, 1, which passes 0 halfway between the two
      // rows.
      for (size_t i = 0; i < curve.size(); ++i) curve[i] -= other[i];
      what = c.column + " − " + c.against;
    }
    return CrossingX({x.data(), curve.data(), x.size()}, c, what, at, reason);
  };
  switch (def.kind) {
    case MeasureKind::kStatistic: {
      if (!Curve(def.column, y, reason)) return false;
      const CurveView curve{x.data(), y.data(), x.size()};
      Band band = WholeBand(curve);
      if (def.hasFrom) band.from = def.from;
      if (def.hasTo) band.to = def.to;
      // The band goes in by value, so this copy keeps the edges as asked for and can be compared
      // with the cut one below. A TO=10m on a run from 0 to 5m gives a note naming both ranges.
      if (!MeasureStatistic(curve, def.statistic, band, value, reason)) return false;
      // A band cut to the run is said: AVG and RMS divide by the width measured.
      if (const Band cut = ClampBand(curve, band); cut.from != band.from || cut.to != band.to)
        note_ = "Medida " + def.name + ": o intervalo de " + FileNumber(band.from) + " a " +
                FileNumber(band.to) + " passa da análise; foi medido de " + FileNumber(cut.from) +
                " a " + FileNumber(cut.to) + ".";
      return true;
    }
    case MeasureKind::kTrigTarg: {
      double trig = 0, targ = 0;
      if (!crossing(def.trig, trig)) {
        reason = "TRIG: " + reason;
        return false;
      }
      if (!crossing(def.targ, targ)) {
        reason = "TARG: " + reason;
        return false;
      }
      // Signed: with TRIG at 3m and TARG at 1m the result is −2m, not a failure.
      value = targ - trig;
      return true;
    }
    case MeasureKind::kWhen:
      return crossing(def.trig, value);
    case MeasureKind::kFindAt:
    case MeasureKind::kFindWhen: {
      // A kFindAt measure uses this x as it stands; for kFindWhen the crossing overwrites it.
      double at = def.at;
      if (def.kind == MeasureKind::kFindWhen && !crossing(def.trig, at)) return false;
      if (!Curve(def.column, y, reason)) return false;
      return ValueAt({x.data(), y.data(), x.size()}, at, value, reason);
    }
    // Answered before the switch; listed here only to cover the enum.
    case MeasureKind::kParam:
      break;
  }
  return false;
}

// Each column stands alone: one that fails is reported by name and the next is still tried.
void MeasureRun::MakeFourier(FourierLine& four) {
  four.pending = false;
  for (const std::string& column : four.def.columns) {
    FourierColumn fc;
    fc.column = column;
    std::vector<double> y;
    std::string reason;
    if (Curve(column, y, reason) &&
        Fourier({table_.x.data(), y.data(), table_.x.size()}, four.def.fundamental, fc.result,
                reason)) {
      fc.made = true;
      const FourierResult& r = fc.result;
      // The logged window is the last period of the run. At 1000 Hz on a run ending at 5m it reads
      // from 4m to 5m.
      const double end = table_.x.back();
      log_.log_message("Componentes de Fourier de %s (fundamental %g Hz, de %g a %g s):",
                       column.c_str(), four.def.fundamental, end - 1 / four.def.fundamental,
                       end);
      log_.log_message("Componente DC: %s", Format(r.dc).c_str());
      log_.log_message("%10s %13s %12s %12s %12s", "Harmônico", "Frequência", "Amplitude",
                       "Fase (graus)", "Normalizada");
      // Starts at 1 because index 0 is the DC part, logged on its own above.
      for (int k = 1; k <= kFourierHarmonics; ++k)
        log_.log_message("%9d %12g %12s %12s %12s", k, r.frequency[size_t(k)],
                         Format(r.amplitude[size_t(k)]).c_str(), Format(r.phase[size_t(k)]).c_str(),
                         Format(r.normalized[size_t(k)]).c_str());
      log_.log_message("THD de %s = %s %%", column.c_str(), Format(r.thd).c_str());
    } else {
      Fail(four.def.line, ".FOUR de " + column, ".FOUR de " + column + " não foi feito: " + reason + " (linha " +
                               std::to_string(four.def.line) + ").");
    }
    // Added whether made or not, so FourierText can give a failed column its "nan" fields.
    four.columns.push_back(fc);
  }
}

// If the table cannot be read, that one reason is given to each pending statement of the analysis,
// and nothing is evaluated.
void MeasureRun::Make(MeasureAnalysis analysis, const std::string& tablePath) {
  std::string reason;
  if (!LoadTable(analysis, tablePath, reason)) {
    NotMade(analysis, reason);
    return;
  }
  // A sweep of two elements is a family of curves, one block of rows each (x starts over):
  // the measures take the first.
  if (const size_t rows = FirstBlock(table_.x); rows < table_.x.size()) {
    log_.log_message("Medidas %s sobre a primeira curva da varredura (linhas 2 a %zu da "
                     "tabela).",
                     AnalysisWord(analysis), rows + 1);
    table_.x.resize(rows);
    // Shrinks only: a plain resize would pad a shorter column with zeros, which would pass for
    // data.
    for (std::vector<double>& column : table_.columns)
      if (column.size() > rows) column.resize(rows);
  }
  for (Measure& m : measures_) {
    if (!m.pending || m.def.analysis != analysis) continue;
    // Cleared before the outcome is known, so a failure is final for this pass and EndPass does
    // not report it again.
    m.pending = false;
    double value = 0;
    // Both strings are shared by the loop, so a text left by the measure before must not reach
    // this one.
    reason.clear();
    note_.clear();
    if (MakeOne(m.def, value, reason)) {
      m.made = true;
      m.value = value;
      if (markLine_) markLine_(m.def.line);
      log_.log_message("Medida %s = %s", m.def.name.c_str(), Format(value).c_str());
      if (!note_.empty()) log_.log_message("%s", note_.c_str());
      if (markLine_) markLine_(0);
    } else {
      Fail(m.def.line, m.def.name, "Medida " + m.def.name + " não foi feita: " + reason + " (linha " +
                            std::to_string(m.def.line) + ").");
    }
  }
  if (analysis == MeasureAnalysis::kTran)
    for (FourierLine& f : fouriers_)
      if (f.pending) MakeFourier(f);
  // Releases the rows; each analysis loads its own table.
  table_ = SignalTable{};
}

// The leading column appears when NamePass gave a name or there is more than one row. Two passes
// of R1 at 100 and 200 with a measure tau give "R1 tau", "100 0.001" and "200 0.002"; a single
// unnamed pass has just "tau" and its value.
std::string MeasureRun::MeasuresText() const {
  const bool named = !passColumn_.empty();
  const bool steps = named || rows_.size() > 1;
  std::string text = steps ? (named ? passColumn_ : "passo") : "";
  for (const Measure& m : measures_) text += (text.empty() ? "" : " ") + m.def.name;
  text += "\n";
  for (size_t r = 0; r < rows_.size(); ++r) {
    // A row without a recorded pass value falls back to its number, counted from 1.
    std::string row = !steps ? ""
                      : named && r < passValues_.size() ? FileNumber(passValues_[r])
                                                        : std::to_string(r + 1);
    for (double v : rows_[r])
      row += (row.empty() ? "" : " ") + (std::isnan(v) ? std::string("nan") : FileNumber(v));
    text += row + "\n";
  }
  return text;
}

// Whatever is still pending had no analysis to make it, and is failed here before the row is
// taken. The row follows the order of measures_, which is also the order of the heading.
void MeasureRun::EndPass() {
  for (MeasureAnalysis a : {MeasureAnalysis::kTran, MeasureAnalysis::kAc, MeasureAnalysis::kDc})
    if (Wants(a))
      NotMade(a, std::string("o netlist não tem análise ") + AnalysisWord(a));
  std::vector<double> row;
  for (const Measure& m : measures_) row.push_back(m.made ? m.value : std::nan(""));
  rows_.push_back(std::move(row));
  // Written at each pass, from this pass's columns only, since BeginPass clears them next.
  if (!fouriers_.empty())
    Save(fourierPath_, FourierText(), "os componentes de Fourier",
         "Componentes de Fourier salvos em", netlist_);
}

// Values are matched to rows by position, so this is to be called once per pass, in the order of
// the passes.
void MeasureRun::NamePass(const std::string& column, double value) {
  passColumn_ = column;
  passValues_.push_back(value);
}

void MeasureRun::BeginPass(const std::string& fourierPath, const std::string& netlist) {
  netlist_ = netlist;
  if (passes_ > 0) {
    // Must run before the flags are reset and before fourierPath_ changes: it reads the results of
    // the pass that ended and saves them under that pass's path.
    EndPass();
    for (Measure& m : measures_) {
      if (m.refused) continue;
      m.pending = true;
      m.made = false;
    }
    for (FourierLine& f : fouriers_) {
      f.pending = true;
      // Without this the columns of the pass before would appear again beside the new ones.
      f.columns.clear();
    }
  }
  ++passes_;
  fourierPath_ = fourierPath;
}

// Every column asked for has its four fields; one that was not made has "nan" in them, as a
// measure not made has in NAME.meas.
std::string MeasureRun::FourierText() const {
  // The pointers go into fouriers_, which does not change while the text is built. Columns keep
  // the order of the statements.
  std::vector<const FourierColumn*> columns;
  for (const FourierLine& f : fouriers_)
    for (const FourierColumn& c : f.columns) columns.push_back(&c);
  std::string text = "h";
  for (const FourierColumn* c : columns)
    text += " f(" + c->column + ") A(" + c->column + ") fase(" + c->column + ") An(" +
            c->column + ")";
  text += "\n";
  for (int k = 0; k <= kFourierHarmonics; ++k) {
    text += std::to_string(k);
    for (const FourierColumn* c : columns) {
      const FourierResult& r = c->result;
      if (!c->made) {
        text += " nan nan nan nan";
      } else if (k == 0) {
        // Normalised to the first harmonic: a DC of 2 over an amplitude of 4 gives 0.5. With no
        // first harmonic the field is 0 instead of a division by zero.
        const double an = r.amplitude[1] > 0 ? r.dc / r.amplitude[1] : 0;
        text += " 0 " + FileNumber(r.dc) + " 0 " + FileNumber(an);
      } else {
        text += " " + FileNumber(r.frequency[size_t(k)]) + " " +
                FileNumber(r.amplitude[size_t(k)]) + " " + FileNumber(r.phase[size_t(k)]) + " " +
                FileNumber(r.normalized[size_t(k)]);
      }
    }
    text += "\n";
  }
  // One value per column here, not four as in the rows above.
  text += "THD(%)";
  for (const FourierColumn* c : columns)
    text += c->made ? " " + FileNumber(c->result.thd) : std::string(" nan");
  return text + "\n";
}

// The tests form a chain, so ReplaceFile is reached only when the path is neither the netlist nor
// something other than a regular file. A failure sets failed_ but adds nothing to notMade_, so
// Finish can return false without a closing list.
bool MeasureRun::Save(const std::string& path, const std::string& text, const char* what,
                      const char* saved, const std::string& netlist) {
  std::string why;
  if (!netlist.empty() && SameExistingFile(path, netlist))
    why = "é o próprio netlist";
  else if (const char* kind = NonRegularKind(path))
    why = std::string("é ") + kind;
  else if (ReplaceFile(path, text, why)) {
    log_.log_message("%s %s.", saved, path.c_str());
    return true;
  }
  log_.log_message("Não foi possível salvar %s em %s: %s.", what, path.c_str(), why.c_str());
  failed_ = true;
  return false;
}

// To be called once, after the last analysis: EndPass adds a row each time it runs, and BeginPass
// closes only the pass before its own.
bool MeasureRun::Finish(const std::string& measuresPath, const std::string& fourierPath,
                        const std::string& netlist) {
  netlist_ = netlist;
  if (passes_ == 0) fourierPath_ = fourierPath;  // no walk began: the run's own name
  EndPass();
  if (!measures_.empty())
    Save(measuresPath, MeasuresText(), "as medidas", "Medidas salvas em", netlist);
  // The last line says why the run ends with a failure, and which lines to look at.
  if (!notMade_.empty()) {
    // Stable, so several columns of one .FOUR line stay in the order they failed.
    std::stable_sort(notMade_.begin(), notMade_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string list;
    for (size_t k = 0; k < notMade_.size() && k < 10; ++k)
      list += (k == 0 ? "" : ", ") + notMade_[k].second;
    // With 12 entries the first 10 by line are named and the ellipsis stands for the other two.
    if (notMade_.size() > 10) list += ", …";
    log_.log_message("Medidas não feitas: %s.", list.c_str());
  }
  return !failed_;
}
