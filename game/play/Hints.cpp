// Hints and dead boards: the hint button, the highlight of a possible move, and the
// reshuffle of a board without moves.

#include <algorithm>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/HintSearch.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
// The shake in ShowHint is started under this name and stopped by it there and in HideHint, so all
// three must use the same constant or a stop would miss its tween.
constexpr const char* kHintAnimation = "HintAnimation";
// The popup is both looked up and closed by this exact object name, so the spelling may only
// change together with the name of the object itself.
constexpr const char* kNoMatchesPopupName = "NoMatchesdPopup(Clone)";
// A level whose pieces can never line up (too few movable cookies, one colour blocked
// everywhere) must not keep the board recolouring forever.
constexpr int kMaxRegenerations = 200;

// Adds to the list without emptying it, so two searches in a row can leave the same piece in it
// twice; ShowHint filters the repeats.
void Append(Board& b, const HintSearch::Move& m) {
    for (Item* it : m.items) b.hintItems.push_back(it);
}

// CheckNoMatch and ShowHint poll this every 0.1 s until it holds, while a hint press tests it just
// once.
bool Ready(const Board& b) {
    return b.state == GAME_STATE::WAITING_USER_SWAP && b.IsStable();
}
}  // namespace

// Shows nothing by itself: the check fills hintItems as a by-product of looking for a move, and
// ShowHint later highlights what is in that list.
void Board::Hint() {
    StartCoroutine(CheckNoMatch());
}

// --- the searches --------------------------------------------------------------------------

bool Board::GetHintByRainbowItem() {
    auto m = HintSearch::Rainbow(*this);
    if (m) Append(*this, *m);
    return m.has_value();
}

bool Board::GetHintByBreaker() {
    auto m = HintSearch::Breaker(*this);
    if (m) Append(*this, *m);
    return m.has_value();
}

// The reference makes the shuffle reorder the loader's own list, not a copy. The random colour
// order varies which of several possible moves is found first.
bool Board::GetHintByColor() {
    std::vector<int>& colors = LevelLoader::instance->usingColors;
    Shuffle(colors);
    bool discarded = false;
    auto m = HintSearch::Color(*this, colors, &discarded);
    // Every pattern that does not make a move empties the list before the next is tried.
    if (discarded) hintItems.clear();
    if (m) Append(*this, *m);
    return m.has_value();
}

// Each place takes a random entry from itself to the end: with 3 entries, place 0 draws from 0 to
// 2 and place 1 from 1 to 2. Lists of 0 or 1 entries stay as they are. Range must leave out its
// upper bound, which is one past the last index.
std::vector<int>& Board::Shuffle(std::vector<int>& list) {
    for (int k = 0; k + 1 < int(list.size()); ++k) {
        int other = Random::Range(k, int(list.size()));
        std::swap(list[size_t(k)], list[size_t(other)]);
    }
    return list;
}

// Redraws just the plain cookies that can move; breakers, rainbows and caged pieces keep their
// kind and place. A drawn colour below 1 leaves the cookie as it was.
void Board::NoMoveRegenerate() {
    for (Node* n : nodes) {
        Item* it = n->item;
        if (!it || !it->IsCookie() || !it->Movable()) continue;
        int c = LevelLoader::instance->RandomColor();
        if (c < 1) continue;
        it->color = c;
        it->ChangeSpriteAndType(c);
    }
}

// --- the dead-board check --------------------------------------------------------------------

Routine Board::CheckNoMatch() {
    // The counter lets one check run at a time: a second call sees 2, takes its own count back and
    // leaves. Every way out has to lower it once, or later checks would be turned away for good.
    checkHintCall += 1;
    if (checkHintCall > 1 || !Configure::instance->showHint || moveLeft <= 0) {
        checkHintCall -= 1;
        co_return;
    }
    while (!Ready(*this)) co_await WaitForSeconds(0.1f);

    // Evaluation stops at the first search that succeeds, so the list receives one kind of move.
    // The colour search, which may empty the list, runs only when the other two found nothing.
    if (GetHintByRainbowItem() || GetHintByBreaker() || GetHintByColor() ||
        GameObject::Find(kNoMatchesPopupName) || m_bNoMoveGivenUp) {
        checkHintCall -= 1;
        co_return;
    }

    // Being a local of the coroutine, this lives through all the waits below until the routine
    // ends.
    TurnWork work(this);
    SetState(GAME_STATE::NO_MATCHES_REGENERATING);
    if (auto* audio = AudioManager::instance) audio->PlaySingleSound(audio->UIPopupNoMatches);
    engine::Popups::Current().Open(noMatchesPopup);
    co_await WaitForSeconds(1.f);
    // The popup may have gone during the wait, so it is closed only if it can still be found.
    if (GameObject::Find(kNoMatchesPopupName)) engine::Popups::Current().Close(kNoMatchesPopupName);
    co_await WaitForSeconds(0.5f);

    // Out by one screen width to the left, recolour, and back.
    Camera* cam = Camera::main();
    // With an aspect of 0.5 and an orthographic size of 5 the shift is 0.5 * 5 * 2 = 5 units.
    // Without a camera it is 0 and the board does not slide out.
    float screenWidth = cam ? cam->aspect() * cam->orthographicSize * 2 : 0.f;
    Vector3 home = transform()->localPosition;
    // The return trip ends at x = 0 wherever the board stood when the check began.
    home.x = 0;
    Tween::MoveTo(gameObject(), {-screenWidth, home.y, home.z}, 0.5f, Ease::OutBack);
    // As long as the slide, so the colours change only once the board has moved out.
    co_await WaitForSeconds(0.5f);

    NoMoveRegenerate();
    int attempts = 1;
    // The test also fills hintItems with the move that ends the loop. Attempts starts at 1 for the
    // reshuffle just done, so the loop gives up when the 200th reshuffle has no move either.
    while (!GetHintByColor()) {
        if (attempts >= kMaxRegenerations) {
            Debug::LogWarning("Level " + std::to_string(LevelName) + ": no move after " +
                              std::to_string(attempts) + " reshuffles; the board stays as it is");
            m_bNoMoveGivenUp = true;  // until the player acts again, the board stays as it is
            break;
        }
        NoMoveRegenerate();
        ++attempts;
        co_await NextFrame();
    }

    Tween::MoveTo(gameObject(), home, 0.5f, Ease::OutBack);
    co_await WaitForSeconds(0.5f);

    SetState(GAME_STATE::WAITING_USER_SWAP);
    // Random recolouring can line cookies up by chance, so matches are looked for once the state
    // is back to waiting.
    FindMatches();
    checkHintCall -= 1;
}

