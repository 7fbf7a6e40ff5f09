/*
 * Gives the preference tests a directory that vanishes with its scope, a recorder for log lines,
 * and whole-file reading and writing. Both classes do their work in constructor and destructor, so
 * a test gets setup and cleanup from declaring a local or a fixture member. While a recorder
 * lives, log output to stderr is off and the lines are kept for searching by level and text.
 */
#pragma once
// A scratch directory per test and a capture of log lines.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace prefs_test {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string afterwards holds the real directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "sweetfall-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

class LogCapture {
public:
    LogCapture() {
        engine::Debug::SetStderr(false);
        // The listener captures this, so it must be removed before the object goes away. The line
        // arrives as a view and is copied to outlast the call.
        m_id = engine::Debug::AddListener([this](engine::Debug::Level level, std::string_view line) {
            m_lines.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() {
        engine::Debug::RemoveListener(m_id);
        engine::Debug::SetStderr(true);
    }
    bool Has(engine::Debug::Level level, const std::string& fragment) const {
        for (const auto& l : m_lines)
            if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    bool HasAny(engine::Debug::Level level) const {
        for (const auto& l : m_lines)
            if (l.level == level) return true;
        return false;
    }
    std::string All() const {
        std::string out;
        for (const auto& l : m_lines) out += l.text + "\n";
        return out;
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : m_lines) out.push_back(l.text);
        return out;
    }

private:
    struct Line {
        engine::Debug::Level level;
        std::string text;
    };
    int m_id = 0;
    std::vector<Line> m_lines;
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace prefs_test
