#pragma once
// Every live object of a kind, each holding its place in the list, so leaving it is a swap with
// the last one rather than a search and an erase: pieces, effects and a popup's graphics come
// and go by the dozen a frame. The order is not kept.

#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class LiveList {
public:
    void Add(T* t, std::size_t T::*place) {
        t->*place = m_all.size();
        m_all.push_back(t);
    }
    void Remove(T* t, std::size_t T::*place) {
        T* last = m_all.back();
        m_all[t->*place] = last;
        last->*place = t->*place;
        m_all.pop_back();
    }
    const std::vector<T*>& All() const { return m_all; }

private:
    std::vector<T*> m_all;
};

}  // namespace engine
