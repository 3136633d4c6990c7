#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

// The replacement pairs malloc with free itself; g++ sees only the free where it inlines.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

int gCounters = 0;
long gAllocations = 0;

void* CountedAllocation(std::size_t size) {
  if (gCounters > 0) ++gAllocations;
  return std::malloc(size != 0 ? size : 1);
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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace TestSupport {

AllocationCounter::AllocationCounter() {
  if (gCounters++ == 0) gAllocations = 0;
}

AllocationCounter::~AllocationCounter() { --gCounters; }

long AllocationCounter::Count() const { return gAllocations; }

}  // namespace TestSupport
