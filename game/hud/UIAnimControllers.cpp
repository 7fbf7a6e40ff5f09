/*
 * Plays named animations and small scale and fade effects for the play screen. SkeletonAnimation
 * keeps a current entry, a queue and at most one waiting timer for each track; Begin makes an
 * entry current, and NextAfter brings in the next queued one when the time is up. The controllers
 * choose the names and pass them to the SkeletonAnimation on their own object, while the burst,
 * punch and skip effects tween their object directly.
 */
#include "game/hud/UIAnimControllers.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/tween/Tween.h"
#include "game/play/Board.h"

using namespace engine;

namespace {
// Adds the component on first use; later calls get the same one, so a new action replaces what the
// last one left on the track.
SkeletonAnimation* SkeletonOf(Component* c) {
    GameObject* go = c->gameObject();
    SkeletonAnimation* s = go->GetComponent<SkeletonAnimation>();
    return s ? s : go->AddComponent<SkeletonAnimation>();
}
}  // namespace

// --- SkeletonAnimation ------------------------------------------------------------------------

void SkeletonAnimation::SetAnimation(int track, const std::string& animation, bool loop) {
    Track& t = m_tracks[track];
    // Emptied before Begin, which would otherwise start a timer for the old entries.
    t.queue.clear();
    Begin(track, {animation, loop, 0});
}

void SkeletonAnimation::AddAnimation(int track, const std::string& animation, bool loop, float delay) {
    Track& t = m_tracks[track];
    // An empty name means that nothing has played on this track yet, so the entry starts at once
    // and its delay is not waited for.
    if (t.current.name.empty()) {
        Begin(track, {animation, loop, delay});
        return;
    }
    t.queue.push_back({animation, loop, delay});
    // Only the first queued entry starts a timer here; Begin times the later ones as their turns
    // come. The wait counts from this call: with a duration of 1 and a delay of 0.5 the change
    // comes 1.5 seconds from now, even if the current animation loops.
    if (!t.timer && t.queue.size() == 1) t.timer = StartCoroutine(NextAfter(track, duration + delay));
}

std::string SkeletonAnimation::Current(int track) const {
    auto it = m_tracks.find(track);
    return it == m_tracks.end() ? std::string() : it->second.current.name;
}

bool SkeletonAnimation::Looping(int track) const {
    auto it = m_tracks.find(track);
    return it != m_tracks.end() && it->second.current.loop;
}

void SkeletonAnimation::Begin(int track, const Entry& e) {
    Track& t = m_tracks[track];
    if (t.timer) StopCoroutine(t.timer);
    t.timer = {};
    t.current = e;
    played.push_back(e.name);
    // A name without a clip still becomes current and is still recorded in played; there is just
    // nothing to run.
    if (auto clip = clips.find(e.name); clip != clips.end() && clip->second) clip->second(*gameObject());
    if (!t.queue.empty()) t.timer = StartCoroutine(NextAfter(track, duration + t.queue.front().delay));
}

Routine SkeletonAnimation::NextAfter(int track, float seconds) {
    co_await WaitForSeconds(seconds);
    Track& t = m_tracks[track];
    // Cleared before Begin, which would otherwise stop the very coroutine that is calling it.
    t.timer = {};
    if (t.queue.empty()) co_return;
    // Copied, because the erase below destroys the front element.
    Entry next = t.queue.front();
    t.queue.erase(t.queue.begin());
    Begin(track, next);
}

// --- UiBurst ---------------------------------------------------------------------------------

void UiBurst::Awake() {
    if (auto* g = gameObject()->GetComponent<Graphic>()) g->color.a = 0;
}

void UiBurst::Play() {
    ++playCount;
    GameObject* go = gameObject();
    go->SetActive(true);
    // Ends a burst still running, so its tweens do not fight the new ones over scale and alpha.
    Tween::Kill(go);
    transform()->localScale = {0.5f, 0.5f, 1};
    if (auto* g = go->GetComponent<Graphic>()) g->color.a = 1;
    Tween::ScaleTo(go, {1.6f, 1.6f, 1}, lifetime, Ease::OutQuad);
    Tween::FadeTo(go, 0, lifetime, Ease::InQuad);
}

// --- PunchAnimation --------------------------------------------------------------------------

void PunchAnimation::punch() {
    Tween::Kill(gameObject(), true);  // a punch still running ends at the scale it had
    Tween::PunchScale(gameObject(), {1.2f, 1.2f, 0}, 1.f);
}

// --- the controllers -------------------------------------------------------------------------

void StarActionController::runStarAction(int iStar) {
    m_iCurStar = iStar;
    // Any number other than 1 or 2 counts as the third star. The star plays once, then its glass
    // animation loops.
    const std::string& star = iStar == 1 ? star1ActionName : iStar == 2 ? star2ActionName : star3ActionName;
    const std::string& glass = iStar == 1   ? star1GlassActionName
                               : iStar == 2 ? star2GlassActionName
                                            : star3GlassActionName;
    SkeletonAnimation* s = SkeletonOf(this);
    s->SetAnimation(0, star, false);
    s->AddAnimation(0, glass, true, 0);
}

void LevelActiveActionController::runLevelActiveAction() {
    SkeletonAnimation* s = SkeletonOf(this);
    s->SetAnimation(0, show_ActionName, false);
    s->AddAnimation(0, stand_ActionName, true, 0);
}

void JewelIdle::Start() {
    StartCoroutine(Idle());
}

// The random pause keeps jewels that start together from moving in step. The list is checked only
// after it, so names may still be filled in during the wait.
Routine JewelIdle::Idle() {
    float wait = Random::Range(0.f, 2.f);
    if (wait >= 2.f) wait = 1.999f;  // the float range includes its top; the pause does not
    co_await WaitForSeconds(wait);
    if (IdleState.empty()) co_return;
    SkeletonOf(this)->SetAnimation(0, IdleState[size_t(Random::Range(0, int(IdleState.size())))], true);
}

void ComboActionController::runComboAction(ComboType eType) {
    // Stays in force for a value that matches no case.
    const std::string* animation = &combo1_ActionName;
    switch (eType) {
        case ComboType::COMBO_1:
            animation = &combo1_ActionName;
            break;
        case ComboType::COMBO_2:
            animation = &combo2_ActionName;
            break;
        case ComboType::COMBO_3:
            animation = &combo3_ActionName;
            break;
        case ComboType::COMBO_4:
            animation = &combo4_ActionName;
            break;
        case ComboType::COMBO_5:
            animation = &combo5_ActionName;
            break;
        case ComboType::NO_MOVES:
            animation = &NoMoves_ActionName;
            break;
    }
    SkeletonOf(this)->SetAnimation(0, *animation, false);
}

void JewelCreatEndGame::SetAnim(int iType) {
    // Types count from 1 and the list from 0, so type 3 plays entry 2. With only four names, types
    // 5 and 6 are ignored.
    if (iType < 1 || iType > 6 || size_t(iType) > IdleState.size()) return;
    SkeletonOf(this)->SetAnimation(0, IdleState[size_t(iType - 1)], false);
}

void TapToSkip::TapProgress() {
    Debug::Log("=============================> Call function: TapToSkip");
    if (Board* b = Board::Instance) b->m_bSkipedLevelCompleteProgress = true;
    StartCoroutine(Hide());
}

Routine TapToSkip::Hide() {
    co_await WaitForEndOfFrame();
    Tween::ScaleTo(gameObject(), Vector3::zero(), 0.3f);
    // Longer than the 0.3 second shrink, so the tween has finished before the object is switched
    // off.
    co_await WaitForSeconds(0.4f);
    gameObject()->SetActive(false);
}
