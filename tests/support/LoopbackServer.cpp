/*
 * A small HTTP server on the loopback interface that gives tests prepared answers and records what
 * was asked. One thread accepts connections and handles them one after the other, so a held
 * request also delays those behind it. The test's thread sets answers, reads the requests and
 * holds or releases replies; a mutex guards this shared state, and a condition variable wakes the
 * waiting reply.
 */
#include "tests/support/LoopbackServer.h"

#include <cctype>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

LoopbackServer::LoopbackServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so servers in
    // parallel tests do not collide.
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because Serve() uses the listening socket at once.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    // The flag is set before Hold(false) wakes a held reply. The socket is closed only after the
    // join, since the thread polls it until then.
    m_stop = true;
    Hold(false);
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::Answer(const std::string& path, struct Answer answer) {
    std::lock_guard lock(m_mutex);
    m_answers[path] = std::move(answer);
}

void LoopbackServer::Hold(bool held) {
    {
        std::lock_guard lock(m_mutex);
        m_held = held;
    }
    m_released.notify_all();
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::Serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 20 ms timeout lets the loop notice m_stop when no one connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        HandleOne(fd);
        ::close(fd);
    }
}

void LoopbackServer::HandleOne(int fd) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    // Bounded: a client that stops sending is dropped after about two seconds of silence.
    for (int idle = 0; idle < 100 && !m_stop;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            ++idle;
            continue;
        }
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string lower = data.substr(0, headerEnd);
                // Header names are case-insensitive, so the search runs on a lower-case copy.
                for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                size_t cl = lower.find("content-length:");
                // 15 is the length of "content-length:". stoul skips the space after it and stops
                // at the line end. Without this header the body counts as empty.
                if (cl != std::string::npos) wanted = std::stoul(lower.substr(cl + 15));
            }
        }
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted) break;
    }
    if (headerEnd == std::string::npos) return;
    Request req;
    const std::string line = data.substr(0, data.find("\r\n"));
    // "GET /a?x=1 HTTP/1.1" has spaces at 3 and 10, which gives the method "GET" and the path
    // "/a?x=1".
    const size_t sp1 = line.find(' '), sp2 = line.find(' ', sp1 + 1);
    req.method = line.substr(0, sp1);
    req.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
    req.body = data.substr(headerEnd + 4, wanted);
    // The word struct is needed because the member function Answer hides the type's name. An
    // unprepared path gets this 404.
    struct Answer answer {
        404, "not found", "text/plain"
    };
    {
        std::unique_lock lock(m_mutex);
        // Recorded before the wait, so a test can see a request whose reply is still held.
        m_requests.push_back(req);
        // Waiting releases the mutex, so Answer() and Requests() keep working. The answer is
        // looked up afterwards, so one set during the hold still counts.
        m_released.wait(lock, [this] { return !m_held || m_stop; });
        // Answers are matched without the query, while the recorded path keeps it.
        std::string path = req.path.substr(0, req.path.find('?'));
        if (auto it = m_answers.find(path); it != m_answers.end()) answer = it->second;
    }
    std::string out = "HTTP/1.1 " + std::to_string(answer.status) +
                      " X\r\nContent-Type: " + answer.contentType +
                      "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + answer.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
}

}  // namespace testing_support
