#pragma once
// Runs the built sweetfall-server as a child process on a free loopback port, for the tests
// and the benchmark: starts it, reads its "listening on HOST:PORT" line within a bounded
// time, and stops it with SIGTERM (SIGKILL only if it does not end in time).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace server {

class ServerProcess {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::string database;     // empty: SQLite in dataDir
        std::string scoreSecret;  // empty: the server's default
        std::vector<std::string> extraArgs;
        double startSeconds = 20;
    };

    explicit ServerProcess(Options options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    pid_t pid() const { return m_pid; }
    int port() const { return m_port; }
    const std::string& host() const { return m_host; }
    // Sends SIGTERM and waits; the exit status (0 = stopped cleanly), or -1 when it had to be killed.
    int Stop(double seconds = 20);

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_port = 0;
    std::string m_host;
};

}  // namespace server
