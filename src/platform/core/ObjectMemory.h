// Memory of engine objects: fixed-size pools per 16-byte size class. Freed slots are reused
// first, new slots come from slabs in address order, so objects made together stay together and
// bullets and effects made and destroyed all through play do not fragment the heap. Sanitizer
// builds use the global heap so that use-after-free stays visible.
#pragma once

#include <cstddef>

namespace aegis::object_memory {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;
// Puts the free slots back in address order; for when most objects have just gone (a reset, a
// scene change), so the objects made next lie together again.
void Tidy();

}  // namespace aegis::object_memory