// --- the hint button -------------------------------------------------------------------------

void Board::OnClick_ShowHint() {
    if (auto* audio = AudioManager::instance) audio->PlaySingleSound(audio->buttonClick);
    if (LevelName == 6 && engine::Tutorial::Current().Step() == 1)
        engine::Tutorial::Current().SelfDisactive();
    StartCoroutine(IEShowHintPress());
}

Routine Board::IEShowHintPress() {
    // Works like checkHintCall, but the count is held for 2 seconds to swallow repeated presses.
    checkHintPress += 1;
    if (checkHintPress > 1) {  // pressed less than 2 s ago
        checkHintPress -= 1;
        co_return;
    }
    // With no hints left the count is pinned to 0 before it is displayed, and the group opens
    // instead of a hint.
    if (m_iHintCount <= 0) {
        m_iHintCount = 0;
        UpdateHintTime();
        if (auto* group = objHintGroup.get()) group->SetActive(true);
    } else if (Ready(*this)) {
        // A cascade keeps the state but locks the board: the press waits for a still board.
        m_iHintCount -= 1;
        UpdateHintTime();
        StartCoroutine(ShowHint());
    } else {
        // A press on a moving board costs no hint and releases the lock at once, so the player
        // need not wait 2 seconds to try again.
        checkHintPress -= 1;
        co_return;
    }
    co_await WaitForSeconds(2.f);
    checkHintPress -= 1;
}

void Board::UpdateHintTime() {
    if (auto* label = txHintTime.get()) label->text = std::to_string(m_iHintCount);
}

void Board::SetRewardHintTime() {
    m_iHintCount += m_iHintReward;
    UpdateHintTime();
}

// --- showing and hiding ----------------------------------------------------------------------

Routine Board::ShowHint() {
    // Comes before the guard, so old marks go even when this call then leaves early.
    DestroyEffHint();
    showHintCall += 1;
    if (showHintCall > 1 || !Configure::instance->showHint) {
        showHintCall -= 1;
        co_return;
    }
    while (!Ready(*this)) co_await WaitForSeconds(0.1f);

    auto hinted = [this](const Item* it) {
        return std::any_of(hintItems.begin(), hintItems.end(),
                           [it](const Handle<Item>& h) { return h == it; });
    };
    // Pieces no longer hinted are set straight by hand, because a shake stopped halfway could
    // leave them tilted.
    for (Node* n : nodes) {
        Item* it = n->item;
        if (!it || hinted(it)) continue;
        Tween::Stop(it->gameObject(), kHintAnimation);
        it->transform()->localRotation = 0;
    }
    std::vector<Item*> shown;  // a piece found by two checks is highlighted once
    for (const Handle<Item>& h : hintItems) {
        Item* it = h.get();
        if (!it || std::find(shown.begin(), shown.end(), it) != shown.end()) continue;
        shown.push_back(it);
        ShowEffHint(it->gameObject());
        // The callback runs a second later, when the piece may be destroyed; the handle then
        // yields null and nothing is rotated.
        Handle<Item> keep = it;
        Tween::ShakeRotation(it->gameObject(), {0, 0, 0}, 1.f, kHintAnimation)
            .SetEase(Ease::OutBack)
            .OnComplete([this, keep] {
                if (Item* piece = keep.get()) OnCompleteShowHint(piece);
            });
    }
    // Outlasts the 1 s shake plus the 0.2 s turn back before the next check starts; an empty list
    // needs no wait.
    if (!hintItems.empty()) co_await WaitForSeconds(1.5f);
    showHintCall -= 1;
    StartCoroutine(CheckNoMatch());
}

void Board::OnCompleteShowHint(Item* item) {
    if (item) Tween::RotateTo(item->gameObject(), 0, 0.2f);
}

void Board::HideHint() {
    for (const Handle<Item>& h : hintItems) {
        Item* it = h.get();
        if (!it) continue;
        Tween::Stop(it->gameObject(), kHintAnimation);
        Tween::RotateTo(it->gameObject(), 0, 0.2f);
        DestroyEffHint();
    }
    hintItems.clear();
    m_bNoMoveGivenUp = false;  // a swap or a booster changes the board: worth another search
}

// The mark becomes a child of the piece, centred on it, and so follows it. Without a template the
// piece still shakes, just unmarked.
void Board::ShowEffHint(GameObject* piece) {
    if (!piece || !Templates::Has(objEffHint)) return;
    if (GameObject* eff = Templates::Instantiate(objEffHint, piece->transform())) {
        eff->transform()->localPosition = {};
        EffHintList.push_back(eff);
    }
}

// Marks are held by handle because they may be gone already; emptying the list makes a second call
// harmless.
void Board::DestroyEffHint() {
    for (const Handle<GameObject>& h : EffHintList)
        if (GameObject* eff = h.get()) engine::Destroy(eff);
    EffHintList.clear();
}
