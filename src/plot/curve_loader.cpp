#include "plot/curve_loader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "foundation/run_monitor.h"
#include "plot/text_format.h"

namespace {

constexpr int kLineBufferSize = 2000;  // lines are read 1999 characters at a time
constexpr int kMaxColumns = 1000;
constexpr double kNoLowerBound = 1e50;  // start of a running minimum
constexpr double kNoUpperBound = -1e50;
constexpr double kNotDrawn = std::numeric_limits<double>::quiet_NaN();

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Splits a line into words separated by blanks and tabs, without copying.
class Words {
 public:
  explicit Words(const char* line) : p_(line) {}
  // The next word, or an empty view at the end of the line.
  std::string_view Next() {
    while (*p_ != '\0' && IsSeparator(*p_)) ++p_;
    const char* start = p_;
    while (*p_ != '\0' && !IsSeparator(*p_)) ++p_;
    return {start, size_t(p_ - start)};
  }

 private:
  const char* p_;
};

// Reads up to 1999 characters of a line into buffer; a line feed ends the line and a
// carriage return just before it is dropped. The rest of a longer line is the next line.
bool ReadLine(std::FILE* file, char (&buffer)[kLineBufferSize]) {
  if (std::fgets(buffer, kLineBufferSize, file) == nullptr) return false;
  size_t n = std::strlen(buffer);
  if (n > 0 && buffer[n - 1] == '\n') {
    buffer[--n] = '\0';
  } else {
    // A chunk of exactly the buffer's length whose line ends right after it: take the line
    // feed now, so that it does not read as an empty line of its own.
    const int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  }
  if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = '\0';
  return true;
}

// The leading real number of a word, or false when it has none.
bool LeadingNumber(std::string_view word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtod(word.data(), &end);
  return end != word.data();
}

// A table that opens but cannot be read (a folder, say) is as good as missing.
bool NotFound(int i, const Curve& curve, MessageLog& log) {
  log.log_message("Arquivo %d não encontrado: %s.", i, curve.fileName.c_str());
  return false;
}

// A read error after `linesRead` lines of the table: reported, never taken for its end.
bool ReadError(int i, const Curve& curve, int linesRead, MessageLog& log) {
  if (linesRead == 0) return NotFound(i, curve, log);
  log.log_message("Erro de leitura na linha %d da tabela %d %s.", linesRead + 1, i,
                  curve.fileName.c_str());
  return false;
}

// Reads the heading line and finds the two named columns. False after a message.
bool FindNamedColumns(std::FILE* file, int i, Curve& curve, MessageLog& log,
                      char (&buffer)[kLineBufferSize]) {
  if (!ReadLine(file, buffer)) {
    if (std::ferror(file)) return NotFound(i, curve, log);
    buffer[0] = '\0';
  }
  log.log_message("Colunas: %s", buffer);
  bool foundX = false, foundY = false, tooMany = false;
  Words words(buffer);
  int k = 0;
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    if (++k > kMaxColumns) {
      tooMany = true;
      break;
    }
    if (word == curve.xName.View()) {
      curve.xColumn = k;
      foundX = true;
    }
    if (word == curve.yName.View()) {
      curve.yColumn = k;
      foundY = true;
    }
    if (foundX && foundY) break;
  }
  if (tooMany) {
    log.log_message("Mais de 1000 colunas?!");
    return false;
  }
  if (!foundX || !foundY) {
    log.log_message("Coluna %s não encontrada.", foundX ? curve.yName.c_str() : curve.xName.c_str());
    return false;
  }
  return true;
}

bool NumberedColumns(Curve& curve, MessageLog& log) {
  const long x = LeadingWhole(curve.xName.c_str());
  const long y = LeadingWhole(curve.yName.c_str());
  // Columns count from 1; a negative number is as unusable as no number at all.
  if (x < 1 || y < 1) {
    log.log_message("As colunas tem que ser números se os nomes não são usados.");
    return false;
  }
  constexpr long kLargest = 1000000000;  // beyond any row: reported as not found
  curve.xColumn = int(x < kLargest ? x : kLargest);
  curve.yColumn = int(y < kLargest ? y : kLargest);
  return true;
}

