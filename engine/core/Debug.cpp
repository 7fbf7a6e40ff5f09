#include "engine/core/Debug.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
    bool toStderr = true;
    std::FILE* file = nullptr;
    int nextId = 1;
    std::map<int, Debug::Listener> listeners;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Debug::Log(std::string_view line) { Write(Level::Info, line); }
void Debug::LogWarning(std::string_view line) { Write(Level::Warning, line); }
void Debug::LogError(std::string_view line) { Write(Level::Error, line); }

void Debug::SetStderr(bool on) { State().toStderr = on; }

void Debug::SetLogFile(const std::string& path) {
    auto& s = State();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

int Debug::AddListener(Listener listener) {
    auto& s = State();
    s.listeners.emplace(s.nextId, std::move(listener));
    return s.nextId++;
}

void Debug::RemoveListener(int id) { State().listeners.erase(id); }

void Debug::Write(Level level, std::string_view line) {
    auto& s = State();
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
        std::fflush(s.file);
    }
    // Copy so a listener may remove itself while being called.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(level, line);
}

}  // namespace engine
