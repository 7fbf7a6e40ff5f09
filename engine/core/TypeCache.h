#pragma once
// A small table of facts learnt once per most-derived type (a cast's answer, the calls a type
// overrides, the roles a component plays in a hit test).
//
// Type records sit a few bytes apart, so the address is mixed before it picks a slot, and a
// type whose slot is taken goes on to the next free one: with one slot per type, two types that
// share it (which one does changes with where the program is loaded) would throw each other out
// on every call.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

template <class Entry, std::size_t N>
class TypeCache {
    static_assert(std::has_single_bit(N), "the table's size is a power of two");
    static constexpr int kShift = 64 - std::countr_zero(N);

public:
    // The entry for `type`, value-initialised and `made` set when the type is new here; nullptr
    // once the table is full (the caller works the answer out without keeping it).
    Entry* Find(const std::type_info* type, bool& made) {
        auto key = std::uint64_t(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
        std::size_t i = std::size_t(key >> kShift);
        for (std::size_t probe = 0; probe < N; ++probe, i = (i + 1) & (N - 1)) {
            Slot& s = m_slots[i];
            if (s.type == type) {
                made = false;
                return &s.entry;
            }
            if (!s.type) {
                s.type = type;
                s.entry = Entry{};
                made = true;
                return &s.entry;
            }
        }
        made = false;
        return nullptr;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        Entry entry{};
    };
    Slot m_slots[N];
};

}  // namespace engine
