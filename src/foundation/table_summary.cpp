#include "foundation/table_summary.h"

#include "foundation/format_g.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// (strtod reads past the word up to the first character that cannot continue a number: the
// words this is given are followed by a blank, a tab, a line feed or the end of the text.)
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

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void StartCell(SummaryCell& c, double v) {
  c.first = c.last = v;
  c.low = c.high = c.lowFirst = c.highFirst = kGap;
  c.lowRow = c.highRow = 0;
  c.gap = false;
}

}  // namespace

double Printed(double value) {
  if (!std::isfinite(value)) return value;
  char text[kMaxFormatGLength + kFormatGRoom];
  const std::size_t n = FormatG(value, text);
  text[n] = '\0';  // (strtod reads up to a character that cannot go on a number)
  double printed = value;
  LeadingNumber({text, n}, printed);
  return printed;
}

bool PrintsBelow(double a, double b) {
  // Values further apart than the largest step of six digits about them print apart; closer
  // ones are told by their texts (equal texts read alike; FormatG's texts are its numbers').
  if (b - a > 1e-5 * std::max(std::fabs(a), std::fabs(b))) return true;
  char ta[kMaxFormatGLength + kFormatGRoom], tb[kMaxFormatGLength + kFormatGRoom];
  const std::size_t na = FormatG(a, ta), nb = FormatG(b, tb);
  return na != nb || std::memcmp(ta, tb, na) != 0;
}

void MergeCells(SummaryCell& r, const SummaryCell& b, bool raw) {
  r.last = b.last;
  if (b.lowRow != 0) {
    if (r.lowRow == 0 || (b.low < r.low && (!raw || PrintsBelow(b.low, r.low))))
      r.low = b.low, r.lowFirst = b.lowFirst, r.lowRow = b.lowRow;
    else if (b.low < r.low)
      r.low = b.low;  // prints as r's: r's row is the first of them
  }
  if (b.highRow != 0) {
    if (r.highRow == 0 || (b.high > r.high && (!raw || PrintsBelow(r.high, b.high))))
      r.high = b.high, r.highFirst = b.highFirst, r.highRow = b.highRow;
    else if (b.high > r.high)
      r.high = b.high;
  }
  r.gap = r.gap || b.gap;
}

int TableSummaries::Begin(std::uint64_t device, std::uint64_t inode) {
  std::size_t slot = 0;
  for (std::size_t k = 0; k < slots_.size(); ++k) {
    TableSummary& s = slots_[k];
    if (s.whole && s.identity.device == device && s.identity.inode == inode) s.whole = false;
    if (slots_[k].age < slots_[slot].age) slot = k;
  }
  TableSummary& s = slots_[slot];
  s = TableSummary{};
  s.identity.device = device;
  s.identity.inode = inode;
  s.age = ++age_;
  s.rowsPerRun = kSummaryFirstRunRows;
  return int(slot);
}

void TableSummaries::Line(int slot, const char* line, const char* end, std::int64_t offset) {
  TableSummary& s = slots_[std::size_t(slot)];
  if (!s.readable) return;
  if (!s.headed) {
    Heading(s, line, end);
    return;
  }
  TextRow(s, std::size_t(slot), line, end, offset);
}

void TableSummaries::Heading(TableSummary& s, const char* line, const char* end) {
  s.headed = true;
  int words = 0;
  for (const char* p = line; p < end && words < kSummaryColumns;) {
    while (p < end && IsSeparator(*p)) ++p;
    if (p == end) break;
    ++words;
    while (p < end && !IsSeparator(*p)) ++p;
  }
  if (words == 0) {
    s.readable = false;
    return;
  }
  // Runs as many as the cells allow, up to 8 for each run of an envelope.
  s.mostRuns = kSummaryMostRuns;
  while (s.mostRuns > kSummaryRuns &&
         std::size_t(s.mostRuns) * std::size_t(words) > kSummaryTableCells)
    s.mostRuns /= 2;
  s.columns = s.fewestWords = words;
}

void TableSummaries::Place(TableSummary& s) {
  // The cells of this table: the next free stretch of the ring, after the newest table's;
  // with more runs than an envelope's, the envelope's runs after them.
  const std::size_t words = std::size_t(s.columns);
  const std::size_t fine = std::size_t(s.mostRuns) * words;
  const std::size_t need = fine + (s.mostRuns > kSummaryRuns ? std::size_t(kSummaryRuns) * words : 0);
  if (cursor_ + need > kSummaryCells) cursor_ = 0;
  for (TableSummary& other : slots_) {
    if (&other == &s || other.cellCount == 0) continue;
    const std::size_t begin = other.cellBase, stop = begin + other.cellCount;
    if (begin < cursor_ + need && cursor_ < stop) {
      other.whole = other.readable = false;
      other.cellCount = 0;
    }
  }
  s.cellBase = cursor_;
  s.envelopeBase = s.mostRuns > kSummaryRuns ? cursor_ + fine : cursor_;
  s.cellCount = need;
  cursor_ += need;
}

