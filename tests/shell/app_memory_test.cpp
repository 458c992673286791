// The App's state is a mapping of its own (src/shell/app_memory.cpp): aligned to the large
// page (so that the system can give it large pages) and given back whole when the App goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"

namespace {

// The mappings of the process that overlap [start, start + size).
int MappingsOver(std::uintptr_t start, std::size_t size) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int count = 0;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2) continue;
    if (from < start + size && to > start) ++count;
  }
  return count;
}

TEST(AppMemory, TheStateIsAlignedAndGivenBackWhole) {
  BatchHost host;
  constexpr std::size_t kLargePage = std::size_t(2) << 20;
  const std::size_t mapped = (sizeof(App) + kLargePage - 1) / kLargePage * kLargePage;
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<App> app = MakeApp(host);
    const auto start = reinterpret_cast<std::uintptr_t>(app.get());
    EXPECT_EQ(start % kLargePage, 0u);
    EXPECT_EQ(MappingsOver(start, mapped), 1);
    app.reset();
    EXPECT_EQ(MappingsOver(start, mapped), 0) << "round " << round;
  }
}

}  // namespace
