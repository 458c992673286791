// Where the App's state lives. It is about 8 MB of fixed tables, most of them zero-filled when
// the App is made, and a short batch run would spend more time on the page faults of that
// fill (one per 4 KiB page, about 700 for a small frequency sweep) than on its analysis. The
// state therefore gets a mapping of its own, aligned to the large page and marked for
// transparent large pages: where the system has them free, a few faults of 2 MiB replace the
// hundreds of small ones. Where it has none (or they are turned off), the mapping is plain
// pages, as before.

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "shell/app.h"

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t MappedSize(std::size_t size) { return (size + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* App::operator new(std::size_t size) {
  const std::size_t mapped = MappedSize(size);
  // Mapped with one large page to spare, then trimmed to an aligned start.
  void* area = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > start) (void)munmap(area, aligned - start);
  const std::uintptr_t end = start + mapped + kLargePage;
  if (end > aligned + mapped) (void)munmap(reinterpret_cast<void*>(aligned + mapped), end - aligned - mapped);
  void* state = reinterpret_cast<void*>(aligned);
  // Only advice: without large pages the state is on small pages.
  (void)madvise(state, mapped, MADV_HUGEPAGE);
  return state;
}

void App::operator delete(void* state, std::size_t size) noexcept {
  if (state != nullptr) (void)munmap(state, MappedSize(size));
}
