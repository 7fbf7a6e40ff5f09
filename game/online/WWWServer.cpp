/*
 * Builds signed score requests, sends them through OnlineTransport and settles the player's own
 * answer against the local results in GameData. Configured, run from Awake, fills the addresses
 * and the secret that the URL builders read, and each routine ends early when the address is empty
 * or there is no transport. A routine then sends one request, waits for it and checks that it is
 * usable before reading the body. Results are left in myScore, myStar and friendScores, so a
 * caller reads them after its routine has ended.
 */
#include "game/online/WWWServer.h"

#include <openssl/evp.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SharedLibrary.h"
#include "engine/net/HttpClient.h"
#include "game/data/GameData.h"
#include "game/online/OnlineTransport.h"
#include "game/online/ScoreAnswers.h"
#include "game/play/Configure.h"

using namespace engine;

namespace {

// Prefers the transport's own error text and falls back to the status, such as "status 404". Both
// go through Redact because callers write the result to the log.
std::string ErrorOf(const OnlineCall& call) {
    const auto& r = call.response();
    return OnlineTransport::Redact(r.error.empty() ? "status " + std::to_string(r.status) : r.error);
}

}  // namespace

void WWWServer::Awake() {
    // A second instance returns before Configured, so its addresses stay empty and its routines
    // send nothing.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    Configured();
}

void WWWServer::OnDestroy() {
    // A duplicate removed by Awake also ends here; the test keeps it from clearing the pointer to
    // the first instance.
    if (instance == this) instance = nullptr;
}

void WWWServer::Configured() {
    const Configure* config = Configure::instance;
    const std::string base = config ? config->strScoreServerURL : std::string();
    secretKey = config ? config->strScoreSecretKey : std::string();
    // With no base address the path is left out too, since IsConfigured only tests whether
    // addScoreURL is empty.
    addScoreURL = base.empty() ? std::string() : base + kAddScorePath;
    highscoreURL = base.empty() ? std::string() : base + kGetScorePath;
}

namespace {

// libcrypto is opened the first time a score is hashed: linked, its loading was part of every
// start, though only a logged-in player's score requests need it.
struct Crypto {
    // decltype takes just the signature from the header, so naming the function here creates no
    // link dependency.
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
};

const Crypto& CryptoLibrary() {
    static const Crypto c = [] {
        // Static so that the library handle outlives this lambda, as the pointers taken from it
        // do. The outcome is kept as well: a failed load is not tried again.
        static const engine::SharedLibrary lib({"libcrypto.so.3", "libcrypto.so"});
        if (!lib.loaded())
            engine::Debug::LogWarning(std::string("Online: libcrypto could not be loaded: ") + dlerror());
        return Crypto{lib.Entry<decltype(&EVP_Digest)>("EVP_Digest"),
                      lib.Entry<decltype(&EVP_md5)>("EVP_md5")};
    }();
    return c;
}

}  // namespace

// Gives an empty string when the library, an entry point or the digest itself fails; a real digest
// has 32 digits even for empty input.
std::string WWWServer::Md5Sum(std::string_view strToEncrypt) {
    const Crypto& crypto = CryptoLibrary();
    if (!crypto.digest || !crypto.md5) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!crypto.digest(strToEncrypt.data(), strToEncrypt.size(), digest, &length, crypto.md5(), nullptr))
        return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first with leading zeros kept: byte 10 becomes "0a".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string WWWServer::PostScoreUrl(const std::string& fbID, int32_t level, int32_t score,
                                    int32_t star) const {
    // Hashes the raw id, while the address carries the escaped one. The parts are joined without
    // separators: id "7", level 12 and score 300 give "712300" followed by the secret.
    const std::string hash = Md5Sum(fbID + std::to_string(level) + std::to_string(score) + secretKey);
    return addScoreURL + "fb_id=" + HttpClient::Escape(fbID) + "&level=" + std::to_string(level) +
           "&score=" + std::to_string(score) + "&star=" + std::to_string(star) + "&hash=" + hash;
}

