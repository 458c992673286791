#include "plot/curve_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // `start`: the file's position when it is handed over (where Tell begins).
  explicit TableFile(std::FILE* file, std::int64_t start = 0) : file_(file), base_(start) {}
  // The file offset of the next byte to be read.
  std::int64_t Tell() const { return base_ + std::int64_t(pos_); }
  // After the file was moved to `start`: reads go on from there, `readSize` bytes at a time
  // (a few rows read here and there need no block of 64 KiB each).
  void Restart(std::int64_t start, size_t readSize) {
    base_ = start;
    pos_ = end_ = 0;
    readSize_ = std::min(readSize, kBlockSize);
  }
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
    base_ += std::int64_t(end_);
    pos_ = 0;
    end_ = std::fread(block_, 1, readSize_, file_);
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
  std::int64_t base_;  // the file offset of block_[0]
  size_t pos_ = 0, end_ = 0;
  size_t readSize_ = kBlockSize;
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
    const char* missing = foundX ? curve.yName.c_str() : curve.xName.c_str();
    log.log_message("Coluna %s não encontrada.", missing);
    // A frequency table holds an unknown as its magnitude and phase: the names to use.
    const std::string magnitude = "dB(" + std::string(missing) + ")";
    Words all(heading);
    for (std::string_view word = all.Next(); !word.empty(); word = all.Next())
      if (word == magnitude) {
        log.log_message("Na tabela %d, de frequência, as colunas de %s são dB(%s) e fase(%s).",
                        i, missing, missing, missing);
        break;
      }
    return false;
  }
  curve.xKind = KindOfColumn(whole, curve.xColumn, curve.fileName.View());
  curve.yKind = KindOfColumn(whole, curve.yColumn, curve.fileName.View());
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

// One line of a table read for a curve: a row, with the values of its two columns (a word
// that is not a number, or a value that is not finite, gives NaN: a point neither drawn nor
// measured); a line whose first word is no number (not a row); or a row that ends the load.
struct ParsedRow {
  enum Kind { kRow, kNotARow, kTooManyColumns, kShort } kind = kRow;
  double x = kNotDrawn, y = kNotDrawn;
  int nonFinite = 0;           // values that became NaN
  bool seenX = false, seenY = false;
  int upToFirstWord = 0;       // kNotARow: the characters up to the end of the first word
};

ParsedRow ParseRow(const char* line, int xColumn, int yColumn) {
  ParsedRow r;
  Words words(line);
  std::string_view word = words.Next();
  double value = 0;
  if (!LeadingNumber(word, value)) {
    r.kind = ParsedRow::kNotARow;
    r.upToFirstWord = int(word.data() + word.size() - line);
    return r;
  }
  for (int k = 1; !word.empty(); ++k, word = words.Next()) {
    if (k > kMaxColumns) {
      r.kind = ParsedRow::kTooManyColumns;
      return r;
    }
    if (k != xColumn && k != yColumn) continue;
    // (The first word has been read already.)
    if (k != 1 && !LeadingNumber(word, value)) value = kNotDrawn;
    if (!std::isfinite(value)) {
      value = kNotDrawn;
      ++r.nonFinite;
    }
    if (k == xColumn) {
      r.x = value;
      r.seenX = true;
    }
    if (k == yColumn) {
      r.y = value;
      r.seenY = true;
    }
    if (r.seenX && r.seenY) return r;
  }
  r.kind = ParsedRow::kShort;
  return r;
}

// Run r followed by run b (the rows after r's) as one run.
void MergeRuns(EnvelopeRun& r, const EnvelopeRun& b) {
  r.lastX = b.lastX;
  r.lastY = b.lastY;
  if (b.lowRow != 0 && (r.lowRow == 0 || b.lowY < r.lowY))
    r.lowX = b.lowX, r.lowY = b.lowY, r.lowRow = b.lowRow;
  if (b.highRow != 0 && (r.highRow == 0 || b.highY > r.highY))
    r.highX = b.highX, r.highY = b.highY, r.highRow = b.highRow;
  r.xLo = std::min(r.xLo, b.xLo);
  r.xHi = std::max(r.xHi, b.xHi);
  r.gap = r.gap || b.gap;
}

// A run of the summary as an envelope run of x (cell a: of the first column) and y (cell b);
// valid only when neither has a gap.
// `raw`: b's values are numbers before their text (what the text reads as is taken).
void RunFromCells(const SummaryCell& a, const SummaryCell& b, bool raw, std::int64_t offset,
                  EnvelopeRun& r) {
  const auto y = [raw](double v) { return raw ? Printed(v) : v; };
  r.firstX = a.first, r.firstY = y(b.first), r.lastX = a.last, r.lastY = y(b.last);
  r.lowX = b.lowFirst, r.lowY = y(b.low), r.lowRow = b.lowRow;
  r.highX = b.highFirst, r.highY = y(b.high), r.highRow = b.highRow;
  r.xLo = a.low, r.xHi = a.high;
  r.offset = offset;
  r.gap = false;
}

