#include "platform/core/ObjectMemory.h"

#include <array>
#include <new>
#include <vector>

namespace aegis::object_memory {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer must see every use after free
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;            // sizes round up to this; keeps 16-byte alignment
constexpr std::size_t kLargest = 1024;        // larger objects are rare: the general heap
constexpr std::size_t kSlabBytes = 64 * 1024;  // one slab serves one size

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  std::size_t live = 0;
};

// Objects are made on the main thread only, like everything else in the engine.
struct Pools {
  std::array<SizeClass, kLargest / kGrain> classes{};
  std::vector<void*> slabs;  // kept for the process: freed blocks are reused, never returned
};

Pools& P() {
  static Pools* pools = new Pools;  // outlives every static object that may still free one
  return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

void Refill(SizeClass& c, std::size_t blockBytes) {
  auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes));
  P().slabs.push_back(slab);
  // Linked in address order, so objects made one after another lie one after another.
  const std::size_t n = kSlabBytes / blockBytes;
  for (std::size_t i = n; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
    b->next = c.free;
    c.free = b;
  }
}

}  // namespace

void* Allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t k = ClassOf(size);
  SizeClass& c = P().classes[k];
  if (!c.free) Refill(c, (k + 1) * kGrain);
  FreeBlock* b = c.free;
  c.free = b->next;
  ++c.live;
  return b;
}

void Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(p);
    return;
  }
  SizeClass& c = P().classes[ClassOf(size)];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = c.free;
  c.free = b;
  --c.live;
}

std::size_t LiveBlocks(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return 0;
  return P().classes[ClassOf(size)].live;
}

}  // namespace aegis::object_memory
