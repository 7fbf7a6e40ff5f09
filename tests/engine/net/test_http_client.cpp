// The HTTP client against a real server on loopback: answers arrive through Poll, errors are
// reported rather than thrown, and a slow server never holds up the caller.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/net/HttpClient.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;
using testing_support::LoopbackServer;

namespace {
// Bounded: at most about five seconds of real waiting on the sockets.
bool RunUntilDone(HttpClient& http, const std::shared_ptr<HttpRequest>& req) {
    // The done check runs before each Wait, so a request that has already finished costs no
    // waiting. The loop also ends when the 500 rounds run out, so the return value is read from
    // the request again to tell an answer from a timeout.
    for (int i = 0; i < 500 && !req->done(); ++i) http.Wait(10);
    return req->done();
}
}  // namespace

TEST(HttpClient, GetDeliversTheAnswerInsidePoll) {
    LoopbackServer server;
    server.Answer("/config", {200, R"({"a":1})"});
    HttpClient http;
    int calls = 0;
    HttpResponse seen;
    // The answer is registered for /config while the request adds ?x=1, so the test also relies on
    // the server matching the path without its query.
    auto req = http.Get(server.Url("/config?x=1"), [&](const HttpResponse& r) {
        ++calls;
        seen = r;
    });
    EXPECT_EQ(calls, 0);  // nothing runs before the first poll
    ASSERT_TRUE(RunUntilDone(http, req));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen.ok());
    EXPECT_EQ(seen.body, R"({"a":1})");
    EXPECT_EQ(http.Pending(), 0u);
}

TEST(HttpClient, FailuresAreAnswersNotOk) {
    LoopbackServer server;
    server.Answer("/boom", {500, "broken", "text/plain"});
    HttpClient http;
    auto missing = http.Get(server.Url("/nothing"));
    auto broken = http.Get(server.Url("/boom"));
    // This expects nothing to listen on port 1, so the connection fails and there is an error text
    // to check instead of an HTTP status.
    auto refused = http.Get("http://127.0.0.1:1/closed");
    // A file URL must end in an error with an empty body; otherwise a request could read local
    // files.
    auto scheme = http.Get("file:///etc/passwd");
    // All four requests are started before the first wait, so they are pending together. The list
    // holds addresses, which avoids copying the shared pointers.
    for (auto* r : {&missing, &broken, &refused, &scheme}) ASSERT_TRUE(RunUntilDone(http, *r)) << (*r)->url();
    EXPECT_EQ(missing->response().status, 404);
    EXPECT_FALSE(missing->response().ok());
    EXPECT_EQ(broken->response().status, 500);
    EXPECT_FALSE(broken->response().ok());
    EXPECT_FALSE(refused->response().error.empty());
    EXPECT_FALSE(scheme->response().error.empty());
    EXPECT_TRUE(scheme->response().body.empty());
}

TEST(HttpClient, PollReturnsWhileASlowServerHoldsItsAnswer) {
    LoopbackServer server;
    server.Answer("/slow", {200, "late"});
    server.Hold(true);
    HttpClient http;
    auto req = http.Get(server.Url("/slow"));
    // Wait until the server has seen the request. Without this the polls below could find it
    // unfinished merely because it had not been sent yet.
    for (int i = 0; i < 200 && server.Requests().empty(); ++i) http.Wait(10);
    ASSERT_EQ(server.Requests().size(), 1u);
    for (int i = 0; i < 10; ++i) http.Poll();
    EXPECT_FALSE(req->done());
    server.Hold(false);
    ASSERT_TRUE(RunUntilDone(http, req));
    EXPECT_EQ(req->response().body, "late");
}

TEST(HttpClient, PostSendsTheBodyAndFormsAreEscaped) {
    LoopbackServer server;
    server.Answer("/up", {200, "ok"});
    HttpClient http;
    auto raw = http.Post(server.Url("/up"), "line1\nline2\n", "application/x-ndjson");
    // The first post finishes before the second starts, which fixes the order of reqs[0] and
    // reqs[1] below.
    ASSERT_TRUE(RunUntilDone(http, raw));
    auto form = http.PostForm(server.Url("/up"), {{"name", "a b&c=d"}, {"x", "é+"}});
    ASSERT_TRUE(RunUntilDone(http, form));
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].body, "line1\nline2\n");
    // Escaping & and = keeps the value "a b&c=d" from splitting into further pairs. A space
    // becomes %20, é becomes its two UTF-8 bytes C3 A9, and a literal plus becomes %2B.
    EXPECT_EQ(reqs[1].body, "name=a%20b%26c%3Dd&x=%C3%A9%2B");
}

TEST(HttpClient, AnAnswerOverTheLimitIsRefused) {
    LoopbackServer server;
    server.Answer("/big", {200, std::string(5000, 'x')});
    HttpClient::Options options;
    options.maxAnswerBytes = 1000;
    HttpClient http(options);
    auto req = http.Get(server.Url("/big"));
    ASSERT_TRUE(RunUntilDone(http, req));
    EXPECT_FALSE(req->response().ok());
    // The 5000 byte answer exceeds the limit of 1000 and is dropped whole: the body is empty, not
    // cut to its first 1000 bytes.
    EXPECT_TRUE(req->response().body.empty());
}

TEST(HttpClient, DroppingTheClientCancelsWithoutCallbacks) {
    LoopbackServer server;
    server.Hold(true);
    bool called = false;
    {
        // The inner scope destroys the client while its request is still held by the server. The
        // flag lives outside, so the callback's reference would stay valid even if it ran during
        // destruction.
        HttpClient http;
        http.Get(server.Url("/x"), [&](const HttpResponse&) { called = true; });
        for (int i = 0; i < 200 && server.Requests().empty(); ++i) http.Wait(10);
    }
    server.Hold(false);
    EXPECT_FALSE(called);
}

namespace {
bool CurlLoaded() {
    // Linux lists the files mapped into the process here. If the list cannot be opened, the loop
    // does not run and the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcurl") != std::string::npos) return true;
    return false;
}
}  // namespace

// The network library (and the TLS stack it brings) is loaded by the first request, not by
// making a client: the game makes one at every start, and most runs never send anything.
TEST(HttpClient, AClientLoadsTheNetworkLibraryOnlyWithItsFirstRequest) {
    if (CurlLoaded()) GTEST_SKIP() << "an earlier test in this process loaded it";
    HttpClient idle;
    idle.Poll();
    idle.Wait(1);
    EXPECT_FALSE(CurlLoaded());
    LoopbackServer web;
    web.Answer("/a", {200, "yes"});
    HttpClient client;
    auto request = client.Get(web.Url("/a"));
    // Checked straight after Get and before any Wait, so the loading has to happen inside Get
    // itself.
    EXPECT_TRUE(CurlLoaded());
    ASSERT_TRUE(RunUntilDone(client, request));
    EXPECT_EQ(request->response().body, "yes");
}