std::string WWWServer::MyScoreUrl(const std::string& fbID, int32_t level) const {
    return highscoreURL + "fb_ids=" + HttpClient::Escape(fbID) + "&level=" + std::to_string(level) +
           "&hash=" + Md5Sum(std::to_string(level) + secretKey);
}

std::string WWWServer::FriendScoresUrl(const std::vector<std::string>& fbIDs, int32_t level) const {
    std::string ids;
    // The separator goes before each id but the first: "12" and "34" become "12_34".
    for (size_t i = 0; i < fbIDs.size(); ++i) ids += (i ? "_" : "") + HttpClient::Escape(fbIDs[i]);
    return highscoreURL + "fb_ids=" + ids + "&level=" + std::to_string(level) +
           "&hash=" + Md5Sum(std::to_string(level) + secretKey);
}

Routine WWWServer::PostScoreStar(std::string fbID, int32_t level, int32_t score, int32_t star) {
    if (!IsConfigured() || !OnlineTransport::instance) {
        Debug::Log("WWWServer: no score server is configured");
        co_return;
    }
    auto call = OnlineTransport::instance->Get(PostScoreUrl(fbID, level, score, star), false);
    co_await OnlineTransport::Wait(call);
    if (!call->usable()) Debug::Log("There was an error posting the high score: " + ErrorOf(*call));
}

Routine WWWServer::GetMyScoreStar(std::string fbID, int32_t level) {
    if (!IsConfigured() || !OnlineTransport::instance) {
        Debug::Log("WWWServer: no score server is configured");
        co_return;
    }
    auto call = OnlineTransport::instance->Get(MyScoreUrl(fbID, level), false);
    co_await OnlineTransport::Wait(call);
    // Read after the wait, so a result saved while the request was running is counted. Without
    // GameData both values are 0.
    GameData* data = GameData::instance;
    const int32_t localScore = data ? data->GetLevelScore(level) : 0;
    const int32_t localStar = data ? data->GetLevelStar(level) : 0;
    if (!call->usable()) {
        Debug::Log("There was an error getting my high score: " + ErrorOf(*call));
        myScore = localScore;
        co_return;
    }
    const std::string& text = call->response().body;
    // An empty usable answer is taken as no score on the server, so a local best above 0 is
    // posted.
    if (text.empty()) {
        myScore = localScore;
        if (localScore > 0) co_await PostScoreStar(fbID, level, localScore, localStar);
        co_return;
    }
    const auto own = ScoreAnswers::ReadOwn(text);
    if (!own) {
        Debug::LogWarning("WWWServer: own score answer refused (not <id>_<score>_<stars>); nothing changed");
        co_return;
    }
    myScore = own->score;
    myStar = own->star;
    // The higher score wins. Server 500 against local 300 saves 500 with the server's stars;
    // server 300 against local 500 posts the local result and then shows 500; equal scores change
    // nothing.
    if (localScore < myScore) {
        if (data) data->SaveLevelStatistics(level, myScore, myStar);
    } else if (localScore > myScore) {
        co_await PostScoreStar(fbID, level, localScore, localStar);
        myScore = localScore;
    }
}

Routine WWWServer::GetFriendScoresStars(std::vector<std::string> fbIDs, int32_t level) {
    if (!IsConfigured() || !OnlineTransport::instance) {
        Debug::Log("WWWServer: no score server is configured");
        co_return;
    }
    auto call = OnlineTransport::instance->Get(FriendScoresUrl(fbIDs, level), false);
    co_await OnlineTransport::Wait(call);
    if (!call->usable()) {
        Debug::Log("There was an error getting friend high scores: " + ErrorOf(*call));
        co_return;
    }
    const std::string& text = call->response().body;
    if (text.empty()) co_return;
    // Read whole before anything is kept: one bad entry refuses the answer.
    const auto read = ScoreAnswers::ReadFriends(text);
    if (!read) {
        Debug::LogWarning("WWWServer: friend scores answer refused (bad entry); nothing changed");
        co_return;
    }
    // Added behind the entries of earlier calls, which stay in front.
    friendScores.insert(friendScores.end(), read->begin(), read->end());
}
