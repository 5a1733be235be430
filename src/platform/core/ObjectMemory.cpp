#include "platform/core/ObjectMemory.h"

#include <algorithm>
#include <new>
#include <vector>

namespace aegis::object_memory {

#if !defined(AEGIS_SANITIZE)
namespace {

// Objects are made on the main thread only, like everything else in the engine.
class Pools {
 public:
  void* Allocate(std::size_t size) {
    Pool& p = PoolFor(size);
    if (p.free) {
      FreeSlot* s = p.free;
      p.free = s->next;
      return s;
    }
    if (p.nextInSlab == p.slabEnd) {
      const std::size_t bytes = p.slotSize * kSlotsPerSlab;
      // On a cache line: an object whose size is a multiple of a line then keeps each group of
      // fields it lays out on one line (a transform's hierarchy, flags and position).
      char* slab = static_cast<char*>(::operator new (bytes, std::align_val_t{kLine}));
      p.slabs.push_back(slab);
      p.nextInSlab = slab;
      p.slabEnd = slab + bytes;
    }
    void* out = p.nextInSlab;
    p.nextInSlab += p.slotSize;
    return out;
  }
  void Free(void* ptr, std::size_t size) {
    Pool& p = PoolFor(size);
    auto* s = static_cast<FreeSlot*>(ptr);
    s->next = p.free;
    p.free = s;
  }
  // Freed slots come back last-in first-out, so after a scene's worth of objects has come and
  // gone the free lists are in no order, and the next scene's objects would be strewn over every
  // slab. Put each list in address order again.
  void Tidy() {
    std::vector<FreeSlot*> slots;
    for (Pool& p : _pools) {
      slots.clear();
      for (FreeSlot* s = p.free; s; s = s->next) slots.push_back(s);
      if (slots.size() < 2) continue;
      std::sort(slots.begin(), slots.end());
      for (std::size_t i = 0; i + 1 < slots.size(); ++i) slots[i]->next = slots[i + 1];
      slots.back()->next = nullptr;
      p.free = slots.front();
    }
  }

 private:
  static constexpr std::size_t kSlotsPerSlab = 256;
  static constexpr std::size_t kLine = 64;
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Pool {
    std::size_t slotSize = 0;
    FreeSlot* free = nullptr;
    char* nextInSlab = nullptr;
    char* slabEnd = nullptr;
    std::vector<char*> slabs;
  };
  Pool& PoolFor(std::size_t size) {
    const std::size_t cls = (size + 15) / 16;
    if (cls >= _pools.size()) _pools.resize(cls + 1);
    Pool& p = _pools[cls];
    p.slotSize = cls * 16;
    return p;
  }
  std::vector<Pool> _pools;
};

Pools& P() {
  // Never destroyed: objects of static-lifetime scenes may be freed after main returns.
  static Pools* pools = new Pools();
  return *pools;
}

}  // namespace
#endif

void* Allocate(std::size_t size) {
#if defined(AEGIS_SANITIZE)
  return ::operator new(size);
#else
  return P().Allocate(size);
#endif
}

void Tidy() {
#if !defined(AEGIS_SANITIZE)
  P().Tidy();
#endif
}

void Free(void* p, std::size_t size) noexcept {
  if (!p) return;
#if defined(AEGIS_SANITIZE)
  ::operator delete(p, size);
#else
  P().Free(p, size);
#endif
}

}  // namespace aegis::object_memory
