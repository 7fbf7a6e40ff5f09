#pragma once
// One place for diagnostic lines. Logging never changes game state.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Debug {
public:
    enum class Level { Info, Warning, Error };
    using Listener = std::function<void(Level, std::string_view)>;

    static void Log(std::string_view line);
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);

    // Where lines go besides listeners. stderr is on by default; tests turn it off to stay quiet.
    static void SetStderr(bool on);
    // The least level that reaches stderr (Info: every line). The program keeps the terminal
    // for warnings and errors unless asked to be verbose; the log file still gets every line.
    static void SetStderrLevel(Level least);
    // Every line is appended to `path` (empty closes it). With a cap, a file that grows past
    // `maxBytes` moves to `path` + ".1" (replacing the one before) and a new one begins.
    static void SetLogFile(const std::string& path, size_t maxBytes = 0);

    // Listeners see every line (tests capture log lines with them). Returns an id for removal.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

private:
    static void Write(Level level, std::string_view line);
};

}  // namespace engine
