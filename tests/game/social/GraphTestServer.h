#pragma once
// A small Graph-compatible server on loopback for the social login's tests: the device login
// ("/device/login", "/device/login_status"), the own profile ("/me") and users' pictures
// ("/<id>/picture"). The test sets how the login goes; the server keeps what it was asked.

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class GraphTestServer {
public:
    // How "/device/login_status" answers once the pending polls are used up.
    enum class Outcome { Grant, Expire, Deny };

    std::string deviceAnswer = R"({"code":"DEVCODE42","user_code":"QX7-PLM","verification_uri":
        "https://social.example/device","expires_in":60,"interval":2})";
    int pendingPolls = 2;
    Outcome outcome = Outcome::Grant;
    std::string token = "tok-secret-9f2";
    std::string profile = R"({"id":"1234567","first_name":"Ada","picture":{"data":{"url":"x"}}})";
    std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'p');
    std::string pictureType = "image/png";

    GraphTestServer() {
        m_server.set_keep_alive_max_count(1);  // one request per connection: stop() never waits on one
        m_server.Post("/device/login", [this](const httplib::Request& req, httplib::Response& res) {
            Note(req);
            std::lock_guard lock(m_mutex);
            res.set_content(deviceAnswer, "application/json");
        });
        m_server.Post("/device/login_status", [this](const httplib::Request& req, httplib::Response& res) {
            Note(req);
            std::lock_guard lock(m_mutex);
            ++m_polls;
            if (req.get_param_value("code") != "DEVCODE42") return Error(res, 1349152);
            if (m_polls <= pendingPolls) return Error(res, 1349174);
            switch (outcome) {
                case Outcome::Grant:
                    res.set_content(R"({"access_token":")" + token + R"(","expires_in":5183944})",
                                    "application/json");
                    return;
                case Outcome::Expire:
                    return Error(res, 1349152);
                case Outcome::Deny:
                    return Error(res, 1349999);
            }
        });
        m_server.Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
            Note(req);
            std::lock_guard lock(m_mutex);
            if (req.get_param_value("access_token") != token) {
                res.status = 401;
                res.set_content(R"({"error":{"message":"bad token"}})", "application/json");
                return;
            }
            res.set_content(profile, "application/json");
        });
        m_server.Get(R"(/(\d+)/picture)", [this](const httplib::Request& req, httplib::Response& res) {
            Note(req);
            std::lock_guard lock(m_mutex);
            res.set_content(picture, pictureType);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // Bound means listening: requests wait in the backlog until the thread serves them.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() is lost on a server that is not yet running, so the destructor could wait forever.
        while (!m_server.is_running()) std::this_thread::yield();
    }
    ~GraphTestServer() {
        m_server.stop();
        m_thread.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Polls() const {
        std::lock_guard lock(m_mutex);
        return m_polls;
    }
    // Each request as "METHOD path?query" followed by its form body, if any.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Note(const httplib::Request& req) {
        std::lock_guard lock(m_mutex);
        std::string line = req.method + " " + req.path;
        if (!req.params.empty() && req.method == "GET") {
            line += "?";
            for (const auto& [k, v] : req.params) line += k + "=" + v + "&";
            line.pop_back();
        }
        if (!req.body.empty()) line += " " + req.body;
        m_requests.push_back(line);
    }
    static void Error(httplib::Response& res, int subcode) {
        res.status = 400;
        res.set_content(R"({"error":{"message":"device login","code":31,"error_subcode":)" +
                            std::to_string(subcode) + "}}",
                        "application/json");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    int m_polls = 0;
    std::vector<std::string> m_requests;
};
