#pragma once
// The per-level score server's client: post a result, read the player's own result of a level
// and reconcile it with the local best, read several players' scores of a level. Every request
// is a GET signed with an MD5 hash over its values and the shared secret (a setting that is
// never logged). Each operation is a routine its caller starts on this object.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

class WWWServer : public engine::Behaviour {
public:
    static inline WWWServer* instance = nullptr;
    static constexpr const char* kAddScorePath = "/orchard_pop_trail/score/addscore.php?";
    static constexpr const char* kGetScorePath = "/orchard_pop_trail/score/getscore.php?";

    std::string secretKey, addScoreURL, highscoreURL;
    int32_t myScore = 0;
    int32_t myStar = 0;
    std::vector<std::pair<uint64_t, uint64_t>> friendScores;  // (user id, score); only grows

    engine::Routine PostScoreStar(std::string fbID, int32_t level, int32_t score, int32_t star);
    engine::Routine GetMyScoreStar(std::string fbID, int32_t level);
    engine::Routine GetFriendScoresStars(std::vector<std::string> fbIDs, int32_t level);

    // MD5 of the UTF-8 bytes, 32 lower-case hex digits.
    static std::string Md5Sum(std::string_view strToEncrypt);
    // The request addresses, for the routines and their tests.
    std::string PostScoreUrl(const std::string& fbID, int32_t level, int32_t score, int32_t star) const;
    std::string MyScoreUrl(const std::string& fbID, int32_t level) const;
    std::string FriendScoresUrl(const std::vector<std::string>& fbIDs, int32_t level) const;
    // Reads the settings into the addresses and the secret.
    void Configured();
    bool IsConfigured() const { return !addScoreURL.empty(); }

protected:
    void Awake() override;
    void OnDestroy() override;
};