// Reads the table of curve number i into its slot. False after a message that ends the load.
bool ReadTable(PlotState& plot, int i, MessageLog& log, RunMonitor& monitor) {
  Curve& curve = plot.table->curves[size_t(i)];
  log.log_message("Lendo arquivo %s", curve.fileName.c_str());
  std::FILE* file = std::fopen(curve.fileName.c_str(), "r");
  if (file == nullptr) return NotFound(i, curve, log);
  char buffer[kLineBufferSize];
  curve.xColumn = curve.yColumn = 0;
  int linesRead = 0;  // of the file, the heading included
  if (plot.CBnomes.Checked()) {
    linesRead = 1;
    if (!FindNamedColumns(file, i, curve, log, buffer)) {
      std::fclose(file);
      return false;
    }
    log.log_message("Tabela %d: %s x %s", i, curve.xName.c_str(), curve.yName.c_str());
  } else if (!NumberedColumns(curve, log)) {
    std::fclose(file);
    return false;
  }

  int rows = 0;
  int badValues = 0, firstBadRow = 0;
  bool ok = true;
  while (rows < kMaxCurvePoints && ReadLine(file, buffer)) {
    monitor.Tick(0, 0);  // the windows are serviced at intervals
    ++linesRead;
    const int row = rows + 1;
    Words words(buffer);
    std::string_view word = words.Next();
    double value = 0;
    if (!LeadingNumber(word, value)) {
      const int upToFirstWord = int(word.data() + word.size() - buffer);
      log.log_message("Linha que seria %d ignorada: %.*s", row, upToFirstWord, buffer);
      continue;
    }
    bool seenX = false, seenY = false, tooMany = false;
    for (int k = 1; !word.empty(); ++k, word = words.Next()) {
      if (k > kMaxColumns) {
        tooMany = true;
        break;
      }
      if (k != curve.xColumn && k != curve.yColumn) continue;
      // A word that is not a number gives a point that is neither drawn nor measured.
      if (!LeadingNumber(word, value) || !std::isfinite(value)) {
        value = kNotDrawn;
        if (badValues++ == 0) firstBadRow = row;
      }
      if (k == curve.xColumn) {
        curve.xData[size_t(row)] = value;
        seenX = true;
      }
      if (k == curve.yColumn) {
        curve.yData[size_t(row)] = value;
        seenY = true;
      }
      if (seenX && seenY) break;
    }
    if (tooMany) {
      log.log_message("Mais de 1000 colunas?!");
      ok = false;
      break;
    }
    if (!seenX || !seenY) {
      if (!seenX)
        log.log_message("Coluna %d não encontrada na linha %d da tabela %d %s", curve.xColumn, row,
                        i, curve.fileName.c_str());
      if (!seenY)
        log.log_message("Coluna %d não encontrada na linha %d da tabela %d %s", curve.yColumn, row,
                        i, curve.fileName.c_str());
      ok = false;
      break;
    }
    rows = row;
    if (rows == kMaxCurvePoints)
      log.log_message("Número máximo de linhas, %d, atingido", kMaxCurvePoints);
  }
  if (ok && std::ferror(file)) ok = ReadError(i, curve, linesRead, log);
  std::fclose(file);
  curve.rowCount = rows;
  if (!ok) return false;
  if (badValues > 0)
    log.log_message("Tabela %d, %s: %d valor(es) não numérico(s), o primeiro na linha %d; "
                    "esses pontos não são desenhados.",
                    i, curve.fileName.c_str(), badValues, firstBadRow);
  log.log_message("A tabela %d, %s, tem %d linhas e está nas colunas %d e %d", i,
                  curve.fileName.c_str(), rows, curve.xColumn, curve.yColumn);
  return true;
}

void Scale(double* values, int count, double factor) {
  for (int j = 1; j <= count; ++j) values[j] *= factor;
}

// Running bounds: a value replaces the minimum unless it is at least the minimum, and the
// maximum when it is greater. Non-finite values are skipped.
void Widen(double v, double& lo, double& hi) {
  if (!std::isfinite(v)) return;
  if (!(v >= lo)) lo = v;
  if (v > hi) hi = v;
}

}  // namespace

void ReadScaleBox(const EditModel& box, double& value) {
  char* end = nullptr;
  const double v = std::strtod(box.Text().c_str(), &end);
  if (end != box.Text().c_str() && std::isfinite(v)) value = v;
}

void ComputeExtents(Curve& curve) {
  curve.xMin = curve.yMin = kNoLowerBound;
  curve.xMax = curve.yMax = kNoUpperBound;
  for (int j = 1; j <= curve.rowCount; ++j) {
    Widen(curve.xData[size_t(j)], curve.xMin, curve.xMax);
    Widen(curve.yData[size_t(j)], curve.yMin, curve.yMax);
  }
  if (curve.xMin == curve.xMax) curve.xMin = curve.xMax - 1;
  if (curve.yMin == curve.yMax) curve.yMin = curve.yMax - 1;
}

