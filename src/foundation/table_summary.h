#pragma once

// Summaries of the tables this process wrote, made while their lines go through the table
// writer, so that "Plotar" of a long table need not read every row of it again.
//
// A table's first line is its heading; every later line is a row. Of each row the first
// kSummaryColumns words are read as "Plotar" reads them (LeadingNumber; a word that is no
// number, or a value that is not finite, is a gap) and go into runs of consecutive rows, of
// 1, 2, 4 ... rows: when kSummaryRuns runs are in use and another row comes, neighbouring
// runs are merged and runs become twice as long (so a table of N rows ends with the runs a
// reader of all N rows would make). Per run and column: the first and last value, the lowest
// and highest (the first row of equals) with their rows and the first column's value there,
// and whether a gap is in it; per run the file offset of its first row; per column the count
// of gaps and the first row with one. A table of few columns has up to 8 times kSummaryRuns
// runs (kSummaryRuns · 8 · columns ≤ kSummaryTableCells), so that each run of a reader's
// envelope of kSummaryRuns runs is made of 1, 2, 4 or 8 whole runs of the summary: the graph
// reads again only the few rows of the shorter run that spans a pixel column.
//
// A summary is whole only when every row was a row for "Plotar" (a first word that is a
// number, at most kSummaryLongestRow characters) and the table was closed without error; its
// file is then known by its identity after the last flush (device, inode, size, modification
// and status-change times in nanoseconds), and Find gives it only for a file of that identity.
//
// The cells live in one pool allocated once and touched only as used: a table takes its
// cells from a ring over the pool, and a table written later takes the place of the oldest. Columns after the first kSummaryColumns are not
// summarised ("Plotar" reads their rows as it reads any table).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <sys/stat.h>

#include "foundation/unfilled_array.h"

// The leading real number of a word, as strtod reads it; false when the word has none.
bool LeadingNumber(std::string_view word, double& value);

inline constexpr int kSummaryRuns = 16384;
// Rows up to this one are not summarised: "Plotar" reads the first 200000 rows of any table
// and makes their envelope itself, so the writer keeps of them only their count (the runs
// they fill are there, empty: no cell or offset of them is ever written or read). Every run
// length of the summary and of an envelope (up to 2^17 rows, which a table of 2^31 rows
// needs) divides it, so that a run is wholly before it or wholly after it.
inline constexpr std::int64_t kSummaryBoundary = std::int64_t(1) << 17;
// The rows of a run at first: a table shorter than kSummaryRuns · 8 rows gives no envelope
// of shorter runs than these (it is read whole anyway), and a longer one never merges its
// first rows one by one.
inline constexpr int kSummaryFirstRunRows = 8;
inline constexpr int kSummaryMostRuns = 8 * kSummaryRuns;
inline constexpr int kSummaryColumns = 64;
inline constexpr int kSummaryTables = 8;
// Cells (64 bytes each) of one table at most, and of the pool.
inline constexpr std::size_t kSummaryTableCells = std::size_t(1) << 20;
inline constexpr std::size_t kSummaryCells = 2 * kSummaryTableCells;
static_assert(std::size_t(kSummaryRuns) * kSummaryColumns <= kSummaryTableCells);
// The longest row, in characters without its line feed, that "Plotar" reads as one line.
inline constexpr int kSummaryLongestRow = 1999;

// A file as it is now: a write or a change of its times moves its status-change time too,
// so a program that rewrites the table in place and puts its modification time back is seen.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = -1, modified = -1, changed = -1;  // bytes; nanoseconds since the epoch
  bool operator==(const FileIdentity&) const = default;
};
inline FileIdentity IdentityOf(const struct stat& status) {
  FileIdentity id;
  id.device = std::uint64_t(status.st_dev);
  id.inode = std::uint64_t(status.st_ino);
  id.size = std::int64_t(status.st_size);
  id.modified = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  id.changed = std::int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  return id;
}

// The number a value's "%g" text reads as (LeadingNumber of FormatG's text); not finite
// values as they are.
double Printed(double value);
// Whether the text of a reads as less than the text of b, for a < b.
bool PrintsBelow(double a, double b);

// One column in one run. Rows are 1-based rows of the table (the heading is row 0).
struct SummaryCell;
// Cell r followed by the cell b of the same column's next rows, as one; `raw`: their values
// are the numbers before their text (compared by their texts).
void MergeCells(SummaryCell& r, const SummaryCell& b, bool raw);

struct SummaryCell {
  double first, last;        // the run's first and last value (NaN for a gap)
  double low, high;          // the lowest and highest finite value
  double lowFirst, highFirst;  // the first column's value in the rows of low and high
  std::int32_t lowRow, highRow;  // 0 when no value of the run is finite
  bool gap;                  // some value of the run is not a finite number
};

