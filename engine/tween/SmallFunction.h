#pragma once
// A move-only callable for callbacks that are set and called by the thousand each turn.
//
// What the pieces pass ([this], a handle, a pointer and a flag) copies as plain bytes and fits
// in place, so setting, moving and dropping one is a few word copies, never an allocation or an
// indirect call; any other callable is kept on the heap. Built from a lambda, a function
// pointer or a std::function like std::function itself; an empty pointer or std::function
// gives an empty one.

#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class SmallFunction;

template <class R, class... Args>
class SmallFunction<R(Args...)> {
    static constexpr size_t kRoom = 16;

    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <class F>
    static constexpr bool kInPlace =
        sizeof(F) <= kRoom &&
        alignof(F) <= alignof(void*) && std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<F>;

public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}  // NOLINT: implicit, like std::function

    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    SmallFunction(F&& f) {  // NOLINT: implicit, like std::function
        // A function named directly is never null; pointers and std::function may be.
        if constexpr (std::is_pointer_v<std::remove_reference_t<F>> || std::is_member_pointer_v<D> ||
                      IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (kInPlace<D>) {
            ::new (static_cast<void*>(m_room)) D(std::forward<F>(f));
            m_call = [](void* room, Args... args) -> R {
                return std::invoke(*static_cast<D*>(room), std::forward<Args>(args)...);
            };
        } else {
            D* held = new D(std::forward<F>(f));
            std::memcpy(m_room, &held, sizeof held);
            m_call = [](void* room, Args... args) -> R {
                D* d;
                std::memcpy(&d, room, sizeof d);
                return std::invoke(*d, std::forward<Args>(args)...);
            };
            m_drop = [](void* room) {
                D* d;
                std::memcpy(&d, room, sizeof d);
                delete d;
            };
        }
    }

    SmallFunction(SmallFunction&& other) noexcept { Take(other); }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const { return m_call != nullptr; }
    R operator()(Args... args) const { return m_call(m_room, std::forward<Args>(args)...); }

private:
    void Reset() {
        if (!m_call) return;  // most are empty when dropped: one test
        if (m_drop) m_drop(m_room);
        m_call = nullptr;
        m_drop = nullptr;
    }
    void Take(SmallFunction& other) {
        std::memcpy(m_room, other.m_room, kRoom);
        m_call = other.m_call;
        m_drop = other.m_drop;
        other.m_call = nullptr;
        other.m_drop = nullptr;
    }

    alignas(void*) mutable unsigned char m_room[kRoom] = {};
    R (*m_call)(void*, Args...) = nullptr;
    void (*m_drop)(void*) = nullptr;  // only for what lives on the heap
};

}  // namespace engine
