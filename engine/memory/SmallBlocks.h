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

// For the small containers every object has (its list of components).
template <class T>
struct SmallAllocator {
    static_assert(alignof(T) <= 16, "blocks keep the alignment operator new guarantees, no more");
    using value_type = T;
    SmallAllocator() = default;
    template <class U>
    SmallAllocator(const SmallAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators do
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateSmall(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeSmall(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SmallAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::memory
