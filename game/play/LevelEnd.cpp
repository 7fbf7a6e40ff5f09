// The end of a level: the bonus phase, stars and the best result, the win and lose popups,
// continuing after a loss, and the small services around them (encouragement, the +5 moves
// label, the rating prompt and the reward popups).

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
// May be null, so callers test the result before they use it.
AudioManager* Audio() {
    return AudioManager::instance;
}

// An open popup is found in the scene by this object name, which is how the code tells whether
// there is still something to close.
constexpr const char* kCompletedPopupName = "CompletedPopup(Clone)";
constexpr const char* kLosePopupName = "LosePopup(Clone)";
// The flat rate credited for each unused move when the bonus phase is skipped.
constexpr int kSkipScorePerMove = 200;

// Without a play view the flights start from the world origin instead of failing.
Vector3 MovesCounterPosition(const Board& b) {
    const PlayView* v = b.view.get();
    return v ? v->MovesCounterWorldPosition() : Vector3{};
}

// A smooth curve through (0, a), (0.2, b), (1, c): the +5 label's flight to the moves counter.
float Curve(float a, float b, float c, float t) {
    // Lagrange weights of the keys at 0, 0.2 and 1.
    float w0 = (t - 0.2f) * (t - 1.f) / 0.2f;
    // The divisor is the product of the distances to the other two keys, (0.2 - 0) * (0.2 - 1) =
    // -0.16. At t = 0.2 this weight is therefore 1 and the other two are 0, so the curve passes
    // exactly through b.
    float w1 = t * (t - 1.f) / -0.16f;
    float w2 = t * (t - 0.2f) / 0.8f;
    return a * w0 + b * w1 + c * w2;
}
}  // namespace

// --- the bonus phase ----------------------------------------------------------------------

