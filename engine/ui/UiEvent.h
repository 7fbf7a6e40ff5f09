#pragma once
// A list of listeners invoked in registration order, as buttons and toggles expose them
// (button->onClick.AddListener(...)). Invoking runs over a snapshot, so a listener may add or
// remove listeners (or destroy the button) without upsetting the current call.

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = int;

    Id AddListener(Listener listener) {
        m_entries.push_back({m_nextId, std::move(listener)});
        return m_nextId++;
    }
    void RemoveListener(Id id) {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_entries.clear(); }
    size_t ListenerCount() const { return m_entries.size(); }

    void Invoke(Args... args) const {
        auto snapshot = m_entries;
        for (auto& e : snapshot)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        Id id;
        Listener listener;
    };
    std::vector<Entry> m_entries;
    Id m_nextId = 1;
};

}  // namespace engine::ui
