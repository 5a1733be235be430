// Counts global heap allocations while a counter is alive. The replacement operators live in
// AllocationCounter.cpp and are linked into a test program only when it uses the counter.
#pragma once

namespace aegis::testing {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  long count() const;
};

}  // namespace aegis::testing