Routine Board::PreWinAutoPlay() {
    // Runs in three stages: announce the win, send one star per remaining move to a random cookie,
    // then fire special pieces until the board is quiet. The skip flag is polled at many points;
    // once seen, ProgressTaptoSkip() finishes the level and this routine returns without reaching
    // its own ending.
    HideHint();
    dropTime = 1;
    SetState(GAME_STATE::OPENING_POPUP);
    co_await WaitForSeconds(0.5f);

    Adverts::Current().ShowBanner(false);
    engine::Popups::Current().Open(completedPopup);
    if (Audio()) Audio()->PopupCompletedAudio();
    co_await WaitForSeconds(2.5f);

    // The popup may already be gone after the wait, so it is closed only if it is still found.
    if (GameObject::Find(kCompletedPopupName)) engine::Popups::Current().Close(kCompletedPopupName);
    // Fixed before any move is spent, because the loop below counts moveLeft down. A score of 5000
    // with 7 moves left gives 5000 + 7 * 200 = 6400 for a skip.
    m_iLevelScoreIfSkip = SaturatingAdd(score, int64_t(moveLeft) * kSkipScorePerMove);
    if (GameObject* skip = objTapToSkip.get()) {
        skip->transform()->localScale = Vector3::one();
        skip->SetActive(true);
    }
    co_await WaitForSeconds(0.5f);

    SetState(GAME_STATE::PRE_WIN_AUTO_PLAYING);
    // Replaces the level's own colour lists with all six colours at equal weight, so the
    // RandomColor() call further down can return any of them.
    LevelLoader::instance->SetFull_CookieAndCookieWeight();
    // Handles rather than raw pointers: the loop waits many times, and a piece chosen now may be
    // destroyed before its turn.
    std::vector<Handle<Item>> chosen;
    for (Item* it : GetRandomItems(moveLeft)) chosen.push_back(it);
    float travelTime = 0.25f;

    for (const Handle<Item>& piece : chosen) {
        if (m_bSkipedLevelCompleteProgress) {
            co_await WaitForSeconds(1.f);
            ProgressTaptoSkip();
            co_return;
        }
        Item* item = piece.get();
        // A piece that has vanished is passed over before the decrement, so it costs no move.
        if (!item) continue;
        item->SetRandomNextType();
        item->nextSound = false;
        moveLeft -= 1;
        if (PlayView* v = view.get()) v->MovesDecreased(true);

        GameObject* bonusStar = Templates::Instantiate(Configure::StarGold(), ItemsRoot());
        // With no template an empty object stands in, so the flight code below still has a
        // transform to move.
        if (!bonusStar) bonusStar = GameObject::Create("StarGold(Clone)", ItemsRoot());
        Handle<GameObject> starHandle = bonusStar;
        const Vector3 from = MovesCounterPosition(*this);
        bonusStar->transform()->SetPosition(from);
        // Each flight is shorter than the last: 0.24 s for the first, 0.23 s for the second, down
        // to a floor of 0.05 s at about the twentieth.
        travelTime = std::max(travelTime - 0.01f, 0.05f);
        Vector3 to = item->transform()->position();
        const double began = Time::timeAsDouble;
        for (;;) {
            // The subtraction is done in double and only the small difference is narrowed, so a
            // long session does not make the flight jerky.
            float elapsed = float(Time::timeAsDouble - began);
            if (elapsed >= travelTime) break;
            // Checked each frame as well, so a skip in mid-flight also removes the star that is on
            // its way.
            if (m_bSkipedLevelCompleteProgress) {
                if (GameObject* s = starHandle.get()) engine::Destroy(s);
                co_await WaitForSeconds(1.f);
                ProgressTaptoSkip();
                co_return;
            }
            // Follows the piece while it lives; if it goes, the star flies on to the last known
            // position.
            if (Item* target = piece.get()) to = target->transform()->position();
            float t = std::clamp(elapsed / travelTime, 0.f, 1.f);
            // A bow up and to the right, largest half way.
            float bow = std::sin(3.14159265f * t);
            // The bow is zero at both ends. A flight from (0, 0) to (4, 2) passes through (3, 2)
            // half way instead of (2, 1).
            Vector3 at = from + (to - from) * t + Vector3{bow, bow, 0};
            if (GameObject* s = starHandle.get()) s->transform()->SetPosition(at);
            co_await NextFrame();
        }
        if (GameObject* s = starHandle.get()) engine::Destroy(s);
        if (Audio()) Audio()->CookieCrushAudioBonus();
        if (Item* target = piece.get()) {
            BonusFlyEff(target->transform());
            // Runs beside this loop with its own handle, since the piece is destroyed about 0.01 s
            // later while the effect waits 0.3 s.
            StartCoroutine(CreatSpecialJewelAtBonusTime(piece));
        }
        co_await WaitForSeconds(0.01f);
        if (Item* target = piece.get()) target->Destroy(false);
    }
    co_await WaitForSeconds(0.25f);

    // Fire every special piece, one at a time, until none is left.
    for (;;) {
        // Collected afresh on each pass, because firing one piece and dropping the rest can change
        // what is on the board. The raw pointers are used up before the next wait of a firing
        // pass.
        std::vector<Item*> specials = GetAllSpecialItems();
        if (specials.empty()) {
            // Clearing the matches may leave new special pieces, so the loop ends only when a
            // second search also finds none.
            co_await DestroyMatches();
            if (GetAllSpecialItems().empty()) break;
            continue;
        }
        if (m_bSkipedLevelCompleteProgress) {
            co_await WaitForSeconds(1.f);
            ProgressTaptoSkip();
            co_return;
        }
        Item* pick = specials[size_t(Random::Range(0, int(specials.size())))];
        // The rainbow piece is handed a random colour to clear before it is destroyed itself.
        if (pick->type == ITEM_TYPE::COOKIE_RAINBOW)
            pick->DestroyItemsSameColor(LevelLoader::instance->RandomColor());
        pick->Destroy(false);
        // Destruction must finish before the drop starts, and the drop before the next pass, so
        // each search sees a settled board.
        co_await WaitForZero(&destroyingItems);
        Drop();
        co_await WaitForZero(&droppingItems);
    }

    // Polls every 0.1 s instead of waiting for zero in one go, so that a skip is still noticed
    // here.
    while (destroyingItems > 0) {
        if (m_bSkipedLevelCompleteProgress) {
            co_await WaitForSeconds(1.f);
            ProgressTaptoSkip();
            co_return;
        }
        co_await WaitForSeconds(0.1f);
    }
    co_await WaitForEndOfFrame();
    co_await WaitForZero(&droppingItems);
    co_await WaitForSeconds(1.f);

    // From here the ending matches ProgressTaptoSkip(), except that the score earned in the phase
    // is kept. The result is saved before the popup routine starts, so the stars and bonus status
    // are set by the time the popup opens.
    SetState(GAME_STATE::OPENING_POPUP);
    if (GameObject* skip = objTapToSkip.get()) skip->SetActive(false);
    if (Audio()) Audio()->PopupWinAudio();
    SaveLevelInfo(false);
    StartCoroutine(ShowWinPopup(0.6f));
}

