// Memory of engine objects. Bullets, effects and their components are made and destroyed all
// the time in play; from the general heap they end up scattered among strings and vectors, and
// a frame's cost comes to depend on what ran before. Objects instead come from slabs kept per
// size: a freed block goes back to its own size, and the next object of that size takes it.
#pragma once

#include <cstddef>

namespace aegis::object_memory {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;

// Blocks of `size` bytes handed out and not freed (0 for sizes the slabs do not serve).
std::size_t LiveBlocks(std::size_t size);

}  // namespace aegis::object_memory
