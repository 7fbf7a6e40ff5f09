// libFuzzer target: arbitrary bytes as a game-server or score-server answer. The readers must
// never crash, leak or hit undefined behaviour, and whatever they accept must keep the shapes
// the game relies on (every level has an own score, at most ten recommendations, a written
// record reads back the same).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "game/online/PlayerInfor.h"
#include "game/online/ScoreAnswers.h"

namespace {

void CheckFriends(const std::vector<PlayerInfor>& friends) {
    for (const PlayerInfor& f : friends) {
        const size_t expected = size_t(std::clamp(f.iLevel, 0, PlayerRecords::kOwnScoreEntries - 1)) + 1;
        if (f.arrLevelScore.size() != expected) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetStderr(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ScoreAnswers::ReadFriends(text);
    if (auto own = ScoreAnswers::ReadOwn(text); own && (own->star < 0 || own->star > 3 || own->score < 0))
        __builtin_trap();

    auto doc = PlayerRecords::ParseAnswer(text, "fuzz");
    if (!doc) return 0;
    if (auto all = PlayerRecords::ReadAll(*doc)) {
        if (all->recommend.size() > PlayerRecords::kMaxRecommended) __builtin_trap();
        if (!all->friends.empty() && !all->random5.empty()) __builtin_trap();
        CheckFriends(all->friends);
        CheckFriends(all->random5);
    }
    PlayerRecords::ReadRanking(*doc, "_Week");
    PlayerRecords::ReadRanking(*doc, "_AllTime");
    if (auto reload = PlayerRecords::ReadReload(*doc); reload && reload->recommend.size() > 10)
        __builtin_trap();
    PlayerRecords::ReadText(*doc, "result");
    PlayerRecords::ReadText(*doc, "countryCode");
    if (auto own = PlayerRecords::ReadEntry(*doc, PlayerRecords::EntryKind::Own)) {
        if (own->arrLevelScore.size() != size_t(PlayerRecords::kOwnScoreEntries)) __builtin_trap();
        // The local copy of an accepted record reads back as the same record.
        auto again = PlayerRecords::ParseAnswer(PlayerRecords::OwnRecordJson(*own), "fuzz copy");
        if (!again) __builtin_trap();
        auto back = PlayerRecords::ReadEntry(*again, PlayerRecords::EntryKind::Own);
        if (!back || back->iIndex_Id != own->iIndex_Id || back->strName != own->strName ||
            back->strCountry_Code != own->strCountry_Code || back->iLevel != own->iLevel ||
            back->arrLevelScore != own->arrLevelScore || back->strPlayerSecret != own->strPlayerSecret)
            __builtin_trap();
    }
    return 0;
}
