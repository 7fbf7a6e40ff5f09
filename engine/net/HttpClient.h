#pragma once
// HTTP requests that never hold up a frame: requests are started at once and advanced by
// Poll(), which the owner calls once a frame on the game thread; a finished request's callback
// runs inside Poll, so answers are applied on the game thread.
//
//   auto req = http.Get(url, [](const HttpResponse& r) { if (r.ok()) Apply(r.body); });
//   ... every frame: http.Poll();
//
// Only http and https are spoken (no file:, no redirects to other schemes), answers are
// capped in size, and every request has a time limit, so a broken server costs nothing but a
// log line. A client dropped with requests in flight cancels them without callbacks.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
    long status = 0;    // the HTTP status (0: no answer)
    std::string body;   // the answer text
    std::string error;  // transport error text; empty when an answer came

    // A complete answer with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

class HttpRequest {
public:
    bool done() const { return m_done; }
    const HttpResponse& response() const { return m_response; }
    const std::string& url() const { return m_url; }

private:
    friend class HttpClient;
    std::string m_url;
    bool m_done = false;
    HttpResponse m_response;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Options {
        long timeoutSeconds = 20;
        long connectTimeoutSeconds = 8;
        std::size_t maxAnswerBytes = 4u << 20;
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url, Callback done = {});
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                      const std::string& contentType, Callback done = {});
    // application/x-www-form-urlencoded, each name and value escaped.
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const Fields& fields, Callback done = {});

    // Advances every request without waiting; runs the callbacks of those that finished.
    void Poll();
    // Waits up to `milliseconds` for socket activity, then polls. For tools and tests that have
    // no frame loop; the game never calls it.
    void Wait(int milliseconds);
    std::size_t Pending() const;

    // Standard query escaping (RFC 3986 unreserved characters kept, everything else %XX).
    static std::string Escape(std::string_view text);

private:
    struct Transfer;
    std::shared_ptr<HttpRequest> Start(const std::string& url, std::unique_ptr<Transfer> transfer);

    Options m_options;
    void* m_multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace engine
