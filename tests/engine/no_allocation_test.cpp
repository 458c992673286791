// The analysis path allocates nothing: the number of allocations of a whole run does not
// depend on the number of time points. Global operator new is replaced in this test
// executable to count them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support/engine_fixture.h"

namespace {
long allocationCount = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
  ::operator delete(::operator new(8));  // a direct call, which cannot be elided
  ASSERT_EQ(allocationCount, before + 1);  // the counter sees allocations
  EXPECT_EQ(AllocationsOfARun(10), AllocationsOfARun(10000));
}

}  // namespace