bool ParseCurveList(PlotState& plot, MessageLog& log) {
  CurveTable& table = *plot.table;
  for (const std::string& line : plot.Memo1.Lines()) {
    if (!line.empty() && line[0] == '*') continue;
    if (table.curveCount == kMaxCurves) {
      log.log_message("Excedido o número máximo de curvas: %d.", kMaxCurves);
      return false;
    }
    char base[101] = "", extension[101] = "", xName[20] = "", yName[20] = "";
    if (std::sscanf(line.c_str(), "%100[^.\n]%100s%19s%19s", base, extension, xName, yName) != 4) {
      log.log_message("Comando ignorado:[%s]", line.c_str());
      continue;
    }
    Curve& curve = table.curves[size_t(++table.curveCount)];
    char fileName[202];
    std::snprintf(fileName, sizeof fileName, "%s%s", base, extension);
    curve.fileName.Set(fileName);
    curve.xName.Set(xName);
    curve.yName.Set(yName);
    log.log_message("Tabela %d: Arquivo: %s; Col1: %s; Col2: %s", table.curveCount,
                    curve.fileName.c_str(), xName, yName);
  }
  return true;
}

bool ReadCurveTables(PlotState& plot, MessageLog& log, WindowHost& host) {
  CurveTable& table = *plot.table;
  for (int i = 1; i <= table.curveCount; ++i)
    if (!ReadTable(plot, i, log, host.Monitor())) return false;

  // Currents (the columns named "j...") are rescaled by the current multiplier.
  ReadScaleBox(plot.Efatori, table.currentMultiplier);
  for (int i = 1; i <= table.curveCount; ++i) {
    Curve& curve = table.curves[size_t(i)];
    if (curve.xName.chars[0] == 'j') Scale(curve.xData.data(), curve.rowCount, table.currentMultiplier);
    if (curve.yName.chars[0] == 'j') Scale(curve.yData.data(), curve.rowCount, table.currentMultiplier);
    ComputeExtents(curve);
  }

  PlotScalesT& s = table.PlotScales;
  s.xMin = s.yMin = kNoLowerBound;
  s.xMax = s.yMax = kNoUpperBound;
  for (int i = 1; i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    if (!(curve.xMin >= s.xMin)) s.xMin = curve.xMin;
    if (curve.xMax > s.xMax) s.xMax = curve.xMax;
    if (!(curve.yMin >= s.yMin)) s.yMin = curve.yMin;
    if (curve.yMax > s.yMax) s.yMax = curve.yMax;
  }
  if (plot.CBescalas.Checked()) {
    ReadScaleBox(plot.Exmin, s.xMin);
    ReadScaleBox(plot.Exmax, s.xMax);
    ReadScaleBox(plot.Eymin, s.yMin);
    ReadScaleBox(plot.Eymax, s.yMax);
  } else {
    plot.Exmin.SetText(FormatText("%lg", s.xMin));
    plot.Exmax.SetText(FormatText("%lg", s.xMax));
    plot.Eymin.SetText(FormatText("%lg", s.yMin));
    plot.Eymax.SetText(FormatText("%lg", s.yMax));
  }

  if (table.curveCount == 0) {
    log.log_message("Nada a plotar");
    return false;
  }
  table.curvesLoaded = true;
  plot.graph.imageCacheValid = false;
  plot.graph.readouts.clear();
  host.Invalidate(FormId::TForm4);
  host.Show(FormId::TForm4);
  return true;
}

bool LoadCurves(PlotState& plot, MessageLog& log, WindowHost& host) {
  // The windows stay live while the tables are read (see ReadTable): no run may rewrite a
  // table meanwhile, and a run in progress may be writing one now.
  if (host.Monitor().Running()) {
    log.log_message("Uma análise está em andamento; \"Plotar\" não foi executado.");
    return false;
  }
  if (const char* work = host.Monitor().Work()) {
    log.log_message("\"%s\" está em andamento; \"Plotar\" não foi executado.", work);
    return false;
  }
  const LongWork plotting(host.Monitor(), "Plotar");
  plot.table->curvesLoaded = false;
  plot.table->curveCount = 0;
  if (!ParseCurveList(plot, log)) return false;
  return ReadCurveTables(plot, log, host);
}
