/*
 * Runs each test against its own server process and gives the test calls that send requests and
 * hand back the answers. SetUp makes a temporary data directory, empties the PostgreSQL schema if
 * one is configured, and then calls Start, which creates the process and an HTTP client bound to
 * its host and port. The helpers for players, scores and friends build form fields or signed URLs;
 * requests go out through Post or Get and come back as an Answer. TearDown drops the client first,
 * stops the server and removes the directory.
 */
#pragma once
// A fresh sweetfall-server per test (own data directory, or an emptied PostgreSQL schema when
// SWEETFALL_TEST_PG is set) and a small client speaking its protocol with httplib.

#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "server/Crypto.h"
#include "server/ServerProcess.h"

namespace server_test {

using Fields = std::vector<std::pair<std::string, std::string>>;
using nlohmann::json;

inline const std::string kKeycode = server::Base64NoPadding("org.sweetfall.game");
// Start passes this string to the server and the query helpers hash with it by default, so both
// sides must keep using the same value or signed requests stop matching.
inline const std::string kScoreSecret = "test-score-secret";

// An unset variable and an empty one both give an empty string, which SetUp takes to mean that
// there is no schema to reset.
inline std::string PostgresUrl() {
    const char* url = std::getenv("SWEETFALL_TEST_PG");
    return url ? url : "";
}

// Joins the encoded pairs in their given order, so level 4 and score 999 become level=4&score=999.
// A repeated name is sent twice, not merged.
inline std::string FormBody(const Fields& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body += '&';
        body += httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
    }
    return body;
}

struct Answer {
    int status = 0;
    std::string body;
    // With exceptions turned off, a body that is no JSON gives a discarded value. It can still be
    // dumped, but reading a key from it throws.
    json Json() const { return json::parse(body, nullptr, false); }
};

struct Registered {
    int id = 0;
    std::string secret;
    json record;
};

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/sweetfall-server-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dataDir = dir;
        const std::string pg = PostgresUrl();
        // This destroys whatever the public schema holds, so the URL must name a throwaway
        // database, and two test runs must not share it at once.
        if (!pg.empty()) {  // every test starts from an empty schema
            pqxx::connection c(pg);
            pqxx::work w(c);
            w.exec("DROP SCHEMA IF EXISTS public CASCADE");
            w.exec("CREATE SCHEMA public");
            w.commit();
        }
        Start();
    }

public:
    void TearDown() override {
        m_client.reset();
        // A test that called Stop itself, or a SetUp that ended early, leaves no server here.
        if (m_server) {
            EXPECT_EQ(m_server->Stop(), 0) << "the server did not stop cleanly on SIGTERM";
        }
        m_server.reset();
        std::filesystem::remove_all(m_dataDir);
    }

    // Uses the existing data directory and does not reset the schema, so a test can call Stop and
    // then Start to run a new process on the same storage.
    void Start() {
        m_server = std::make_unique<server::ServerProcess>(
            server::ServerProcess::Options{m_dataDir, PostgresUrl(), kScoreSecret, {}, 20});
        m_client = std::make_unique<httplib::Client>(m_server->host(), m_server->port());
        m_client->set_read_timeout(10, 0);
    }
    int Stop() {
        m_client.reset();
        const int status = m_server->Stop();
        m_server.reset();
        return status;
    }

    Answer Post(const std::string& path, const Fields& fields) {
        auto r = m_client->Post(path.c_str(), FormBody(fields), "application/x-www-form-urlencoded");
        // No HTTP answer arrived. Status -1 matches no real status, and the error text in the body
        // shows up in the failure message.
        if (!r) return {-1, httplib::to_string(r.error())};
        return {r->status, r->body};
    }
    Answer Get(const std::string& pathAndQuery) {
        auto r = m_client->Get(pathAndQuery.c_str());
        if (!r) return {-1, httplib::to_string(r.error())};
        return {r->status, r->body};
    }
    Answer Game(const std::string& script, Fields fields) {
        return Post("/TumbleTileQuest/" + script, fields);
    }

    Registered Register(const std::string& country = "rd") {
        const Answer a = Game("CreateUser.php", {{"keycode", kKeycode}, {"country_code", country}});
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(a.status, 200) << a.body;
        Registered r;
        r.record = a.Json();
        r.id = r.record.value("index_id", 0);
        r.secret = r.record.value("player_secret", "");
        return r;
    }
    Answer Push(const Registered& p, int level, int score, int star, int coin, int highest) {
        return Game("PushLevelComplete.php", {{"keycode", kKeycode},
                                              {"index_id", std::to_string(p.id)},
                                              {"level", std::to_string(level)},
                                              {"score", std::to_string(score)},
                                              {"star", std::to_string(star)},
                                              {"coin", std::to_string(coin)},
                                              {"highest_level", std::to_string(highest)},
                                              {"player_secret", p.secret}});
    }
    json Info(const Registered& p) {
        return Game("GetUserInforFromServer.php", {{"keycode", kKeycode}, {"index_id", std::to_string(p.id)}})
            .Json();
    }
    json Top(const std::string& script, const Registered& p, Fields extra = {}) {
        Fields f{{"keycode", kKeycode}, {"index_id", std::to_string(p.id)}};
        f.insert(f.end(), extra.begin(), extra.end());
        return Game(script, f).Json();
    }
    Answer RequestFriend(const Registered& from, int to) {
        return Game("SendRequestFriendByID.php", {{"keycode", kKeycode},
                                                  {"index_id", std::to_string(from.id)},
                                                  {"friend_index_id", std::to_string(to)},
                                                  {"player_secret", from.secret}});
    }
    Answer AcceptFriend(const Registered& me, int from) {
        return Game("SendAcceptFriendFromID.php", {{"keycode", kKeycode},
                                                   {"index_id", std::to_string(me.id)},
                                                   {"friend_index_id", std::to_string(from)},
                                                   {"player_secret", me.secret}});
    }
    // The hash covers the raw id, level, score and secret joined without separators, so id 1234,
    // level 7 and score 5600 hash as 123475600 plus the secret. The id is encoded only in the URL,
    // and the stars stay outside the hash.
    static std::string ScoreQuery(const std::string& fbId, const std::string& level, const std::string& score,
                                  const std::string& star, const std::string& secret = kScoreSecret) {
        return "/orchard_pop_trail/score/addscore.php?fb_id=" + httplib::detail::encode_query_param(fbId) +
               "&level=" + level + "&score=" + score + "&star=" + star +
               "&hash=" + server::Md5Hex(fbId + level + score + secret);
    }
    static std::string ReadScoresQuery(const std::string& fbIds, const std::string& level,
                                       const std::string& secret = kScoreSecret) {
        return "/orchard_pop_trail/score/getscore.php?fb_ids=" + httplib::detail::encode_query_param(fbIds) +
               "&level=" + level + "&hash=" + server::Md5Hex(level + secret);
    }

    // Keeps the order of the list, so tests can compare rankings directly. An entry without
    // index_id counts as 0.
    static std::vector<int> Ids(const json& list) {
        std::vector<int> ids;
        for (const auto& e : list) ids.push_back(e.value("index_id", 0));
        return ids;
    }

    std::filesystem::path m_dataDir;
    std::unique_ptr<server::ServerProcess> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

}  // namespace server_test