bool TableSummaries::RowStart(TableSummary& s, const char* line, const char* end) {
  // A row "Plotar" reads whole, as one line: ends in a line feed, at most so many characters.
  if (!s.headed || end - line < 1 || end[-1] != '\n' || end - line - 1 > kSummaryLongestRow ||
      s.rows == std::numeric_limits<std::int32_t>::max()) {
    s.readable = false;
    return false;
  }
  return true;
}

void TableSummaries::TextRow(TableSummary& s, std::size_t slot, const char* line, const char* end,
                             std::int64_t offset) {
  if (s.rowsKind == TableSummary::Rows::kNumbers) s.readable = false;
  s.rowsKind = TableSummary::Rows::kText;
  if (!RowStart(s, line, end)) return;
  if (s.rows < kSummaryBoundary) {
    Count(s, slot, offset);
    return;
  }
  double values[kSummaryColumns];
  bool gaps[kSummaryColumns];
  int words = 0;
  for (const char* p = line; words < s.columns;) {
    while (p < end && IsSeparator(*p)) ++p;
    if (p == end) break;
    const char* start = p;
    while (p < end && !IsSeparator(*p)) ++p;
    double v = 0;
    const bool number = LeadingNumber({start, std::size_t(p - start)}, v);
    if (words == 0 && !number) break;
    gaps[words] = !number || !std::isfinite(v);
    values[words] = gaps[words] ? kGap : v;
    ++words;
  }
  if (words == 0) {  // no number first: not a row for "Plotar"
    s.readable = false;
    return;
  }
  Add(s, slot, values, gaps, words, offset);
}

void TableSummaries::Row(int slot, const char* line, const char* end, std::int64_t offset,
                         std::span<const double> a, std::span<const double> b) {
  TableSummary& s = slots_[std::size_t(slot)];
  if (!s.readable) return;
  if (s.rowsKind == TableSummary::Rows::kText) s.readable = false;
  s.rowsKind = TableSummary::Rows::kNumbers;
  if (!RowStart(s, line, end)) return;
  if (s.rows < kSummaryBoundary) {
    Count(s, std::size_t(slot), offset);
    return;
  }
  // The first column as its text reads (it may have more digits than six); the others are
  // compared by their numbers, and by their texts only where those may read alike.
  const char* p = line;
  while (p < end && IsSeparator(*p)) ++p;
  const char* start = p;
  while (p < end && !IsSeparator(*p)) ++p;
  double values[kSummaryColumns];
  bool gaps[kSummaryColumns];
  if (!LeadingNumber({start, std::size_t(p - start)}, values[0])) {
    s.readable = false;
    return;
  }
  gaps[0] = !std::isfinite(values[0]);
  const int words = int(std::min<std::size_t>(1 + a.size() + b.size(), std::size_t(s.columns)));
  for (int c = 1; c < words; ++c) {
    const std::size_t k = std::size_t(c - 1);
    const double v = k < a.size() ? a[k] : b[k - a.size()];
    gaps[c] = !std::isfinite(v);
    values[c] = v;
  }
  Add(s, std::size_t(slot), values, gaps, words, offset);
}

namespace {

// Whether the text of v reads as less than the text of m, for v < m, with the text of m (and
// what it reads as) known or not; afterwards those of v are known.
bool BelowKnown(double v, double m, TableSummary::Text& mText) {
  if (m - v > 1e-5 * std::max(std::fabs(v), std::fabs(m))) {
    mText.known = false;
    return true;
  }
  if (!mText.known) {
    mText.length = std::uint8_t(FormatG(m, mText.chars));
    mText.chars[mText.length] = '\0';
    mText.printed = m;
    LeadingNumber({mText.chars, mText.length}, mText.printed);
    mText.known = true;
  }
  // Between what m's text reads as and m, v prints as m does (rounding keeps the order).
  if (v >= mText.printed) return false;
  char text[sizeof mText.chars];
  const std::size_t n = FormatG(v, text);
  if (n == mText.length && std::memcmp(text, mText.chars, n) == 0) return false;
  std::memcpy(mText.chars, text, n);
  mText.chars[n] = '\0';
  mText.length = std::uint8_t(n);
  LeadingNumber({mText.chars, mText.length}, mText.printed);
  return true;
}

}  // namespace

// A row up to the boundary: only counted, in the runs as a reader of every row makes them.
// (Whether it is a row "Plotar" takes, with a number first and enough words, its own read
// of the first rows tells.)
void TableSummaries::Count(TableSummary& s, std::size_t slot, std::int64_t) {
  ++s.rows;
  if (s.runCount == 0 || s.inRun == s.rowsPerRun) {
    if (s.runCount == s.mostRuns) Merge(s, slot);
    ++s.runCount;
    s.inRun = 0;
  }
  ++s.inRun;
}

