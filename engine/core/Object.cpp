#include "engine/core/Object.h"

namespace engine {
namespace {
union SlotsHolder {
    detail::ObjectSlots slots;
    constexpr SlotsHolder() : slots() {}
    ~SlotsHolder() {}  // left alone at exit on purpose
};
constinit SlotsHolder g_holder;

detail::ObjectSlots& Table() {
    return g_holder.slots;
}
}  // namespace

namespace detail {
constinit ObjectSlots& g_objectSlots = g_holder.slots;
}  // namespace detail

Object::Object() {
    auto& t = Table();
    if (t.slots.empty()) t.slots.emplace_back();  // the reserved slot 0
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    detail::ObjectSlot& s = t.slots[index];
    s.object = this;
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    m_id = {index, s.generation};
    ++t.live;
}

Object::~Object() {
    auto& t = Table();
    detail::ObjectSlot& s = t.slots[m_id.index];
    s.object = nullptr;
    s.generation += 1;  // every handle to this object is now stale
    t.freeList.push_back(m_id.index);
    --t.live;
}

size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace engine