// The current multiplier on one run; a negative one swaps lowest and highest.
void ScaleRun(EnvelopeRun& r, double xFactor, double yFactor) {
  r.firstX *= xFactor, r.lastX *= xFactor, r.lowX *= xFactor, r.highX *= xFactor;
  r.xLo *= xFactor, r.xHi *= xFactor;
  r.firstY *= yFactor, r.lastY *= yFactor, r.lowY *= yFactor, r.highY *= yFactor;
  if (xFactor < 0) std::swap(r.xLo, r.xHi);
  if (yFactor < 0) {
    std::swap(r.lowX, r.highX);
    std::swap(r.lowY, r.highY);
    std::swap(r.lowRow, r.highRow);
  }
}

// Builds a curve's envelope row by row: runs of rowsPerRun rows; when every run is in use,
// neighbouring runs are merged and runs become twice as long.
class EnvelopeBuilder {
 public:
  explicit EnvelopeBuilder(CurveEnvelope& e) : e_(e) {
    e_.runCount = 0;
    e_.rowsPerRun = 1;
  }
  void Add(std::int64_t row, double x, double y, std::int64_t offset) {
    if (e_.runCount == 0 || inRun_ == e_.rowsPerRun) {
      if (e_.runCount == kEnvelopeRuns) Halve();
      StartRun(e_.runs[size_t(e_.runCount++)], x, y, offset);
      inRun_ = 0;
    }
    ++inRun_;
    AddPoint(e_.runs[size_t(e_.runCount - 1)], row, x, y);
  }
  // A run that begins with the point (x, y) at `offset`, and the points after it.
  static void StartRun(EnvelopeRun& r, double x, double y, std::int64_t offset) {
    r.firstX = r.lastX = x;
    r.firstY = r.lastY = y;
    r.lowRow = r.highRow = 0;
    r.lowX = r.lowY = r.highX = r.highY = kNotDrawn;
    r.xLo = HUGE_VAL;
    r.xHi = -HUGE_VAL;
    r.offset = offset;
    r.gap = false;
  }
  static void AddPoint(EnvelopeRun& r, std::int64_t row, double x, double y) {
    r.lastX = x;
    r.lastY = y;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      r.gap = true;
      return;
    }
    if (r.lowRow == 0 || y < r.lowY) r.lowX = x, r.lowY = y, r.lowRow = row;
    if (r.highRow == 0 || y > r.highY) r.highX = x, r.highY = y, r.highRow = row;
    if (x < r.xLo) r.xLo = x;
    if (x > r.xHi) r.xHi = x;
  }

 private:
  void Halve() {
    for (int k = 0; k < kEnvelopeRuns / 2; ++k) {
      const EnvelopeRun a = e_.runs[size_t(2 * k)];
      e_.runs[size_t(k)] = a;
      MergeRuns(e_.runs[size_t(k)], e_.runs[size_t(2 * k + 1)]);
    }
    e_.runCount = kEnvelopeRuns / 2;
    e_.rowsPerRun *= 2;
  }
  CurveEnvelope& e_;
  std::int64_t inRun_ = 0;
};

// The runs of `rowsPerRun` rows of curve c's points kept, rows 1..rows (at most its points),
// run k's first row at offsets[k]: what an EnvelopeBuilder makes of those rows, in one pass
// over the points (faster than building the runs as the rows are read, curve by curve).
void RunsOfPoints(const Curve& c, std::int64_t rows, std::int64_t rowsPerRun,
                  const std::int64_t* offsets, CurveEnvelope& e) {
  e.rowsPerRun = rowsPerRun;
  e.runCount = int((rows + rowsPerRun - 1) / rowsPerRun);
  for (int k = 0; k < e.runCount; ++k) {
    const std::int64_t begin = k * rowsPerRun + 1, end = std::min(begin + rowsPerRun - 1, rows);
    EnvelopeRun& r = e.runs[size_t(k)];
    EnvelopeBuilder::StartRun(r, c.xData[size_t(begin)], c.yData[size_t(begin)], offsets[k]);
    for (std::int64_t row = begin; row <= end; ++row)
      EnvelopeBuilder::AddPoint(r, row, c.xData[size_t(row)], c.yData[size_t(row)]);
  }
}

