#include "game/hud/PlayHud.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/hud/UIAnimControllers.h"
#include "game/hud/UIKit.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/EffectPool.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

// --- top bar ---------------------------------------------------------------------------------

void UITop::Awake() {
    if (!instance) instance = this;
}

void UITop::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string UITop::LevelLabel(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", level);
    return buf;
}

void UITop::Start() {
    LevelLoader* l = LevelLoader::instance;
    if (!l) return;
    if (auto* t = levelText.get()) t->text = LevelLabel(l->level);
    // Not a literal: GCC 12 misreads that assignment at -O2 (-Wrestrict).
    if (auto* t = scoreText.get()) t->text = std::to_string(0);
    m_scoreShown = 0;
    moves = l->moves;
    ShowMoves(moves);
    star1 = l->score1Star;
    star2 = l->score2Star;
    star3 = l->score3Star;
    if (auto* bar = progess.get()) bar->fillAmount = 0;
}

void UITop::ShowMoves(int value) {
    if (auto* t = movesText.get()) t->text = std::to_string(value);
}

// One counter runs at a time: a new score turns the running one toward it from what the label
// shows, instead of a routine per score change all writing the label every frame.
void UITop::UpdateScoreAmount(int score) {
    m_scoreFrom = m_scoreShown;
    m_scoreTo = score;
    m_scoreBegan = Time::time;
    if (m_scoreCounting) return;
    m_scoreCounting = true;
    SetUpdating(true);
    CountScore();
}

void UITop::ShowScore(int value) {
    if (value == m_scoreShown) return;
    m_scoreShown = value;
    if (auto* label = scoreText.get()) {
        // Every frame while the score counts up: written in place, without a new string.
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        label->text.assign(digits, end);
    }
}

// The counter and the bar step once a frame from Update while they run (most frames of a
// cascade): a routine resumed every frame kept the scheduler's frame pass busy for them.
void UITop::Update() {
    if (m_scoreCounting) CountScore();
    if (m_barFilling) FillBar();
    if (!m_scoreCounting && !m_barFilling) SetUpdating(false);
}

void UITop::CountScore() {
    float t = duration > 0 ? (Time::time - m_scoreBegan) / duration : 1.f;
    if (t < 1) {
        // The numbers on the way are only ever seen: a headless run shows the score it ends on.
        if (Screen::drawn) ShowScore(int(float(m_scoreFrom) + float(m_scoreTo - m_scoreFrom) * t));
        return;
    }
    m_scoreCounting = false;
    start = m_scoreTo;
    ShowScore(m_scoreTo);
}

void UITop::UpdateProgressBar(int score) {
    // Only the band the score lies in is greeted, so a jump past two thresholds greets the higher.
    struct Band {
        int threshold;
        bool* greeting;
        Handle<ui::Image> mark;
        Handle<UiBurst> burst;
    };
    const Band bands[3] = {{star3, &greeting3, progressStar3, GetStar3},
                           {star2, &greeting2, progressStar2, GetStar2},
                           {star1, &greeting1, progressStar1, GetStar1}};
    for (const Band& b : bands) {
        if (score < b.threshold) continue;
        if (!*b.greeting) {
            *b.greeting = true;
            StartCoroutine(Star2Gold(b.mark));
            if (UiBurst* burst = b.burst.get()) burst->Play();
        }
        break;
    }
    progress = star3 > 0 ? float(score) / float(star3) : 0.f;
    // As with the score, one fill runs at a time and a new target turns it.
    if (auto* bar = progess.get()) m_barFrom = bar->fillAmount;
    m_barTo = std::min(progress, 1.f);  // a fill above 1 shows as full
    m_barBegan = Time::time;
    if (m_barFilling) return;
    m_barFilling = true;
    SetUpdating(true);
    FillBar();
}

Routine UITop::Star2Gold(Handle<ui::Image> mark) {
    co_await WaitForSeconds(duration);
    if (ui::Image* img = mark.get()) {
        img->sprite = PlayTemplates::SpriteFor(Configure::ProgressGoldStar());
        img->color = engine::Color::White();  // the picture is gold itself
    }
}

void UITop::FillBar() {
    float t = duration > 0 ? (Time::time - m_barBegan) / duration : 1.f;
    if (t < 1 && !Screen::drawn) return;  // as the score: only the full bar counts headless
    ui::Image* bar = progess.get();
    if (bar && t < 1) {
        bar->fillAmount = m_barFrom + (m_barTo - m_barFrom) * t;
        return;
    }
    m_barFilling = false;
    if (bar) bar->fillAmount = m_barTo;
}

void UITop::RingEffect() {
    ui::Text* label = movesText.get();
    if (!label) return;
    EffectPool::Place(Configure::RingExplosion(), UIKit::UiToWorld(label->transform()->position()), 1.f);
}

void UITop::DecreaseMoves(bool effect) {
    if (effect) RingEffect();
    if (moves <= 0) return;
    moves -= 1;
    ShowMoves(moves);
    if (moves > 0 && !effect)
        if (PunchAnimation* p = descreamove.get()) p->punch();
}

