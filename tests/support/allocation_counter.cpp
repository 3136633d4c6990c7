#include "tests/support/allocation_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

// The replacement pairs malloc with free itself; g++ sees only the free where it inlines.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

int gCounters = 0;
long gAllocations = 0;
// Bytes held at once, counted always so frees of older blocks balance; the peak since the
// first counter began.
std::size_t gLiveBytes = 0;
std::size_t gPeakBytes = 0;

void* CountedAllocation(std::size_t size) {
  if (gCounters > 0) ++gAllocations;
  void* block = std::malloc(size != 0 ? size : 1);
  if (block != nullptr) {
    gLiveBytes += malloc_usable_size(block);
    if (gLiveBytes > gPeakBytes) gPeakBytes = gLiveBytes;
  }
  return block;
}

void CountedFree(void* block) {
  if (block != nullptr) gLiveBytes -= malloc_usable_size(block);
  std::free(block);
}

void* CountedOrThrow(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every plain form is replaced, so whatever allocates here also frees here (sanitizers check
// the pairing).
void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace TestSupport {

AllocationCounter::AllocationCounter() : liveAtStart_(gLiveBytes) {
  if (gCounters++ == 0) gAllocations = 0;
  gPeakBytes = gLiveBytes;
}

AllocationCounter::~AllocationCounter() { --gCounters; }

long AllocationCounter::Count() const { return gAllocations; }

std::size_t AllocationCounter::PeakBytes() const {
  return gPeakBytes > liveAtStart_ ? gPeakBytes - liveAtStart_ : 0;
}

}  // namespace TestSupport
