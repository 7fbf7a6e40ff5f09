/*
 * Picks and creates the directory for the game's files, and holds a lock file in it. The path
 * comes from a stored override or else from the environment, worked out afresh on each
 * DataDirectory call. LockDataDirectory doesn't create the directory, so DataDirectory has to run
 * first; the lock itself is one descriptor for the whole process.
 */
#include "engine/prefs/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::filesystem::path& Override() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path FromEnvironment() {
    namespace fs = std::filesystem;
    // XDG asks to ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "sweetfall";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "sweetfall";
    Debug::LogWarning("DataDirectory: neither XDG_DATA_HOME nor HOME is set; using ./sweetfall-data");
    return fs::path("sweetfall-data");
}

}  // namespace

void SetDataDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    // Absolute now, so a later change of working directory cannot move the saves.
    auto absolute = dir.empty() ? dir : std::filesystem::absolute(dir, ec);
    // When no absolute path can be worked out, the path is kept as given.
    Override() = ec ? dir : absolute;
}

std::filesystem::path DataDirectory() {
    std::filesystem::path dir = Override().empty() ? FromEnvironment() : Override();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        Debug::LogError("DataDirectory: cannot create " + dir.string() + ": " +
                        (ec ? ec.message() : std::string("not a directory")));
    }
    return dir;
}

namespace {
// Stays open for as long as the lock is held; -1 means no lock.
int g_lockFd = -1;
}

// While a lock is held the answer is Acquired whatever dir is, so moving to another directory
// takes UnlockDataDirectory first.
DataDirLock LockDataDirectory(const std::filesystem::path& dir) {
    if (g_lockFd >= 0) return DataDirLock::Acquired;
    const std::string path = (dir / "sweetfall.lock").string();
    // O_CLOEXEC keeps a program started through exec from inheriting the descriptor, and the lock
    // with it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Debug::LogWarning("DataDirectory: cannot make the lock file " + path + ": " + std::strerror(errno));
        return DataDirLock::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied first, since close may change errno.
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) return DataDirLock::HeldByAnother;
        Debug::LogWarning("DataDirectory: cannot lock " + path + ": " + std::strerror(err));
        return DataDirLock::Unavailable;
    }
    g_lockFd = fd;
    return DataDirLock::Acquired;
}

void UnlockDataDirectory() {
    if (g_lockFd < 0) return;
    close(g_lockFd);  // drops the lock
    g_lockFd = -1;
}

}  // namespace engine
