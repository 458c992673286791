// The analysis path allocates nothing. Global operator new is replaced here to count heap
// allocations; this file is built as a test executable of its own, so that the other tests
// keep the sanitizers' own checks of new and delete.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/parameters_model.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/engine_fixture.h"

namespace {
long allocationCount = 0;

// Out of line: were malloc and free inlined into the replacements below, the compiler
// would see a pointer from operator new reach free and warn of a mismatch.
[[gnu::noinline]] void* CountedAllocation(std::size_t size) noexcept {
  ++allocationCount;
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

// Every form of new and delete goes through these two, so that none of them can meet the
// memory of another allocator.
void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

long AllocationsOfARun(long points) {
  EngineFixture f;
  f.AddSource("V1", "in", "0", 'S', {0, 1, 1e3, 0, 0, 0, 1e9});
  f.AddSource("I1", "0", "in", 'N', {1e-3});
  f.Add("R1", {"in", "out"}, {1e3});
  f.Add("R2", {"out", "0"}, {0, 1e-3, 0, 1e-6});  // polynomial: Newton-Raphson iterates
  f.Add("E1", {"e", "0", "out", "0"}, {2});
  f.Add("R3", {"e", "0"}, {1e3});
  EXPECT_TRUE(f.Finish());
  f.SetTiming(double(points) * 1e-6, 1e-6, 1);
  f.log.SetKeepLines(false);
  const long before = allocationCount;
  EXPECT_EQ(f.Run(), RunOutcome::kSucceeded);
  return allocationCount - before;
}

TEST(NoAllocation, RunAllocatesTheSameForTenAndTenThousandPoints) {
  const long before = allocationCount;
  void* p = ::operator new(8);  // a direct call, which cannot be elided
  ::operator delete(p);
  ASSERT_EQ(allocationCount, before + 1);  // the counter sees allocations
  EXPECT_EQ(AllocationsOfARun(10), AllocationsOfARun(10000));
}

// Allocations from the log line "Calculando..." to the first statistics line of each
// analysis of a run: the table opened, the loop of its points, the table closed. The text of
// every log line is left out: the log stores its lines as strings, and that is the log's
// storage, not the engine's.
struct TimeLoopCount {
  long lineTexts = 0;
  long start = -1;
  int loops = 0;     // analyses measured
  long inLoops = 0;  // their allocations

  void Line(const std::string& line) {
    if (line.size() > std::string().capacity()) ++lineTexts;  // beyond the in-place buffer
    const long net = allocationCount - lineTexts;
    if (line == "Calculando...") {
      start = net;
    } else if (start >= 0 && line.rfind("Número máximo de iterações", 0) == 0) {
      inLoops += net - start;
      ++loops;
      start = -1;
    }
  }
};

// The "--set NAME=VALUE" settings that an example's comment lines ask for.
std::vector<std::pair<std::string, std::string>> RequestedSettings(
    const std::filesystem::path& netlist) {
  std::vector<std::pair<std::string, std::string>> settings;
  std::ifstream in(netlist);
  std::string line;
  std::getline(in, line);  // title
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '*') continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word != "--set" || !(words >> word)) continue;
      while (!word.empty() && (word.back() == ')' || word.back() == '.')) word.pop_back();
      const auto equals = word.find('=');
      if (equals != std::string::npos)
        settings.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
  }
  return settings;
}

TEST(NoAllocation, TimeLoopOfEveryExampleCircuitAllocatesNothing) {
  std::vector<std::filesystem::path> netlists;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_EXAMPLES_DIR))
    if (entry.path().extension() == ".net") netlists.push_back(entry.path());
  std::sort(netlists.begin(), netlists.end());
  ASSERT_FALSE(netlists.empty());

  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / "vorn_no_allocation";
  std::filesystem::create_directories(dir);
  for (const std::filesystem::path& source : netlists) {
    SCOPED_TRACE(source.filename().string());
    const std::filesystem::path netlist = dir / source.filename();
    std::filesystem::copy_file(source, netlist, std::filesystem::copy_options::overwrite_existing);
    BatchHost host;
    std::unique_ptr<App> app = MakeApp(host);
    app->log.SetKeepLines(false);
    // The settings of a netlist without an analysis command: the parameters window's.
    app->form2.Etempo.SetText("1e-4");
    app->form2.Epasso.SetText("1e-6");
    for (const auto& [name, value] : RequestedSettings(source))
      ASSERT_TRUE(SetParameterControl(app->form2, name, value)) << name;
    TimeLoopCount count;
    app->log.AddObserver([&count](const std::string& line) { count.Line(line); });
    app->form1.OpenDialog1.SetFileName(netlist.string());

    ASSERT_EQ(AnalyzeNetlist(*app), RunOutcome::kSucceeded);
    ASSERT_GE(count.loops, 1);
    EXPECT_EQ(count.inLoops, 0);
    std::filesystem::remove(netlist);
    std::filesystem::remove(std::filesystem::path(netlist).replace_extension(".tab"));
  }
}

}  // namespace