struct TableSummary {
  FileIdentity identity;
  bool whole = false;     // finished, closed without error: Find may give it
  bool readable = true;   // every line so far was one "Plotar" takes as a row
  bool headed = false;    // the heading line has been seen
  // How its rows came: as text only, or with the numbers of every column after the first
  // (kept as they are in the cells of those columns: Printed gives what their text reads as).
  enum class Rows { kNone, kText, kNumbers } rowsKind = Rows::kNone;
  bool Raw(int column) const { return column > 0 && rowsKind == Rows::kNumbers; }
  std::uint64_t age = 0;  // larger is newer
  int columns = 0;        // columns summarised: the heading's words, at most kSummaryColumns
  int fewestWords = 0;    // the fewest words of any row, at most columns
  std::int64_t rows = 0;
  int runCount = 0;
  int mostRuns = kSummaryRuns;  // kSummaryRuns times 1, 2, 4 or 8
  std::int64_t rowsPerRun = 1;
  std::int64_t inRun = 0;  // rows in the last run
  std::size_t cellBase = 0;  // the run k, column c cell: pool[cellBase + k * columns + c]
  // The runs of an envelope of at most kSummaryRuns runs, each `envelopeRowsPerRun /
  // rowsPerRun` runs of the summary merged (made at the close; the same cells when equal);
  // none (0) when the table is too short for runs as long as the summary's.
  int envelopeRuns = 0;
  std::int64_t envelopeRowsPerRun = 1;
  std::size_t envelopeBase = 0;
  std::size_t cellCount = 0;  // of the pool, from cellBase (0 until a row past the boundary)
  // The first run of the summary, and of the envelope, past kSummaryBoundary (runs before it
  // are empty).
  int FirstRun() const { return int(kSummaryBoundary / rowsPerRun); }
  int FirstEnvelopeRun() const { return int(kSummaryBoundary / envelopeRowsPerRun); }
  // The texts of the last run's lowest and highest value of each column, while known.
  struct Text {
    char chars[32];
    double printed;  // what the text reads as
    std::uint8_t length;
    bool known;
  };
  std::array<Text, kSummaryColumns> lowText, highText;
  std::array<std::int64_t, kSummaryColumns> gaps{}, firstGapRow{};
};

class TableSummaries {
 public:
  TableSummaries() = default;
  TableSummaries(const TableSummaries&) = delete;
  TableSummaries& operator=(const TableSummaries&) = delete;

  // The writer's side. Begin: a table of that device and inode is being written from its
  // start (any earlier summary of that file is dropped); returns its slot.
  int Begin(std::uint64_t device, std::uint64_t inode);
  // A line of the table, from its first character to just after its line feed, which the
  // file will have at `offset`.
  void Line(int slot, const char* line, const char* end, std::int64_t offset);
  // A row whose first word is its first column's text and whose other columns are the "%g"
  // texts of a and then b, in that order.
  void Row(int slot, const char* line, const char* end, std::int64_t offset,
           std::span<const double> a, std::span<const double> b);
  // The table is closed: with the file's identity after its last flush when everything was
  // written, or unwritten (nullptr).
  void Finish(int slot, const FileIdentity* written);

  // The reader's side: the whole summary of the file of that identity, or nullptr.
  const TableSummary* Find(const FileIdentity& file) const;
  const SummaryCell& Cell(const TableSummary& s, int run, int column) const {
    return cells_[s.cellBase + std::size_t(run) * std::size_t(s.columns) + std::size_t(column)];
  }
  const SummaryCell& EnvelopeCell(const TableSummary& s, int run, int column) const {
    return cells_[s.envelopeBase + std::size_t(run) * std::size_t(s.columns) + std::size_t(column)];
  }
  std::int64_t Offset(const TableSummary& s, int run) const {
    return offsets_[std::size_t(&s - slots_.data()) * kSummaryMostRuns + std::size_t(run)];
  }

 private:
  void Heading(TableSummary& s, const char* line, const char* end);
  // Takes the table's cells from the ring (at its first row past the boundary).
  void Place(TableSummary& s);
  void TextRow(TableSummary& s, std::size_t slot, const char* line, const char* end,
               std::int64_t offset);
  // Whether the line can be a row of the table (otherwise the summary is not whole).
  static bool RowStart(TableSummary& s, const char* line, const char* end);
  void Count(TableSummary& s, std::size_t slot, std::int64_t offset);
  void Add(TableSummary& s, std::size_t slot, const double* values, const bool* gaps,
           int words, std::int64_t offset);
  void Merge(TableSummary& s, std::size_t slot);

  std::array<TableSummary, kSummaryTables> slots_{};
  UnfilledArray<SummaryCell, kSummaryCells> cells_;
  UnfilledArray<std::int64_t, std::size_t(kSummaryTables) * kSummaryMostRuns> offsets_;
  std::size_t cursor_ = 0;  // where the next table's cells begin
  std::uint64_t age_ = 0;
};