// The identity of an open table: its size and modification time, or -1 for what cannot be
// read again (a pipe).
void SizeAndTime(const struct stat& info, std::int64_t& size, std::int64_t& time) {
  size = time = -1;
  if (!S_ISREG(info.st_mode)) return;
  size = std::int64_t(info.st_size);
  time = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Opens the table of curve number i, after its first message. Nullptr after a message that
// ends the load.
std::FILE* OpenTable(PlotState& plot, int i, MessageLog& log) {
  Curve& curve = plot.table->curves[size_t(i)];
  CurveEnvelope& envelope = plot.table->envelopes[size_t(i)];
  log.log_message("Lendo arquivo %s", curve.fileName.c_str());
  // A fifo (or socket) would hold every window until a writer came.
  if (const char* kind = NonRegularKind(curve.fileName.c_str());
      kind != nullptr && (std::strcmp(kind, "um fifo") == 0 || std::strcmp(kind, "um socket") == 0)) {
    NotFound(i, curve, log);
    log.log_message("(%s é %s, não um arquivo comum.)", curve.fileName.c_str(), kind);
    return nullptr;
  }
  std::FILE* file = std::fopen(curve.fileName.c_str(), "r");
  if (file == nullptr) {
    NotFound(i, curve, log);
    return nullptr;
  }
  // A folder holds no lines, and a device such as /dev/zero would give lines without end.
  // (A pipe is read to its end.)
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode) || S_ISCHR(info.st_mode) ||
      S_ISBLK(info.st_mode)) {
    std::fclose(file);
    NotFound(i, curve, log);
    return nullptr;
  }
  SizeAndTime(info, envelope.fileSize, envelope.fileTime);
  envelope.file = IdentityOf(info);
  envelope.summarised = false;
  envelope.xFactor = envelope.yFactor = 1;
  return file;
}

// Finds the columns of curve i (from the heading, which it reads, or from the numbers).
// False after a message that ends the load.
bool FindColumns(PlotState& plot, int i, TableFile& table, MessageLog& log,
                 char (&buffer)[kLineBufferSize], int& linesRead) {
  Curve& curve = plot.table->curves[size_t(i)];
  curve.xColumn = curve.yColumn = 0;
  curve.xKind = curve.yKind = ColumnKind::kNone;
  linesRead = 0;  // of the file, the heading included
  if (plot.CBnomes.Checked()) {
    linesRead = 1;
    if (!FindNamedColumns(table, i, curve, log, buffer)) return false;
    log.log_message("Tabela %d: %s x %s", i, curve.xName.c_str(), curve.yName.c_str());
  } else if (!NumberedColumns(curve, log)) {
    return false;
  }
  return true;
}

// The messages that end a table read without error.
void LogTableRead(int i, const Curve& curve, int rows, int badValues, int firstBadRow,
                  MessageLog& log) {
  if (badValues > 0)
    log.log_message("Tabela %d, %s: %d valor(es) não numérico(s), o primeiro na linha %d; "
                    "esses pontos não são desenhados.",
                    i, curve.fileName.c_str(), badValues, firstBadRow);
  if (curve.Thinned())
    log.log_message("A tabela %d, %s, tem mais de %d linhas: o gráfico mostra todas, a análise "
                    "espectral usa as %d primeiras.",
                    i, curve.fileName.c_str(), kMaxCurvePoints, kMaxCurvePoints);
  log.log_message("A tabela %d, %s, tem %d linhas e está nas colunas %d e %d", i,
                  curve.fileName.c_str(), rows, curve.xColumn, curve.yColumn);
}

constexpr int kMostRows = std::numeric_limits<int>::max() - 1;

// Reads the table of curve number i into its slot. False after a message that ends the load.
bool ReadTable(PlotState& plot, int i, MessageLog& log, RunMonitor& monitor) {
  Curve& curve = plot.table->curves[size_t(i)];
  CurveEnvelope& envelope = plot.table->envelopes[size_t(i)];
  std::FILE* file = OpenTable(plot, i, log);
  if (file == nullptr) return false;
  char buffer[kLineBufferSize];
  TableFile table(file);  // 64 KiB on the stack, for this read only
  int linesRead = 0;
  if (!FindColumns(plot, i, table, log, buffer, linesRead)) {
    std::fclose(file);
    return false;
  }

  // Every row goes into the envelope; the first kMaxCurvePoints are also stored as they are.
  EnvelopeBuilder runs(envelope);
  int rows = 0;
  int badValues = 0, firstBadRow = 0;
  bool ok = true;
  const char* line;
  long fileLine = table.LineFeeds() + 1;  // of the line read next
  for (std::int64_t at = table.Tell(); rows < kMostRows && (line = ReadLine(table, buffer)) != nullptr;
       at = table.Tell()) {
    monitor.Tick(0, 0);  // the windows are serviced at intervals
    ++linesRead;
    const long thisLine = fileLine;
    fileLine = table.LineFeeds() + 1;
    const int row = rows + 1;
    const ParsedRow r = ParseRow(line, curve.xColumn, curve.yColumn);
    if (r.kind == ParsedRow::kNotARow) {
      log.log_message("Linha que seria %ld ignorada: %.*s", thisLine, r.upToFirstWord, line);
      continue;
    }
    if (r.kind == ParsedRow::kTooManyColumns) {
      log.log_message("Mais de 1000 colunas?!");
      ok = false;
      break;
    }
    if (r.kind == ParsedRow::kShort) {
      if (!r.seenX)
        log.log_message("Coluna %d não encontrada na linha %d da tabela %d %s", curve.xColumn, row,
                        i, curve.fileName.c_str());
      if (!r.seenY)
        log.log_message("Coluna %d não encontrada na linha %d da tabela %d %s", curve.yColumn, row,
                        i, curve.fileName.c_str());
      ok = false;
      break;
    }
    if (r.nonFinite > 0 && badValues == 0) firstBadRow = row;
    badValues += r.nonFinite;
    if (row <= kMaxCurvePoints) {
      curve.xData[size_t(row)] = r.x;
      curve.yData[size_t(row)] = r.y;
    }
    runs.Add(row, r.x, r.y, at);
    rows = row;
  }
  if (rows == kMaxCurvePoints)
    log.log_message("Número máximo de linhas, %d, atingido", kMaxCurvePoints);
  if (ok && table.Failed()) ok = ReadError(i, curve, linesRead, log);
  std::fclose(file);
  curve.rowCount = std::min(rows, kMaxCurvePoints);
  curve.tableRows = rows;
  if (!ok) return false;
  LogTableRead(i, curve, rows, badValues, firstBadRow, log);
  return true;
}