void UITop::InsCrease(bool effect) {
    if (effect) RingEffect();
    int plus = Configure::instance ? Configure::instance->plusMoves : 5;
    StartCoroutine(CountMovesUp(moves, moves + plus));
    if (PunchAnimation* p = descreamove.get()) p->punch();
}

Routine UITop::CountMovesUp(int from, int to) {
    const float began = Time::time;
    for (;;) {
        float t = duration > 0 ? (Time::time - began) / duration : 1.f;
        if (t >= 1) break;
        ShowMoves(int(float(from) + float(to - from) * t));
        co_await NextFrame();
    }
    // Moves spent while the label counted are kept: only the added ones are added.
    moves += to - from;
    ShowMoves(moves);
}

void UITop::Add5Moves() {
    RingEffect();
    moves += Configure::instance ? Configure::instance->plusMoves : 5;
    ShowMoves(moves);
}

Vector3 UITop::TargetIconWorldPosition(int order) const {
    if (Board* b = Board::Instance)
        if (GameObject* icon = b->TargetIcon(order).get())
            return UIKit::UiToWorld(icon->transform()->position());
    // No icon (a scene without the bar): aim at its place across the top of the screen.
    Camera* cam = Camera::main();
    float top = cam ? cam->transform()->position().y + cam->orthographicSize * 0.85f : 6.f;
    return {-1.5f + float(order - 1), top, 0};
}

// --- target icons ----------------------------------------------------------------------------

namespace {
std::string IconTemplate(TARGET_TYPE type, int color, float* scale) {
    switch (type) {
        case TARGET_TYPE::COOKIE:
            *scale = 1;
            return color >= 1 && color <= 6 ? Configure::CookiePrefab(color) : std::string();
        case TARGET_TYPE::COLLECTIBLE:
            *scale = 1;
            return color >= 1 && color <= 20 ? Configure::ItemsPrefab("collectible", color) : std::string();
        case TARGET_TYPE::WAFFLE:
            *scale = 0.85f;
            break;
        case TARGET_TYPE::MARSHMALLOW:
        case TARGET_TYPE::CAGE:
            *scale = 1;
            break;
        default:
            break;
    }
    return PlayTemplates::TargetTemplatePath(type);
}
}  // namespace

bool LayoutTargetSlot(const TargetSlot& slot, int n) {
    LevelLoader* l = LevelLoader::instance;
    if (!l || n < 1 || n > 4) return false;
    const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
    const int amounts[4] = {l->target1Amount, l->target2Amount, l->target3Amount, l->target4Amount};
    const int colors[4] = {l->target1Color, l->target2Color, l->target3Color, l->target4Color};
    TARGET_TYPE type = types[n - 1];
    ui::Image* icon = slot.icon.get();
    if (type == TARGET_TYPE::NONE || type == TARGET_TYPE::SCORE) {
        if (icon && icon->transform()->parent()) icon->transform()->parent()->gameObject()->SetActive(false);
        return false;
    }
    float scale = -1;
    std::string path = IconTemplate(type, colors[n - 1], &scale);
    if (icon) {
        if (!path.empty()) icon->sprite = PlayTemplates::SpriteFor(path);  // a missing one stays as it was
        if (scale > 0) icon->transform()->localScale = {scale, scale, 1};
    }
    if (ui::Text* amount = slot.amount.get()) {
        amount->gameObject()->SetActive(true);
        amount->text = std::to_string(amounts[n - 1]);
    }
    if (ui::Image* tick = slot.tick.get()) tick->gameObject()->SetActive(false);
    return true;
}

TargetSlot UITarget::Slot(int n) const {
    return TargetSlotOf(*this, n);
}

void UITarget::Start() {
    for (int n = 1; n <= 4; ++n) {
        LayoutTargetSlot(Slot(n), n);
        StartCoroutine(ShowIcon(n));
    }
}

Routine UITarget::ShowIcon(int n) {
    // The icons appear as the target popup's icons arrive.
    if (ui::Image* icon = Slot(n).icon.get()) icon->gameObject()->SetActive(false);
    co_await WaitForSeconds(4.f);
    TargetSlot slot = Slot(n);
    if (UiBurst* burst = slot.burst.get()) burst->Play();
    if (ui::Image* icon = slot.icon.get()) icon->gameObject()->SetActive(true);
}

void UITarget::UpdateTargetAmount(int target) {
    if (target < 1 || target > 4) return;
    TargetSlot slot = Slot(target);
    ui::Text* amount = slot.amount.get();
    if (!amount) return;
    int value = std::atoi(amount->text.c_str()) - 1;
    amount->text = std::to_string(value);
    if (UiBurst* burst = slot.burst.get()) burst->Play();
    if (value <= 0) {
        amount->gameObject()->SetActive(false);
        if (ui::Image* tick = slot.tick.get()) tick->gameObject()->SetActive(true);
    }
}
