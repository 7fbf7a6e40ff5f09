/*
 * Spawns the server with its standard output tied to a pipe, then reads that pipe until a whole
 * line has come or the start time is up. The constructor either leaves a running child with host
 * and port filled in, or throws with nothing left behind. The process id and the pipe's read end
 * are the state that Stop later uses up, and the destructor goes through Stop too.
 */
#include "server/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace server {

ServerProcess::ServerProcess(Options options) {
    std::vector<std::string> args = {
        SWEETFALL_SERVER_BIN, "--data-dir", options.dataDir.string(), "--port", "0", "--bind", "127.0.0.1"};
    if (!options.database.empty()) args.insert(args.end(), {"--database", options.database});
    if (!options.scoreSecret.empty()) args.insert(args.end(), {"--score-secret", options.scoreSecret});
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    // These pointers reach into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a child that dies early shows up as end of
    // file instead of a wait for the deadline.
    close(pipeFds[1]);
    m_out = pipeFds[0];
    if (rc != 0) {
        close(m_out);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }

    // The first line, within the time allowed.
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options.startSeconds);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    const std::string prefix = "listening on ";
    const size_t colon = line.rfind(':');
    if (line.rfind(prefix, 0) != 0 || colon == std::string::npos) {
        // A throwing constructor never runs the destructor, so the child has to be stopped here.
        Stop(5);
        throw std::runtime_error("sweetfall-server did not report its port (got \"" + line + "\")");
    }
    m_host = line.substr(prefix.size(), colon - prefix.size());
    m_port = std::stoi(line.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    Stop();
}

int ServerProcess::Stop(double seconds) {
    // Also keeps kill from getting -1, which would signal every process this user may signal.
    if (m_pid <= 0) return 0;
    kill(m_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int result = -1;
    for (;;) {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // A death by signal is told apart as 128 plus its number: SIGTERM, 15, gives 143.
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Makes a later Stop, such as the destructor's, return at once.
    m_pid = -1;
    if (m_out >= 0) close(m_out);
    m_out = -1;
    return result;
}

}  // namespace server