// The envelope of curve c (x the first column, y among the summarised columns) from the
// summary of its table; a run with a gap in either column is read again from the table
// (whose file is open at some offset). False when that read fails or finds no such rows.
// The rows up to kSummaryBoundary (which the summary leaves to the reader) are in e already,
// as an EnvelopeBuilder made them of the rows read: their runs are merged to the envelope's.
bool EnvelopeFromSummary(const TableSummaries& store, const TableSummary& s, const Curve& c,
                         CurveEnvelope& e, std::FILE* file, TableFile& table,
                         char (&buffer)[kLineBufferSize]) {
  // Each run of the envelope is `group` consecutive runs of the summary.
  const int group = int(s.envelopeRowsPerRun / s.rowsPerRun);
  const std::int64_t rowsPerRun = s.envelopeRowsPerRun;
  const std::int64_t readRows = std::min(s.rows, kSummaryBoundary);
  const int before = int((readRows + rowsPerRun - 1) / rowsPerRun);
  if (e.rowsPerRun > rowsPerRun || rowsPerRun % e.rowsPerRun != 0 ||
      std::int64_t(e.runCount) != (readRows + e.rowsPerRun - 1) / e.rowsPerRun)
    return false;
  const int fold = int(rowsPerRun / e.rowsPerRun);
  for (int k = 0; k < before; ++k) {
    EnvelopeRun r = e.runs[size_t(k * fold)];
    for (int j = k * fold + 1; j < std::min((k + 1) * fold, e.runCount); ++j)
      MergeRuns(r, e.runs[size_t(j)]);
    e.runs[size_t(k)] = r;
  }
  e.runCount = s.envelopeRuns;
  e.rowsPerRun = rowsPerRun;
  const int y = c.yColumn - 1;
  for (int k = before; k < s.envelopeRuns; ++k) {
    EnvelopeRun& r = e.runs[size_t(k)];
    const int from = k * group;
    const SummaryCell& a = store.EnvelopeCell(s, k, 0);
    const SummaryCell& b = store.EnvelopeCell(s, k, y);
    if (!a.gap && !b.gap) {
      RunFromCells(a, b, s.Raw(y), store.Offset(s, from), r);
      continue;
    }
    // Values that are no numbers: the run's rows are read again.
    const std::int64_t offset = store.Offset(s, from);
    if (std::fseek(file, long(offset), SEEK_SET) != 0) return false;
    table.Restart(offset, size_t(1) << 16);
    const std::int64_t begin = k * rowsPerRun + 1;
    const std::int64_t end = std::min(begin + rowsPerRun - 1, s.rows);
    for (std::int64_t row = begin; row <= end; ++row) {
      const char* line = ReadLine(table, buffer);
      if (line == nullptr) return false;
      const ParsedRow p = ParseRow(line, c.xColumn, c.yColumn);
      if (p.kind != ParsedRow::kRow) return false;
      if (row == begin) EnvelopeBuilder::StartRun(r, p.x, p.y, offset);
      EnvelopeBuilder::AddPoint(r, row, p.x, p.y);
    }
  }
  return true;
}

