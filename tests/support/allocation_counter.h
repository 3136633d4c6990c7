// Counts the allocations a stretch of test code makes. Linking this replaces the program's
// global allocation functions, so only programs that hold nothing but allocation tests link it.
#pragma once

namespace TestSupport {

/// Counts every allocation from construction until destruction (or until Count is read).
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long Count() const;
};

}  // namespace TestSupport
