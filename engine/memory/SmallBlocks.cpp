#include "engine/memory/SmallBlocks.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SWEETFALL_PLAIN_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWEETFALL_PLAIN_ALLOCATION 1
#endif
#endif

namespace engine::memory {

#ifdef SWEETFALL_PLAIN_ALLOCATION
void* AllocateSmall(std::size_t size) {
    return ::operator new(size);
}
void FreeSmall(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
bool Recycles() {
    return false;
}
#else
namespace {
constexpr std::size_t kGrain = 16;  // what operator new guarantees, so every block keeps it
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};
// A chunk starts with a link to the one before, so every chunk stays reachable.
struct alignas(kGrain) ChunkHeader {
    ChunkHeader* previous;
};

struct Pools {
    FreeBlock* heads[kClasses];
    char* cursor;
    char* end;
    ChunkHeader* chunks;
};
// Plain data: no constructor to run first and nothing to tear down at thread exit, so objects
// ended during static destruction still find it.
constinit thread_local Pools t_pools{};

[[gnu::noinline]] void* Carve(Pools& p, std::size_t bytes) {
    if (std::size_t(p.end - p.cursor) < bytes) {
        auto* chunk = static_cast<ChunkHeader*>(::operator new(kChunk));
        chunk->previous = p.chunks;
        p.chunks = chunk;
        p.cursor = reinterpret_cast<char*>(chunk + 1);
        p.end = reinterpret_cast<char*>(chunk) + kChunk;
    }
    void* block = p.cursor;
    p.cursor += bytes;
    return block;
}
}  // namespace

void* AllocateSmall(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
    Pools& p = t_pools;
    if (FreeBlock* b = p.heads[cls]) {
        p.heads[cls] = b->next;
        return b;
    }
    return Carve(p, (cls + 1) * kGrain);
}

void FreeSmall(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    if (size > kLargest) {
        ::operator delete(ptr);
        return;
    }
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
    Pools& p = t_pools;
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.heads[cls];
    p.heads[cls] = b;
}

bool Recycles() {
    return true;
}
#endif

}  // namespace engine::memory
