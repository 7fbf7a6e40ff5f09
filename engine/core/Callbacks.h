#pragma once
// Static lists of parameterless callbacks through which subsystems announce changes.
// Each list starts with one empty callback, so raising a list nobody joined is harmless.

#include <functional>
#include <vector>

namespace engine {

class CallbackList {
public:
    using Callback = std::function<void()>;
    using Id = int;

    CallbackList() {
        Add([] {});
    }

    Id Add(Callback cb) {
        m_entries.push_back({m_nextId, std::move(cb)});
        return m_nextId++;
    }
    void Remove(Id id) {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }
    // Callbacks may add or remove entries while the list is raised; changes apply next time.
    void Raise() const {
        auto snapshot = m_entries;
        for (auto& e : snapshot) e.cb();
    }
    void operator()() const { Raise(); }
    size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        Id id;
        Callback cb;
    };
    std::vector<Entry> m_entries;
    Id m_nextId = 0;
};

}  // namespace engine
