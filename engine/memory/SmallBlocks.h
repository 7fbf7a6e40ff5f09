#pragma once
// Recycled memory for the engine's small, short-lived allocations: objects and their
// components, routine frames. A turn makes and ends dozens of pieces, effects and routines; the
// blocks a cleared one leaves serve the next, so that churn never reaches the general allocator.
// Blocks are kept per thread by size and never handed back. Sanitized builds allocate plainly,
// so a stale pointer is still caught there.

#include <cstddef>

namespace engine::memory {

void* AllocateSmall(std::size_t size);
void FreeSmall(void* p, std::size_t size) noexcept;

// Whether blocks are recycled in this build (not under AddressSanitizer).
bool Recycles();

}  // namespace engine::memory