void Board::ProgressTaptoSkip() {
    // Called by PreWinAutoPlay() once it sees the skip flag. The score must be replaced before
    // SaveLevelInfo(), which derives the stars and the stored best from it.
    SetState(GAME_STATE::OPENING_POPUP);
    score = m_iLevelScoreIfSkip;  // replaces whatever the phase has scored so far
    if (GameObject* skip = objTapToSkip.get()) skip->SetActive(false);
    if (Audio()) Audio()->PlaySingleSound(Audio()->UIPopupWin);
    SaveLevelInfo(false);
    StartCoroutine(ShowWinPopup(0.6f));
}

std::vector<Item*> Board::GetRandomItems(int number) {
    // Draws without replacement: a picked cookie leaves the pool, so none comes twice. Asking for
    // 10 with 4 cookies on the board returns 4; zero or a negative number returns an empty list.
    std::vector<Item*> pool;
    for (Node* n : nodes)
        if (n->item && n->item->IsCookie()) pool.push_back(n->item);
    std::vector<Item*> out;
    while (number >= 1 && !pool.empty() && int(out.size()) < number) {
        size_t k = size_t(Random::Range(0, int(pool.size())));
        out.push_back(pool[k]);
        pool.erase(pool.begin() + std::ptrdiff_t(k));
    }
    return out;
}

std::vector<Item*> Board::GetAllSpecialItems() const {
    // Special means the rainbow piece or a column, row, bomb or X breaker. The pointers still
    // belong to the board and go stale once a piece is destroyed.
    std::vector<Item*> out;
    for (Node* n : nodes) {
        Item* it = n->item;
        if (!it) continue;
        if (it->type == ITEM_TYPE::COOKIE_RAINBOW || Item::IsColumnBreaker(it->type) ||
            Item::IsRowBreaker(it->type) || Item::IsBombBreaker(it->type) || Item::IsXBreaker(it->type))
            out.push_back(it);
    }
    return out;
}

void Board::BonusFlyEff(Transform* transEndPos) {
    // A missing end point or template only drops the decoration; the bonus phase carries on
    // without it.
    if (!transEndPos || !Templates::Has(objEffBonus)) return;
    GameObject* eff = Templates::Instantiate(objEffBonus, ItemsRoot());
    if (!eff) return;
    eff->transform()->SetPosition(MovesCounterPosition(*this));
    // The end position is read once, so unlike the star this effect does not follow a moving
    // piece.
    Tween::MoveTo(eff, transEndPos->position(), 0.7f, Ease::Linear, false);
    // Removed 0.025 s after the 0.7 s flight ends.
    engine::Destroy(eff, 0.725f);
}

Routine Board::CreatSpecialJewelAtBonusTime(Handle<Item> item) {
    // Position and colour are read before the wait, because the piece may be gone afterwards. If
    // it still lives then, the position is read again.
    Vector3 at = item ? item->transform()->position() : Vector3{};
    // The colour of the plain cookie it was; any other kind shows nothing.
    int colour = item && ItemKind::IsCookie(item->type) ? ItemKind::CookieColor(item->type) : 0;
    co_await WaitForSeconds(0.3f);
    if (Item* it = item.get()) at = it->transform()->position();
    if (!Templates::Has(objCreatJewelEff)) co_return;
    GameObject* eff = Templates::Instantiate(objCreatJewelEff, ItemsRoot());
    if (!eff) co_return;
    eff->transform()->SetPosition(at);
    if (PlayView* v = view.get()) v->ShowBonusJewel(*eff, colour);
    engine::Destroy(eff, 0.4f);
}

// --- recording the result -----------------------------------------------------------------

