#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that talks to servers: it listens on
// a free port on its own thread, answers each path with what the test set, and keeps every
// request it got. One connection at a time, closed after each answer.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    struct Request {
        std::string method, path, body;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    void Answer(const std::string& path, struct Answer answer);
    // While held, requests are read but not answered (a slow server).
    void Hold(bool held);
    std::vector<Request> Requests() const;

private:
    void Serve();
    void HandleOne(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    std::map<std::string, struct Answer> m_answers;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

}  // namespace testing_support
