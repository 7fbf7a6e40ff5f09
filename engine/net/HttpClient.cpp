/*
 * Runs HTTP requests over one libcurl multi handle, advanced only when the owner polls. Get, Post
 * and PostForm fill a Transfer and pass it to Start, which sets up a curl easy handle and queues
 * the transfer in m_transfers. Poll drives that queue, moves each finished result into the
 * HttpRequest shared with the caller, then runs the callbacks. The Transfer owns the buffers curl
 * points into, so it has to live until its handle has left the multi handle.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/Debug.h"

namespace engine {

// Held by unique_ptr, so its address stays fixed while ownership moves from Start to m_transfers
// to Poll; curl keeps raw pointers to it and to its fields.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;  // must outlive the transfer: curl reads it in place
    std::string body;
    std::shared_ptr<HttpRequest> request;
    Callback done;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // Either pointer may still be null after a failed start. A handle that was queued must be off
    // the multi handle before this runs.
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    // Called by curl with each piece of the answer. With a limit of 100 and 90 bytes held, a piece
    // of 10 is kept; one of 11 sets tooLarge, and returning 0 instead of 11 makes curl end the
    // transfer with a write error.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }
};

namespace {
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

// libcurl is opened with the first request, not here: most runs make none.
HttpClient::HttpClient(Options options) : m_options(options) {}

// Order matters: the handles leave the multi handle, the transfers then free them, and the multi
// handle goes last.
HttpClient::~HttpClient() {
    auto* multi = static_cast<CURLM*>(m_multi);
    for (auto& t : m_transfers) curl_multi_remove_handle(multi, t->easy);
    m_transfers.clear();
    if (multi) curl_multi_cleanup(multi);
}

// A failed start is reported before this returns: the request comes back done, with an error, and
// its callback has already run without waiting for Poll.
std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& url, std::unique_ptr<Transfer> t) {
    auto request = std::make_shared<HttpRequest>();
    request->m_url = url;
    t->request = request;
    t->maxBytes = m_options.maxAnswerBytes;
    if (!m_multi) {
        GlobalInit();
        m_multi = curl_multi_init();
    }
    CURL* easy = curl_easy_init();
    t->easy = easy;
    if (!easy || !m_multi) {
        request->m_done = true;
        request->m_response.error = "the HTTP layer could not start";
        Debug::LogWarning("Http: " + request->m_response.error);
        if (t->done) t->done(request->m_response);
        return request;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, m_options.timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_options.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Sweetfall");
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    // Post supplies a header list, so an empty body still goes out as a POST; Get supplies neither
    // and stays a GET.
    if (!t->postBody.empty() || t->headers) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.c_str());
        // With the size given, curl doesn't stop at a zero byte inside the body.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->postBody.size()));
    }
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    m_transfers.push_back(std::move(t));
    return request;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, Callback done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    return Start(url, std::move(t));
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body,
                                              const std::string& contentType, Callback done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->postBody = std::move(body);
    t->headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    return Start(url, std::move(t));
}

// Fields a="1 2" and b="x&y" become a=1%202&b=x%26y, so an & inside a value can't start a new
// field.
std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& url, const Fields& fields,
                                                  Callback done) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += Escape(name) + "=" + Escape(value);
    }
    return Post(url, std::move(body), "application/x-www-form-urlencoded", std::move(done));
}

void HttpClient::Poll() {
    auto* multi = static_cast<CURLM*>(m_multi);
    if (!multi || m_transfers.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    // Finished transfers are taken out first: a callback may start the next request.
    std::vector<std::unique_ptr<Transfer>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now, because msg is no longer valid once the handle is removed below.
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it =
            std::find_if(m_transfers.begin(), m_transfers.end(), [easy](auto& t) { return t->easy == easy; });
        if (it == m_transfers.end()) continue;
        std::unique_ptr<Transfer> t = std::move(*it);
        m_transfers.erase(it);
        curl_multi_remove_handle(multi, easy);
        HttpResponse& r = t->request->m_response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        // Going over the limit reaches here as a general write error, so tooLarge is checked first
        // to name the real cause. The status may be set even so, which is why ok() also looks at
        // error.
        if (code != CURLE_OK) {
            r.error = t->tooLarge ? std::string("answer larger than the limit")
                                  : (t->errorText[0] ? std::string(t->errorText) : curl_easy_strerror(code));
            r.body.clear();
        } else {
            r.body = std::move(t->body);
        }
        t->request->m_done = true;
        finished.push_back(std::move(t));
    }
    for (auto& t : finished)
        if (t->done) t->done(t->request->m_response);
}

void HttpClient::Wait(int milliseconds) {
    auto* multi = static_cast<CURLM*>(m_multi);
    if (multi && !m_transfers.empty()) curl_multi_poll(multi, nullptr, 0, milliseconds, nullptr);
    Poll();
}

std::size_t HttpClient::Pending() const {
    return m_transfers.size();
}

std::string HttpClient::Escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so the shift gives an index from 0 to 15 for high bytes too: 0xE9 is written %E9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace engine
