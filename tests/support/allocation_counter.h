// Counts the allocations a stretch of test code makes. Linking this replaces the program's
// global allocation functions, so only programs that hold nothing but allocation tests link it.
#pragma once

#include <cstddef>

namespace TestSupport {

/// Counts every allocation from construction until destruction (or until Count is read).
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long Count() const;
  /// The most bytes held at one time since construction, beyond what was held before it.
  std::size_t PeakBytes() const;

 private:
  std::size_t liveAtStart_;
};

}  // namespace TestSupport