// Several curves of one table in one pass over it: what ReadTable does for each of them,
// with each one's messages in logs[curve], when nothing goes wrong. False (the slots and the
// messages to be thrown away) at anything else: a line that is not a row, a row without a
// column, a read error, a file that changed in between. ReadTable then reads each curve.
//
// A table longer than kMaxCurvePoints rows that this process wrote, still the file it wrote
// (TableSummaries::Find), is read only up to its kMaxCurvePoints-th row when every curve's x
// is its first column and every y among its summarised columns: the envelopes come from the
// summary. `onlySummarised`: false at once for any other table.
bool ReadSharedTable(PlotState& plot, const std::vector<int>& curves,
                     std::vector<MessageLog>& logs, RunMonitor& monitor, bool onlySummarised) {
  CurveTable& t = *plot.table;
  char buffer[kLineBufferSize];
  int linesRead = 0, lastColumn = 0;
  for (const int i : curves) {
    std::FILE* file = OpenTable(plot, i, logs[size_t(i)]);
    if (file == nullptr) return false;
    {
      const auto table = std::make_unique<TableFile>(file);
      const bool found = FindColumns(plot, i, *table, logs[size_t(i)], buffer, linesRead);
      std::fclose(file);
      if (!found) return false;
    }
    const Curve& c = t.curves[size_t(i)];
    lastColumn = std::max({lastColumn, c.xColumn, c.yColumn});
  }
  if (lastColumn > kMaxColumns) return false;
  const CurveEnvelope& first = t.envelopes[size_t(curves.front())];
  std::FILE* file = std::fopen(t.curves[size_t(curves.front())].fileName.c_str(), "r");
  if (file == nullptr) return false;
  struct stat info {};
  std::int64_t size = -1, time = -1;
  if (fstat(fileno(file), &info) == 0) SizeAndTime(info, size, time);
  const auto table = std::make_unique<TableFile>(file);
  // The heading is taken as the first curve's read takes it, without its messages.
  MessageLog unused;
  if (size < 0 || size != first.fileSize || time != first.fileTime ||
      !FindColumns(plot, curves.front(), *table, unused, buffer, linesRead)) {
    std::fclose(file);
    return false;
  }
  const TableSummary* summary = nullptr;
  if (plot.CBnomes.Checked()) {
    summary = t.summaries.Find(IdentityOf(info));
    if (summary != nullptr && (summary->rows <= kMaxCurvePoints || summary->rows >= kMostRows ||
                               summary->envelopeRuns == 0))
      summary = nullptr;
    for (const int i : curves) {
      const Curve& c = t.curves[size_t(i)];
      if (summary != nullptr && (c.xColumn != 1 || c.yColumn > summary->fewestWords))
        summary = nullptr;
    }
  }
  if (onlySummarised && summary == nullptr) {
    std::fclose(file);
    return false;
  }
  const int rowsRead = summary != nullptr ? kMaxCurvePoints : kMostRows;

  std::vector<EnvelopeBuilder> runs;
  std::vector<int> badValues(curves.size()), firstBadRow(curves.size());
  std::vector<int> badBefore(curves.size()), firstBadBefore(curves.size());  // up to the boundary
  // With a summary: the file offsets of the envelope's runs up to the boundary, whose runs
  // are made of the points read.
  const std::int64_t firstRowsPerRun = summary != nullptr ? summary->envelopeRowsPerRun : 1;
  std::vector<std::int64_t> firstOffsets(
      summary != nullptr ? size_t(kSummaryBoundary / firstRowsPerRun) : 0);
  for (const int i : curves) runs.emplace_back(t.envelopes[size_t(i)]);
  std::vector<char> wanted(size_t(lastColumn) + 1, 0);
  for (const int i : curves) wanted[size_t(t.curves[size_t(i)].xColumn)] = wanted[size_t(t.curves[size_t(i)].yColumn)] = 1;
  std::vector<double> values(size_t(lastColumn) + 1);
  std::vector<char> bad(size_t(lastColumn) + 1);
  int rows = 0;
  bool ok = true;
  const char* line;
  for (std::int64_t at = table->Tell(); rows < rowsRead && (line = ReadLine(*table, buffer)) != nullptr;
       at = table->Tell()) {
    monitor.Tick(0, 0);
    Words words(line);
    int k = 1;
    for (std::string_view word = words.Next(); k <= lastColumn && !word.empty(); word = words.Next(), ++k) {
      if (k > 1 && !wanted[size_t(k)]) continue;
      double value = 0;
      const bool number = LeadingNumber(word, value);
      if (k == 1 && !number) break;  // not a row
      bad[size_t(k)] = !number || !std::isfinite(value);
      values[size_t(k)] = bad[size_t(k)] ? kNotDrawn : value;
    }
    if (k <= lastColumn) {
      ok = false;
      break;
    }
    const int row = ++rows;
    if (summary != nullptr && row <= kSummaryBoundary && (row - 1) % firstRowsPerRun == 0)
      firstOffsets[size_t((row - 1) / firstRowsPerRun)] = at;
    for (size_t m = 0; m < curves.size(); ++m) {
      Curve& c = t.curves[size_t(curves[m])];
      const int nonFinite = bad[size_t(c.xColumn)] + (c.yColumn != c.xColumn && bad[size_t(c.yColumn)]);
      if (nonFinite > 0 && badValues[m] == 0) firstBadRow[m] = row;
      badValues[m] += nonFinite;
      if (row == kSummaryBoundary) badBefore[m] = badValues[m], firstBadBefore[m] = firstBadRow[m];
      const double x = values[size_t(c.xColumn)], y = values[size_t(c.yColumn)];
      if (row <= kMaxCurvePoints) {
        c.xData[size_t(row)] = x;
        c.yData[size_t(row)] = y;
      }
      if (summary == nullptr) runs[m].Add(row, x, y, at);
    }
  }
  if (table->Failed()) ok = false;
  if (ok && summary != nullptr) {
    ok = rows == kMaxCurvePoints;
    for (size_t m = 0; ok && m < curves.size(); ++m) {
      const int i = curves[m];
      const Curve& c = t.curves[size_t(i)];
      RunsOfPoints(c, std::min<std::int64_t>(summary->rows, kSummaryBoundary), firstRowsPerRun,
                   firstOffsets.data(), t.envelopes[size_t(i)]);
      ok = EnvelopeFromSummary(t.summaries, *summary, c, t.envelopes[size_t(i)], file, *table, buffer);
      t.envelopes[size_t(i)].summarised = ok;
      // The values that are not numbers, in the order the rows give them: of the rows up to
      // the boundary as read, of the rest from the summary.
      std::int64_t bad = badBefore[m], firstBad = firstBadBefore[m];
      for (const int column : {c.xColumn, c.yColumn}) {
        if (column == c.yColumn && column == c.xColumn && bad > 0) break;
        const std::int64_t n = summary->gaps[size_t(column - 1)];
        if (n == 0) continue;
        const std::int64_t at = summary->firstGapRow[size_t(column - 1)];
        if (bad == 0 || at < firstBad) firstBad = at;
        bad += n;
      }
      badValues[m] = int(std::min<std::int64_t>(bad, std::numeric_limits<int>::max()));
      firstBadRow[m] = int(firstBad);
    }
    rows = int(summary->rows);
  }
  std::fclose(file);
  if (!ok) return false;
  for (size_t m = 0; m < curves.size(); ++m) {
    const int i = curves[m];
    Curve& c = t.curves[size_t(i)];
    if (rows == kMaxCurvePoints)
      logs[size_t(i)].log_message("Número máximo de linhas, %d, atingido", kMaxCurvePoints);
    c.rowCount = std::min(rows, kMaxCurvePoints);
    c.tableRows = rows;
    LogTableRead(i, c, rows, badValues[m], firstBadRow[m], logs[size_t(i)]);
  }
  return true;
}

