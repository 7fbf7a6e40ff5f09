/*
 * Sends diagnostic lines to stderr, an optional log file and the registered listeners, in that
 * order. The public log calls differ only in level and meet in Write, which works on one shared
 * state built at first use. SetLogFile seeds the byte count, Write adds to it, and Rotate changes
 * files once it reaches the cap.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <map>
#include <string>

namespace engine {
namespace {
struct LogState {
    bool toStderr = true;
    Debug::Level stderrLeast = Debug::Level::Info;
    std::FILE* file = nullptr;
    std::string path;
    size_t maxBytes = 0;
    size_t bytes = 0;  // in the current file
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

void Debug::Log(std::string_view line) {
    Write(Level::Info, line);
}
void Debug::LogWarning(std::string_view line) {
    Write(Level::Warning, line);
}
void Debug::LogError(std::string_view line) {
    Write(Level::Error, line);
}

void Debug::SetStderr(bool on) {
    State().toStderr = on;
}

void Debug::SetStderrLevel(Level least) {
    State().stderrLeast = least;
}

void Debug::SetLogFile(const std::string& path, size_t maxBytes) {
    auto& s = State();
    if (s.file) std::fclose(s.file);
    s.path = path;
    s.maxBytes = maxBytes;
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    s.bytes = 0;
    // Text already in the file counts towards the cap: with 900 bytes present and a cap of 1000,
    // the next 100 bytes bring on a rotation.
    if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) {
        long at = std::ftell(s.file);
        s.bytes = at > 0 ? size_t(at) : 0;
    }
}

namespace {
// The file has reached its cap: it becomes the previous one and a new one begins.
void Rotate(LogState& s) {
    // Closed first, because some platforms refuse to rename an open file; the old ".1" is removed
    // because rename may not replace an existing one.
    std::fclose(s.file);
    const std::string previous = s.path + ".1";
    std::remove(previous.c_str());
    std::rename(s.path.c_str(), previous.c_str());
    s.file = std::fopen(s.path.c_str(), "a");
    s.bytes = 0;
}
}  // namespace

int Debug::AddListener(Listener listener) {
    auto& s = State();
    s.listeners.emplace(s.nextId, std::move(listener));
    return s.nextId++;
}

void Debug::RemoveListener(int id) {
    State().listeners.erase(id);
}

void Debug::Write(Level level, std::string_view line) {
    auto& s = State();
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    if (s.toStderr && int(level) >= int(s.stderrLeast))
        std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    if (s.file) {
        int written = std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
        // Flushed per line, so the last lines survive if the program aborts.
        std::fflush(s.file);
        if (written > 0) s.bytes += size_t(written);
        // Checked after writing, so the line that crosses the cap stays whole in the old file. A
        // cap of 0 means no rotation.
        if (s.maxBytes > 0 && s.bytes >= s.maxBytes) Rotate(s);
    }
    // Copy so a listener may remove itself while being called.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(level, line);
}

}  // namespace engine
