/*
 * Replaces the global operator new and delete with malloc and free, and adds to one plain tally
 * while at least one AllocationCounter is alive. Counters may nest and share that tally: only the
 * outermost one zeroes it, so an inner counter's count() includes what was allocated before it
 * began.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
int g_counters = 0;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counters) ++g_allocations;
  // malloc(0) may return null, which would read as exhausted memory here, so a zero size asks for
  // one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The standard library's temporary buffers use these; they must pair with the deletes below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counters) ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace aegis::testing {

AllocationCounter::AllocationCounter() {
  if (g_counters++ == 0) g_allocations = 0;
}
AllocationCounter::~AllocationCounter() { --g_counters; }
long AllocationCounter::count() const { return g_allocations; }

}  // namespace aegis::testing