void Board::SaveLevelInfo(bool bIsLose) {
    // Works out the stars first, since both the stored statistics and the bonus below depend on
    // them.
    LevelLoader* level = LevelLoader::instance;
    if (level) {
        // Reaching a threshold exactly earns its star: with limits of 1000, 2000 and 3000, a score
        // of 2000 gives two stars and 1999 gives one. Testing from the lowest limit up relies on
        // the limits rising.
        star = score < level->score1Star   ? 0
               : score < level->score2Star ? 1
               : score < level->score3Star ? 2
                                           : 3;
    }
    GameData* data = GameData::instance;
    if (!data) {
        Debug::LogWarning("Level " + std::to_string(LevelName) + " ended with " + std::to_string(score) +
                          " points, but there is no progress store to keep it in");
        return;
    }
    // The result, the opened level, the bonus and its key reach the store together or not at
    // all: a kill between them would pay the bonus again on the replay.
    PlayerPrefs::Batch batch;
    // Only a strictly higher score is written, and its stars go with it; equalling the best
    // changes nothing.
    if (data->GetLevelScore(LevelName) < score) {
        data->SaveLevelStatistics(LevelName, score, star);
        engine::GameServer::Current().SaveLevelMeStatic(LevelName, score);
    }
    const int opened = data->GetOpendedLevel();
    // Only the newest opened level opens another: finishing 12 with 12 opened gives 13, while a
    // replay of 7 changes nothing. MAX_LEVEL is the ceiling.
    if (opened < Configure::MAX_LEVEL && opened == LevelName) data->SaveOpendedLevel(opened + 1);

    // The star bonus is paid once per level, by its first win.
    if (StoreKeys::BONUS_LEVEL_.Get(LevelName) != 0 || bIsLose) {
        // 1 tells that this result paid no bonus, 0 that it has just been paid.
        m_iBonusStatus = 1;
        return;
    }
    if (star >= 1 && star <= 3) {
        Configure* config = Configure::instance;
        // The amounts are not summed: a first win with two stars pays bonus2Star alone.
        int bonus = star == 1 ? config->bonus1Star : star == 2 ? config->bonus2Star : config->bonus3Star;
        data->SavePlayerCoin(SaturatingAdd(data->GetPlayerCoin(), bonus));
        m_iBonusStatus = 0;
    }
    // Once this key is set a better replay pays nothing more, even if it earns more stars.
    StoreKeys::BONUS_LEVEL_.Set(LevelName, 1);
    PlayerPrefs::Save();
}

// --- the popups ---------------------------------------------------------------------------

Routine Board::ShowWinPopup(float delay) {
    // The flag is set before the first wait, so a second call made while the popup is still
    // pending returns at once.
    if (m_bIsShowedWinUI) co_return;
    m_bIsShowedWinUI = true;
    if (PlayView* v = view.get()) v->PlayEndTimeline();
    co_await WaitForSeconds(delay);
    // The view is fetched again after the wait, as it may have gone in the meantime. With a delay
    // of 0.6 the popup opens about 0.9 s after the call.
    if (PlayView* v = view.get()) v->BackgroundToFront();
    co_await WaitForSeconds(0.3f);
    if (GameObject* bar = objCoinBar.get()) bar->SetActive(true);
    engine::Popups::Current().Open(winPopup);
}

void Board::OpenLosePopup() {
    engine::Popups::Current().Open(losePopup);
}

void Board::ContinueAfterLose() {
    // Play resumes on the same board: the moves are refilled before the state lets the player swap
    // again. Without a Configure the refill is 5.
    moveLeft = Configure::instance ? Configure::instance->plusMoves : 5;  // set, not added
    if (PlayView* v = view.get()) v->MovesContinued();
    SetState(GAME_STATE::WAITING_USER_SWAP);
    checkHintCall = 0;
    StartCoroutine(CheckNoMatch());  // the dead-board check
    if (GameObject::Find(kLosePopupName)) engine::Popups::Current().Close(kLosePopupName);
}

void Board::ShowInspiringPopup() {
    static const ComboType kTypes[5] = {ComboType::COMBO_1, ComboType::COMBO_2, ComboType::COMBO_3,
                                        ComboType::COMBO_4, ComboType::COMBO_5};
    // One draw picks both the label and the sound, so the two arrays must keep the same order.
    int r = Random::Range(0, 5);
    if (PlayView* v = view.get()) v->ShowCombo(kTypes[r]);
    if (AudioManager* audio = Audio()) {
        const AudioClip* clips[5] = {&audio->combo_cool, &audio->combo_good, &audio->combo_great,
                                     &audio->combo_exellent, &audio->combo_perfect};
        audio->PlaySingleSound(*clips[r]);
    }
}

// --- the +5 moves label at level start ------------------------------------------------------