// The current multiplier on a curve's envelope.
void ScaleEnvelope(CurveEnvelope& e, double xFactor, double yFactor) {
  e.xFactor = xFactor;
  e.yFactor = yFactor;
  for (int k = 0; k < e.runCount; ++k) ScaleRun(e.runs[size_t(k)], xFactor, yFactor);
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

const TableSummary* CurveSummary(const CurveTable& table, int i) {
  const CurveEnvelope& e = table.envelopes[size_t(i)];
  if (!e.summarised) return nullptr;
  return table.summaries.Find(e.file);
}

bool SummaryRun(const CurveTable& table, const TableSummary& s, int i, int j, EnvelopeRun& r) {
  const Curve& c = table.curves[size_t(i)];
  const CurveEnvelope& e = table.envelopes[size_t(i)];
  if (j < s.FirstRun()) {
    // Rows the summary leaves to the reader: from the points kept (the multiplier on them).
    const std::int64_t begin = std::int64_t(j) * s.rowsPerRun + 1;
    const std::int64_t end = std::min(begin + s.rowsPerRun - 1, s.rows);
    if (end > c.rowCount) return false;
    EnvelopeBuilder::StartRun(r, c.xData[size_t(begin)], c.yData[size_t(begin)], -1);
    for (std::int64_t row = begin; row <= end; ++row)
      EnvelopeBuilder::AddPoint(r, row, c.xData[size_t(row)], c.yData[size_t(row)]);
    return !r.gap;
  }
  const SummaryCell& a = table.summaries.Cell(s, j, 0);
  const SummaryCell& b = table.summaries.Cell(s, j, c.yColumn - 1);
  if (a.gap || b.gap) return false;
  RunFromCells(a, b, s.Raw(c.yColumn - 1), table.summaries.Offset(s, j), r);
  ScaleRun(r, e.xFactor, e.yFactor);
  return true;
}

bool SummarisedEnvelope(const CurveTable& table, int i, CurveEnvelope& out) {
  const Curve& c = table.curves[size_t(i)];
  const CurveEnvelope& e = table.envelopes[size_t(i)];
  std::FILE* file = std::fopen(c.fileName.c_str(), "r");
  if (file == nullptr) return false;
  struct stat info {};
  const TableSummary* s =
      fstat(fileno(file), &info) == 0 ? table.summaries.Find(IdentityOf(info)) : nullptr;
  bool ok = s != nullptr && s->envelopeRuns > 0 && c.xColumn == 1 && c.yColumn <= s->fewestWords;
  if (ok) {
    char buffer[kLineBufferSize];
    const auto reader = std::make_unique<TableFile>(file);
    // The rows before the boundary as "Plotar" reads them (the heading is no row).
    EnvelopeBuilder first(out);
    const std::int64_t rows = std::min(s->rows, kSummaryBoundary);
    std::int64_t row = 0;
    for (std::int64_t at = reader->Tell(); ok && row < rows; at = reader->Tell()) {
      const char* line = ReadLine(*reader, buffer);
      if (line == nullptr) break;
      const ParsedRow p = ParseRow(line, c.xColumn, c.yColumn);
      if (p.kind == ParsedRow::kNotARow && row == 0) continue;
      ok = p.kind == ParsedRow::kRow;
      if (ok) first.Add(++row, p.x, p.y, at);
    }
    ok = ok && row == rows && !reader->Failed() &&
         EnvelopeFromSummary(table.summaries, *s, c, out, file, *reader, buffer);
  }
  std::fclose(file);
  if (!ok) return false;
  out.fileSize = e.fileSize;
  out.fileTime = e.fileTime;
  out.file = e.file;
  out.summarised = true;
  ScaleEnvelope(out, e.xFactor, e.yFactor);
  return true;
}

void ReadScaleBox(const EditModel& box, double& value) {
  char* end = nullptr;
  const double v = std::strtod(box.Text().c_str(), &end);
  if (end != box.Text().c_str() && std::isfinite(v)) value = v;
}

void ComputeExtents(Curve& curve, const CurveEnvelope* rest) {
  curve.xMin = curve.yMin = kNoLowerBound;
  curve.xMax = curve.yMax = kNoUpperBound;
  for (int j = 1; j <= curve.rowCount; ++j) {
    Widen(curve.xData[size_t(j)], curve.xMin, curve.xMax);
    Widen(curve.yData[size_t(j)], curve.yMin, curve.yMax);
  }
  for (int k = 0; rest != nullptr && k < rest->runCount; ++k) {
    const EnvelopeRun& r = rest->runs[size_t(k)];
    for (const double x : {r.firstX, r.lastX, r.xLo, r.xHi}) Widen(x, curve.xMin, curve.xMax);
    Widen(r.firstY, curve.yMin, curve.yMax);
    Widen(r.lastY, curve.yMin, curve.yMax);
    if (r.lowRow != 0) Widen(r.lowY, curve.yMin, curve.yMax);
    if (r.highRow != 0) Widen(r.highY, curve.yMin, curve.yMax);
  }
  if (curve.xMin == curve.xMax) curve.xMin = curve.xMax - 1;
  if (curve.yMin == curve.yMax) curve.yMin = curve.yMax - 1;
}

// What TableWindow reads at a time: a run of rows or two, not a whole block.
constexpr size_t kWindowReadSize = 8192;

struct TableWindow::Reader {
  Reader(std::FILE* f, std::int64_t start) : table(f, start) {}
  TableFile table;
  char buffer[kLineBufferSize];
};

TableWindow::TableWindow(const Curve& curve, const CurveEnvelope& envelope)
    : curve_(curve), envelope_(envelope) {
  if (envelope.fileSize < 0) return;
  file_ = std::fopen(curve.fileName.c_str(), "r");
  if (file_ == nullptr) return;
  // Reads go to the file as they are asked for (TableFile has its own block): a few rows
  // read here and there take no more than they need.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  // The same file (its device, inode, size and times), unchanged since it was read.
  struct stat info {};
  std::int64_t size = -1, time = -1;
  if (fstat(fileno(file_), &info) == 0) SizeAndTime(info, size, time);
  if (size != envelope.fileSize || time != envelope.fileTime || !(IdentityOf(info) == envelope.file)) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

TableWindow::~TableWindow() {
  if (file_ != nullptr) std::fclose(file_);
}

int TableWindow::Read(std::int64_t firstRow, std::int64_t lastRow, double* xs, double* ys,
                      int capacity, std::int64_t offset) {
  if (file_ == nullptr || firstRow < 1 || lastRow < firstRow) return -1;
  const std::int64_t run = (firstRow - 1) / envelope_.rowsPerRun;
  if (run >= envelope_.runCount) return -1;
  if (lastRow <= curve_.rowCount && lastRow - firstRow < capacity) {
    // Rows among the points kept: as they were read (with the multiplier on them).
    const int n = int(lastRow - firstRow + 1);
    std::copy_n(curve_.xData.data() + firstRow, n, xs);
    std::copy_n(curve_.yData.data() + firstRow, n, ys);
    return n;
  }
  // Rows that follow the last read go on from where it stopped; others from their run, or
  // from the offset of the first row when it is given.
  if (reader_ == nullptr || firstRow < nextRow_ || (firstRow - nextRow_) > envelope_.rowsPerRun) {
    const bool atRow = offset >= 0;
    if (!atRow) offset = envelope_.runs[size_t(run)].offset;
    if (std::fseek(file_, long(offset), SEEK_SET) != 0) return -1;
    if (reader_ == nullptr) reader_ = std::make_unique<Reader>(file_, offset);
    // A few rows need no large read.
    reader_->table.Restart(offset, atRow ? std::min(kWindowReadSize, size_t(lastRow - firstRow + 1) * 64)
                                         : kWindowReadSize);
    nextRow_ = atRow ? firstRow : run * envelope_.rowsPerRun + 1;
  }
  int n = 0;
  const char* line;
  while (nextRow_ <= lastRow && n < capacity &&
         (line = ReadLine(reader_->table, reader_->buffer)) != nullptr) {
    const ParsedRow r = ParseRow(line, curve_.xColumn, curve_.yColumn);
    if (r.kind == ParsedRow::kNotARow) continue;
    if (r.kind != ParsedRow::kRow) break;  // the load stopped before such a row
    if (nextRow_++ < firstRow) continue;
    xs[n] = r.x * envelope_.xFactor;
    ys[n] = r.y * envelope_.yFactor;
    ++n;
  }
  if (reader_->table.Failed()) return -1;
  return n;
}

bool ParseCurveList(PlotState& plot, MessageLog& log) {
  CurveTable& table = *plot.table;
  for (const std::string& line : plot.Memo1.Lines()) {
    if (!line.empty() && line[0] == '*') continue;
    if (table.curveCount == kMaxCurves) {
      log.log_message("Excedido o número máximo de curvas: %d.", kMaxCurves);
      return false;
    }
    char base[101] = "", extension[101] = "", xName[20] = "", yName[20] = "", label[40] = "";
    if (std::sscanf(line.c_str(), "%100[^.\n]%100s%19s%19s %39[^\n]", base, extension, xName,
                    yName, label) < 4) {
      log.log_message("Comando ignorado:[%s]", line.c_str());
      continue;
    }
    Curve& curve = table.curves[size_t(++table.curveCount)];
    char fileName[202];
    std::snprintf(fileName, sizeof fileName, "%s%s", base, extension);
    curve.fileName.Set(fileName);
    curve.xName.Set(xName);
    curve.yName.Set(yName);
    curve.label.Set(label);
    log.log_message("Tabela %d: Arquivo: %s; Col1: %s; Col2: %s", table.curveCount,
                    curve.fileName.c_str(), xName, yName);
  }
  return true;
}

bool ReadCurveTables(PlotState& plot, MessageLog& log, WindowHost& host) {
  CurveTable& table = *plot.table;
  // Curves of one table are read in one pass over it, their messages kept and logged in the
  // order of the curves, as if each had been read alone.
  std::vector<MessageLog> kept(size_t(kMaxCurves) + 1);
  std::array<bool, kMaxCurves + 1> read{}, tried{};
  for (int i = 1; i <= table.curveCount; ++i) {
    if (!read[size_t(i)] && !tried[size_t(i)]) {
      std::vector<int> same{i};
      for (int k = i + 1; k <= table.curveCount; ++k)
        if (table.curves[size_t(k)].fileName.View() == table.curves[size_t(i)].fileName.View()) same.push_back(k);
      for (const int k : same) tried[size_t(k)] = true;
      // (One curve alone is read here only from its table's summary.)
      if (ReadSharedTable(plot, same, kept, host.Monitor(), same.size() == 1)) {
        for (const int k : same) read[size_t(k)] = true;
      } else {
        for (const int k : same) kept[size_t(k)] = MessageLog();
      }
    }
    if (read[size_t(i)]) {
      for (const std::string& line : kept[size_t(i)].Lines()) log.Append(line);
      continue;
    }
    if (!ReadTable(plot, i, log, host.Monitor())) return false;
  }

  // Currents (the columns named "j...") are rescaled by the current multiplier.
  ReadScaleBox(plot.Efatori, table.currentMultiplier);
  for (int i = 1; i <= table.curveCount; ++i) {
    Curve& curve = table.curves[size_t(i)];
    if (curve.xName.chars[0] == 'j') Scale(curve.xData.data(), curve.rowCount, table.currentMultiplier);
    if (curve.yName.chars[0] == 'j') Scale(curve.yData.data(), curve.rowCount, table.currentMultiplier);
    CurveEnvelope& envelope = table.envelopes[size_t(i)];
    ScaleEnvelope(envelope, curve.xName.chars[0] == 'j' ? table.currentMultiplier : 1,
                  curve.yName.chars[0] == 'j' ? table.currentMultiplier : 1);
    ComputeExtents(curve, curve.Thinned() ? &envelope : nullptr);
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
  for (DrawnCurve& drawn : plot.graph.drawn) drawn.valid = false;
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
