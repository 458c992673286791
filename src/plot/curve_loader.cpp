#include "plot/curve_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "foundation/checked_file.h"
#include "foundation/run_monitor.h"
#include "plot/text_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLineBufferSize = 2000;  // lines are read 1999 characters at a time
constexpr int kMaxColumns = 1000;
constexpr size_t kLongestHeading = size_t(1) << 20;  // characters of a heading line read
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

// A table file read in large blocks instead of a call per line. Its lines come out as
// fgets gave them (see ReadLine).
class TableFile {
 public:
  explicit TableFile(std::FILE* file) : file_(file) {}
  // Copies bytes up to and including the next line feed, at most max of them, to out, and
  // returns how many (0 at the end of the file, or on a read error: then, as with fgets, the
  // bytes of the line read before the error are not a line).
  size_t ReadUpToLineFeed(char* out, size_t max) {
    size_t n = 0;
    while (n < max) {
      if (pos_ == end_ && !Refill()) {
        if (Failed()) return 0;
        break;
      }
      size_t take = end_ - pos_;
      if (take > max - n) take = max - n;
      const void* feed = std::memchr(block_ + pos_, '\n', take);
      if (feed != nullptr) take = size_t(static_cast<const char*>(feed) - (block_ + pos_)) + 1;
      std::memcpy(out + n, block_ + pos_, take);
      pos_ += take;
      n += take;
      if (feed != nullptr) {
        ++lineFeeds_;
        break;
      }
    }
    return n;
  }
  // The next line where it lies in the block, as ReadLine would give it (its line feed
  // consumed, a carriage return before it dropped), when the block holds it whole with its
  // line feed within the first kLineBufferSize bytes and no NUL byte: the line feed and
  // the carriage return are overwritten by terminators. Otherwise nullptr and nothing read.
  char* LineInBlock() {
    const size_t limit = std::min(end_ - pos_, size_t(kLineBufferSize));
    char* const line = block_ + pos_;
    const size_t at = LineEnd(line, limit);
    if (at == limit || line[at] != '\n') return nullptr;
    line[at] = '\0';
    if (at > 0 && line[at - 1] == '\r') line[at - 1] = '\0';
    pos_ += at + 1;
    ++lineFeeds_;
    return line;
  }
  // Whether a read of the file has failed (not merely reached its end).
  bool Failed() const { return std::ferror(file_) != 0; }
  // Takes the next byte if it is a line feed.
  void SkipLineFeed() {
    if (pos_ == end_ && !Refill()) return;
    if (block_[pos_] == '\n') {
      ++pos_;
      ++lineFeeds_;
    }
  }
  // Line feeds taken so far: the file's line that the next read starts in is this plus 1.
  long LineFeeds() const { return lineFeeds_; }

 private:
  bool Refill() {
    pos_ = 0;
    end_ = std::fread(block_, 1, kBlockSize, file_);
    return end_ > 0;
  }
  // The offset of the first line feed or NUL byte in p[0, limit), or limit. Reads whole
  // groups of 16 bytes, up to 15 past limit (the block has room for them).
  static size_t LineEnd(const char* p, size_t limit) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    for (size_t k = 0; k < limit; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      const unsigned hits = unsigned(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, feed), _mm_cmpeq_epi8(v, nul))));
      if (hits != 0) return std::min(k + size_t(__builtin_ctz(hits)), limit);
    }
    return limit;
#else
    size_t k = 0;
    while (k < limit && p[k] != '\n' && p[k] != '\0') ++k;
    return k;
#endif
  }
  static constexpr size_t kBlockSize = 1 << 16;
  std::FILE* file_;
  size_t pos_ = 0, end_ = 0;
  long lineFeeds_ = 0;
  char block_[kBlockSize + 16] = {};  // 16 bytes of room for LineEnd
};

// Reads up to 1999 characters of a line into buffer; a line feed ends the line and a
// carriage return just before it is dropped. The rest of a longer line is the next line.
// (A NUL byte ends the line's text where it stands, as a C string.)
//
// Returns the line (in buffer, or where it lies in the file's block), nullptr at the end of
// the file or on a read error.
const char* ReadLine(TableFile& file, char (&buffer)[kLineBufferSize]) {
  if (const char* line = file.LineInBlock()) return line;
  const size_t got = file.ReadUpToLineFeed(buffer, kLineBufferSize - 1);
  if (got == 0) return nullptr;
  buffer[got] = '\0';
  const void* nul = std::memchr(buffer, '\0', got);
  size_t n = nul != nullptr ? size_t(static_cast<const char*>(nul) - buffer) : got;
  if (n > 0 && buffer[n - 1] == '\n') {
    buffer[--n] = '\0';
  } else {
    // A chunk of exactly the buffer's length whose line ends right after it: take the line
    // feed now, so that it does not read as an empty line of its own.
    file.SkipLineFeed();
  }
  if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = '\0';
  return buffer;
}

