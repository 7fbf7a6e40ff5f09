/*
 * Decides when the game asks for a rating by testing settings, level numbers and the count of
 * accepted prompts passed in as arguments; a service class supplies the live settings and the
 * stored count to the win rule.
 */
#include "game/feedback/RatingRules.h"

#include "game/data/StoreKeys.h"
#include "game/feedback/TheButtonManager.h"
#include "game/play/Configure.h"

namespace RatingRules {

bool MapWantsStarPrompt(const Configure& config, bool shownThisRun, int levelsPlayed, int lastLevel) {
    if (!config.bMapScene_Show_MenuRate) return false;
    if (config.iMapScene_Show_Model == 1 && shownThisRun) return false;
    const int every = config.iMapScene_ShowRate_TimeNumber;
    // The first two tests keep 0 from counting as a multiple and prevent a division by zero: with
    // 3, levels 3 and 6 pass and 7 does not.
    if (levelsPlayed <= 0 || every <= 0 || levelsPlayed % every != 0) return false;
    return lastLevel >= config.iMinLevel_ShowRate;
}

bool MapOpensStarPrompt(const Configure& config, bool shownThisRun, int levelsPlayed, int lastLevel,
                        int rateCount) {
    return MapWantsStarPrompt(config, shownThisRun, levelsPlayed, lastLevel) &&
           rateCount < config.iMax_RateCount;
}

bool MapShowsRateButton(const Configure& config, int openedLevel, int rateCount) {
    return openedLevel > 5 && rateCount < 2 * config.iMax_RateCount;
}

bool AskAfterWin(const Configure& config, int level, int rateCount) {
    // The first level that passes is 50, the lowest multiple above 30.
    return level > 30 && level % 50 == 0 && rateCount < config.iMax_RateCount;
}

}  // namespace RatingRules

bool FeedbackRating::ShouldAskAtLevel(int level) const {
    if (!Configure::instance) return false;
    return RatingRules::AskAfterWin(*Configure::instance, level, StoreKeys::RATE_COUNT.Get());
}

void FeedbackRating::RateFromWinMenu() {
    TheButtonManager::OnClickBtn_Rate_MenuWin();
}
