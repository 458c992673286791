// The table reader of the plot window. The first byte of the input chooses how the table
// is read (names or column numbers, the pair of designators, fixed scales, the current
// multiplier); with its top bit set the rest of the input is the curve list itself, parsed
// but never opened (its names could point anywhere). Otherwise the rest is a table file,
// loaded by "Plotar" through a fixed list of three curves.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/message_log.h"
#include "fuzz_support.h"
#include "plot/curve_loader.h"
#include "plot/plot_state.h"
#include "shell/batch_host.h"

namespace {

struct Designators {
  const char* x;
  const char* y;
};

// Names as a run writes them, names a hand-made table might use, and column numbers.
constexpr Designators kByName[] = {{"t", "1"}, {"t", "jV1"}, {"1", "2"}, {"t", "t"}};
constexpr Designators kByNumber[] = {{"1", "2"}, {"1", "3"}, {"2", "1"}, {"1", "1000"}};

std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(char(data[i]));
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<PlotState> plot = std::make_unique<PlotState>();
  static const std::string tableFile = fuzz::ScratchFolder() + "/fuzz.tab";
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;

  MessageLog log;
  log.SetKeepLines(false);
  BatchHost host;
  plot->table->curveCount = 0;
  plot->table->curvesLoaded = false;

  if (mode & 0x80) {
    plot->Memo1.SetLines(SplitLines(data, size));
    (void)ParseCurveList(*plot, log);
    return 0;
  }

  fuzz::WriteFile(tableFile, data, size);
  const bool byName = (mode & 0x01) != 0;
  const Designators& d = (byName ? kByName : kByNumber)[(mode >> 1) & 0x03];
  plot->CBnomes.SetChecked(byName);
  plot->CBescalas.SetChecked((mode & 0x08) != 0);
  plot->Efatori.SetText((mode & 0x10) != 0 ? "1e3" : "1");
  plot->Memo1.SetLines({kCurveListHeading, tableFile + " " + d.x + " " + d.y, "* comentário",
                        tableFile + " " + d.y + " " + d.x, tableFile + " " + d.x + " " + d.x});
  (void)LoadCurves(*plot, log, host);
  return 0;
}