// The leading real number of a word, or false when it has none: what strtod reads. A plain
// decimal of at most 19 digits whose power of ten is exact (|exponent| ≤ 22) and whose
// digits fit 53 bits is one correctly rounded product or quotient, which is strtod's
// result; every other text (hexadecimal, inf, nan, more digits, far exponents) goes to
// strtod itself.
bool LeadingNumber(std::string_view word, double& value) {
  if (word.empty()) return false;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = word.data();
  const char* const end = p + word.size();
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t digits = 0;
  int count = 0, scale = 0;
  bool any = false;
  for (; p < end && unsigned(*p - '0') < 10; ++p, any = true)
    if (++count <= 19) digits = digits * 10 + unsigned(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && unsigned(*p - '0') < 10; ++p, any = true)
      if (++count <= 19) {
        digits = digits * 10 + unsigned(*p - '0');
        --scale;
      }
  }
  const bool hexOrWord = p < end && (*p == 'x' || *p == 'X' || *p == 'i' || *p == 'I' ||
                                     *p == 'n' || *p == 'N');
  if (any && !hexOrWord && count <= 19) {
    if (p < end && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      const bool down = q < end && *q == '-';
      if (q < end && (*q == '-' || *q == '+')) ++q;
      if (q < end && unsigned(*q - '0') < 10) {
        int exponent = 0;
        for (; q < end && unsigned(*q - '0') < 10; ++q)
          if (exponent < 10000) exponent = exponent * 10 + (*q - '0');
        scale += down ? -exponent : exponent;
      }
    }
    if (digits < (std::uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
      const double d = double(digits);
      const double v = scale >= 0 ? d * kPowers[scale] : d / kPowers[-scale];
      value = negative ? -v : v;
      return true;
    }
  }
  char* stop = nullptr;
  value = std::strtod(word.data(), &stop);
  return stop != word.data();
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
bool FindNamedColumns(TableFile& file, int i, Curve& curve, MessageLog& log,
                      char (&buffer)[kLineBufferSize]) {
  // The heading is read whole (up to kLongestHeading), however long: a name far to the right
  // is found as well.
  std::string whole;
  bool cut = false;
  for (;;) {
    const size_t got = file.ReadUpToLineFeed(buffer, kLineBufferSize - 1);
    if (got == 0) break;
    whole.append(buffer, got);
    if (whole.back() == '\n') break;
    if (whole.size() >= kLongestHeading) {
      cut = true;
      break;
    }
  }
  if (whole.empty() && file.Failed()) return NotFound(i, curve, log);
  if (const size_t nul = whole.find('\0'); nul != std::string::npos) whole.resize(nul);
  if (!whole.empty() && whole.back() == '\n') whole.pop_back();
  if (!whole.empty() && whole.back() == '\r') whole.pop_back();
  const char* heading = whole.c_str();
  log.log_message("Colunas: %s", heading);
  if (cut)
    log.log_message("O cabeçalho da tabela %d tem mais de %zu caracteres: só os primeiros foram "
                    "lidos.",
                    i, kLongestHeading);
  bool foundX = false, foundY = false, tooMany = false;
  Words words(heading);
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
  // A fifo (or socket) would hold every window until a writer came.
  if (const char* kind = NonRegularKind(curve.fileName.c_str());
      kind != nullptr && (std::strcmp(kind, "um fifo") == 0 || std::strcmp(kind, "um socket") == 0)) {
    NotFound(i, curve, log);
    log.log_message("(%s é %s, não um arquivo comum.)", curve.fileName.c_str(), kind);
    return false;
  }
  std::FILE* file = std::fopen(curve.fileName.c_str(), "r");
  if (file == nullptr) return NotFound(i, curve, log);
  // A folder holds no lines, and a device such as /dev/zero would give lines without end.
  // (A pipe is read to its end.)
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode) || S_ISCHR(info.st_mode) ||
      S_ISBLK(info.st_mode)) {
    std::fclose(file);
    return NotFound(i, curve, log);
  }
  char buffer[kLineBufferSize];
  TableFile table(file);  // 64 KiB on the stack, for this read only
  curve.xColumn = curve.yColumn = 0;
  int linesRead = 0;  // of the file, the heading included
  if (plot.CBnomes.Checked()) {
    linesRead = 1;
    if (!FindNamedColumns(table, i, curve, log, buffer)) {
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
  const char* line;
  long fileLine = table.LineFeeds() + 1;  // of the line read next
  while (rows < kMaxCurvePoints && (line = ReadLine(table, buffer)) != nullptr) {
    monitor.Tick(0, 0);  // the windows are serviced at intervals
    ++linesRead;
    const long thisLine = fileLine;
    fileLine = table.LineFeeds() + 1;
    const int row = rows + 1;
    Words words(line);
    std::string_view word = words.Next();
    double value = 0;
    if (!LeadingNumber(word, value)) {
      const int upToFirstWord = int(word.data() + word.size() - line);
      log.log_message("Linha que seria %ld ignorada: %.*s", thisLine, upToFirstWord, line);
      continue;
    }
    bool seenX = false, seenY = false, tooMany = false;
    for (int k = 1; !word.empty(); ++k, word = words.Next()) {
      if (k > kMaxColumns) {
        tooMany = true;
        break;
      }
      if (k != curve.xColumn && k != curve.yColumn) continue;
      // A word that is not a number gives a point that is neither drawn nor measured. (The
      // first word has been read already.)
      if (k != 1 && !LeadingNumber(word, value)) value = kNotDrawn;
      if (!std::isfinite(value)) {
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
  if (ok && table.Failed()) ok = ReadError(i, curve, linesRead, log);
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
