#pragma once
// When the game asks for a rating. Thresholds come from the settings, overridden by the remote
// settings; the counter is the store's "RATE_COUNT" (accepted prompts).

#include "engine/services/Services.h"

class Configure;

namespace RatingRules {

// The map wants its star prompt after `levelsPlayed` levels of this run, the last of which was
// `lastLevel`; `shownThisRun` says whether it already opened in this run.
bool MapWantsStarPrompt(const Configure& config, bool shownThisRun, int levelsPlayed, int lastLevel);
// ... and it opens only while the player has accepted fewer prompts than the maximum.
bool MapOpensStarPrompt(const Configure& config, bool shownThisRun, int levelsPlayed, int lastLevel,
                        int rateCount);
// The map's own rating button.
bool MapShowsRateButton(const Configure& config, int openedLevel, int rateCount);
// The board's prompt after a won level (levels 50, 100, 150 ...).
bool AskAfterWin(const Configure& config, int level, int rateCount);

}  // namespace RatingRules

// engine::Rating for the play field, reading the store's counter.
class FeedbackRating final : public engine::RatingService {
public:
    bool ShouldAskAtLevel(int level) const override;
    void RateFromWinMenu() override;
};
