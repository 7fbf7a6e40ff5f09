#include "engine/core/Object.h"

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
struct SlotTable {
    std::vector<Slot> slots{1};  // slot 0 is never used, so a zero id is always empty
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
SlotTable& Table() {
    static SlotTable t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.object = this;
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    m_id = {index, s.generation};
    ++t.live;
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t.slots[m_id.index];
    s.object = nullptr;
    s.generation += 1;  // every handle to this object is now stale
    t.freeList.push_back(m_id.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    auto& t = Table();
    if (id.generation == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace engine