void TableSummaries::Add(TableSummary& s, std::size_t slot, const double* values,
                         const bool* gapIn, int words, std::int64_t offset) {
  if (words < s.fewestWords) s.fewestWords = words;
  const std::int32_t row = std::int32_t(++s.rows);
  if (s.runCount == 0 || s.inRun == s.rowsPerRun) {
    if (s.runCount == s.mostRuns) Merge(s, slot);
    if (!s.readable) return;
    if (s.cellCount == 0) Place(s);
    const int run = s.runCount++;
    offsets_[slot * kSummaryMostRuns + std::size_t(run)] = offset;
    SummaryCell* cells = &cells_[s.cellBase + std::size_t(run) * std::size_t(s.columns)];
    for (int c = 0; c < s.columns; ++c) {
      StartCell(cells[c], c < words ? values[c] : kGap);
      s.lowText[std::size_t(c)].known = s.highText[std::size_t(c)].known = false;
    }
    s.inRun = 0;
  }
  ++s.inRun;
  SummaryCell* cells = &cells_[s.cellBase + std::size_t(s.runCount - 1) * std::size_t(s.columns)];
  const double first = values[0];
  for (int c = 0; c < s.columns; ++c) {
    SummaryCell& cell = cells[c];
    if (c >= words || gapIn[c]) {
      cell.last = kGap;
      cell.gap = true;
      if (s.gaps[std::size_t(c)]++ == 0) s.firstGapRow[std::size_t(c)] = row;
      continue;
    }
    const double v = values[c];
    cell.last = v;
    if (cell.lowRow == 0) {
      cell.low = v, cell.lowFirst = first, cell.lowRow = row;
    } else if (v < cell.low) {
      if (!s.Raw(c) || BelowKnown(v, cell.low, s.lowText[std::size_t(c)]))
        cell.lowFirst = first, cell.lowRow = row;
      cell.low = v;
    }
    if (cell.highRow == 0) {
      cell.high = v, cell.highFirst = first, cell.highRow = row;
    } else if (v > cell.high) {
      if (!s.Raw(c) || BelowKnown(-v, -cell.high, s.highText[std::size_t(c)]))
        cell.highFirst = first, cell.highRow = row;
      cell.high = v;
    }
  }
}

// Every run is in use: each two neighbours become one run of twice the rows.
void TableSummaries::Merge(TableSummary& s, std::size_t slot) {
  const std::size_t columns = std::size_t(s.columns);
  const std::size_t half = std::size_t(s.mostRuns) / 2;
  if (2 * s.rowsPerRun > kSummaryBoundary) {  // (only past 2^31 rows, which are refused)
    s.readable = false;
    return;
  }
  // The runs before the boundary stay empty.
  for (std::size_t k = std::size_t(kSummaryBoundary / (2 * s.rowsPerRun)); k < half; ++k) {
    SummaryCell* to = &cells_[s.cellBase + k * columns];
    const SummaryCell* a = &cells_[s.cellBase + 2 * k * columns];
    const SummaryCell* b = a + columns;
    for (std::size_t c = 0; c < columns; ++c) {
      SummaryCell r = a[c];
      MergeCells(r, b[c], s.Raw(int(c)));
      to[c] = r;
    }
    offsets_[slot * kSummaryMostRuns + k] = offsets_[slot * kSummaryMostRuns + 2 * k];
  }
  s.runCount = int(half);
  s.rowsPerRun *= 2;
}

void TableSummaries::Finish(int slot, const FileIdentity* written) {
  TableSummary& s = slots_[std::size_t(slot)];
  s.whole = written != nullptr && s.readable && s.headed && s.columns > 0 &&
            written->device == s.identity.device && written->inode == s.identity.inode;
  if (!s.whole) return;
  s.identity = *written;
  // The envelope's runs: as a reader of every row makes them, at most kSummaryRuns.
  s.envelopeRowsPerRun = 1;
  while ((s.rows + s.envelopeRowsPerRun - 1) / s.envelopeRowsPerRun > kSummaryRuns)
    s.envelopeRowsPerRun *= 2;
  if (s.envelopeRowsPerRun < s.rowsPerRun) {
    s.envelopeRuns = 0;
    return;
  }
  s.envelopeRuns = int((s.rows + s.envelopeRowsPerRun - 1) / s.envelopeRowsPerRun);
  if (s.envelopeBase == s.cellBase && s.envelopeRowsPerRun == s.rowsPerRun) return;
  if (s.envelopeBase == s.cellBase) {
    // (Equal only when there are at most kSummaryRuns runs, so that the envelope's are the
    // summary's.)
    s.envelopeRuns = 0;
    return;
  }
  const std::size_t columns = std::size_t(s.columns);
  const int group = int(s.envelopeRowsPerRun / s.rowsPerRun);
  for (int k = s.FirstEnvelopeRun(); k < s.envelopeRuns; ++k) {
    SummaryCell* to = &cells_[s.envelopeBase + std::size_t(k) * columns];
    const int from = k * group, end = std::min(from + group, s.runCount);
    for (std::size_t c = 0; c < columns; ++c) {
      SummaryCell r = cells_[s.cellBase + std::size_t(from) * columns + c];
      for (int j = from + 1; j < end; ++j)
        MergeCells(r, cells_[s.cellBase + std::size_t(j) * columns + c], s.Raw(int(c)));
      to[c] = r;
    }
  }
}

const TableSummary* TableSummaries::Find(const FileIdentity& file) const {
  for (const TableSummary& s : slots_)
    if (s.whole && s.identity == file) return &s;
  return nullptr;
}