Routine Board::Plus5MovesPopup(float delay) {
    co_await WaitForSeconds(delay);
    Configure::instance->beginFiveMoves = false;
    Handle<GameObject> counter;
    if (PlayView* v = view.get()) counter = v->MovesCounter();
    StartCoroutine(FlyPlus5moveToTopBar(counter));
    // The label waits 0.5 s and flies for 0.6 s, so at 1.2 s it has about landed when the counter
    // changes.
    co_await WaitForSeconds(1.2f);
    if (PlayView* v = view.get()) v->MovesIncreased(true);
}

Routine Board::FlyPlus5moveToTopBar(Handle<GameObject> objTransOfTopMove) {
    GameObject* canvas = objCanvasUITop.get();
    if (!canvas) canvas = GameObject::Find("CanvasUITop");
    if (!view) co_return;  // the label belongs to the play screen
    GameObject* label = canvas ? Templates::Instantiate(objPlus5MovesPopup, nullptr) : nullptr;
    if (!label) co_return;
    label->transform()->SetParent(canvas->transform(), false);  // laid out on the canvas
    Handle<GameObject> plus = label;
    co_await WaitForFixedUpdate();
    co_await WaitForSeconds(0.5f);
    // The raw pointer may be stale after a wait, so it is fetched from the handle again.
    label = plus.get();
    GameObject* target = objTransOfTopMove.get();
    if (!label) co_return;
    PlayView* v = view.get();
    if (!v) co_return;
    // The path is computed in world units and turned back into canvas coordinates at each step.
    Vector3 from = v->UiToWorld(label->transform()->position());
    // Without a counter to aim at, the label swings out and returns to where it began.
    Vector3 to = target ? v->UiToWorld(target->transform()->position()) : from;
    // The point reached at t = 0.2 lies up to 2 units to either side and up to 1 unit below the
    // start, so the label dips before it rises.
    float midX = from.x + Random::Range(-2.f, 2.f);
    float midY = from.y + Random::Range(-1.f, 0.f);
    const float began = Time::time;
    for (;;) {
        // Clamped to 1, where the curve equals its last key, so the final step lands exactly on
        // the target. The exit test comes after the placement for the same reason.
        float t = std::min((Time::time - began) / 0.6f, 1.f);
        label = plus.get();
        if (!label) co_return;
        if (PlayView* now = view.get())
            label->transform()->SetPosition(
                now->WorldToUi({Curve(from.x, midX, to.x, t), Curve(from.y, midY, to.y, t), 0}));
        if (t >= 1) break;
        co_await WaitForFixedUpdate();
    }
    // No wait lies between the last fetch of the label and this call, so the pointer is still
    // good.
    Tween::PunchScale(label, {0.4f, 0.4f, 0}, 0.5f);
    co_await WaitForSeconds(2.f);
    if (GameObject* l = plus.get()) engine::Destroy(l);
}

// --- services for other screens -------------------------------------------------------------

std::string Board::GetString_TargetLeft() const {
    // With 3, 0, 12 and 0 left this gives "TargetLeft_3_0_12_0".
    return "TargetLeft_" + std::to_string(target1Left) + "_" + std::to_string(target2Left) + "_" +
           std::to_string(target3Left) + "_" + std::to_string(target4Left);
}

bool Board::IsShowRateAtLevel() const {
    // True at 50, 100, 150 and so on; the lower bound keeps out level 0, which also divides
    // evenly.
    return LevelName > 30 && LevelName % 50 == 0;
}

void Board::ShowMenuRate() {
    // No prompt is started once the stored count has reached the configured maximum.
    if (StoreKeys::RATE_COUNT.Get() < Configure::instance->iMax_RateCount) StartCoroutine(IEShowMenuRate());
}

Routine Board::IEShowMenuRate() {
    co_await WaitForSeconds(1.f);
    engine::Popups::Current().Open(ratePopup);
}

void Board::ShowRewardShowPopup() {
    // The search by name keeps a second copy from opening over one already in the scene.
    if (!GameObject::Find("RewardShowing(Clone)")) engine::Popups::Current().Open(rewardShowPopup);
}

void Board::ShowFreeVideoCoinsPopup() {
    if (!GameObject::Find("FreeCoinByVideo(Clone)")) engine::Popups::Current().Open(freeVideoCoinsPopup);
}
