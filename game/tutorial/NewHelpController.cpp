/*
 * Runs the tutorial lessons on the board and the start booster hints on the map, one card at a
 * time. StartOnBoard builds the hidden shadow, lights and hands; ShowOnGamePlay,
 * CheckToShowHelpScreen and OnNext then use level and step to show the next card through ShowPanel
 * and light its cells through progress_HelpGuide. step is the number of the last card shown, 0
 * before the first and after the end, and bIsHelp tells whether a lesson is running. Hide,
 * HideOnSwapBack, OnSkip and StartBoosterChosen lead to SelfDisactive, which ends the lesson and
 * switches the object off.
 */
#include "game/tutorial/NewHelpController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/Decoration.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/services/Adverts.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/tutorial/HelpPopup.h"

using namespace engine;

namespace {

const char* const kPlayScene = "3.PlayScene";
constexpr int kMaxSteps = 8;  // a level's lesson has at most this many cards

bool In(int level, std::initializer_list<int> levels) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

std::vector<uint8_t> Range(int first, int last) {
    std::vector<uint8_t> out;
    for (int c = first; c <= last; ++c) out.push_back(uint8_t(c));
    return out;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keyed by level and step. The three lists are the cells to light, a downward shift for each of
// them, and the hand's place: two cells for a drag, one for a tap. Cells count row by row from the
// top: with nine columns, step 2 of level 1 drags from 14 (row 1, column 5) to 5, the cell right
// above it.
const std::map<std::pair<int, int>, structDataHelp>& Cells() {
    static const std::map<std::pair<int, int>, structDataHelp> cells = {
        {{1, 2}, {{4, 5, 6, 14}, {}, {14, 5}}},
        {{2, 1}, {{30, 22, 31, 32, 33}, {}, {31, 22}}},
        {{2, 2}, {{31, 32, 33, 42}, {}, {42, 33}}},
        {{3, 1}, {{14, 22, 20, 21, 30, 38}, {}, {14, 22}}},
        {{3, 2}, {{46, 38, 45, 47}, {}, {38, 46}}},
        {{3, 3}, {{26, 18, 17, 19, 10, 2}, {}, {26, 18}}},
        {{3, 4}, {{34, 26, 33, 35}, {}, {26, 34}}},
        {{4, 1}, {{36, 37, 21, 29, 45, 53}, {}, {36, 37}}},
        {{4, 2}, {{52, 53}, {}, {53, 52}}},
        {{5, 1}, {{42, 43}, {}, {43, 42}}},
        {{7, 2}, {{30}, {}, {30}}},
        {{9, 1},
         {Join(Join(Join(Join(Range(15, 19), Range(22, 26)), Range(29, 33)), Range(36, 40)), Range(43, 47)),
          {},
          {}}},
        {{12, 2}, {Range(54, 62), {}, {58, 59}}},
        {{13, 2},
         {{1, 2, 6, 7, 63, 64, 65, 66, 67, 68, 69, 70, 71}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}}},
        {{15, 2}, {{1, 8, 15, 22, 29, 36, 43, 50}, {}, {29, 36}}},
        {{16, 1}, {Range(24, 55), {}, {}}},
        {{18, 2}, {{40}, {}, {40}}},
        {{25, 2}, {{3, 66}, {}, {3, 66}}},
        {{31, 1}, {Join(Range(21, 34), Range(42, 62)), {}, {}}},
        {{61, 1}, {{14, 17, 20, 42, 43, 44, 45, 46, 47, 48}, {}, {}}},
        {{76, 1}, {{26, 27, 28, 29, 57, 58, 59, 60, 61, 62}, {}, {}}},
    };
    return cells;
}

std::string StepName(int level, int step) {
    return "Level" + std::to_string(level) + "Step" + std::to_string(step);
}

// The hand's loop: still for 0.1 s, then a straight move to the target that ends at `duration`,
// shown until 0.3 s after, hidden for the rest of the loop, which lasts duration + 2 s.
class HandMoveClip : public Behaviour {
public:
    Vector3 from, to;
    float duration = 0.5f;
    float elapsed = 0;

protected:
    void Awake() override { Decoration::Mark(gameObject()); }
    void Update() override {
        elapsed += Time::deltaTime;
        // With a duration of 0.5 s the loop is 2.5 s: still to 0.1, moving to 0.5, shown to 0.8,
        // then hidden. At 0.3 the hand is (0.3 - 0.1) / 0.4, half of the way.
        const float loop = duration + 2.f;
        float t = std::fmod(elapsed, loop);
        Vector3 p = to;
        if (t <= 0.1f)
            p = from;
        else if (t < duration)
            p = from + (to - from) * ((t - 0.1f) / (duration - 0.1f));
        transform()->localPosition = {p.x, p.y, from.z};
        bool shown = t <= duration + 0.3f;
        // Hidden by alpha, not by deactivating: Update has to go on running to show it again, and
        // HandShown still counts an invisible hand as shown.
        if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->color.a = shown ? 1.f : 0.f;
    }
};

GameObject* SpriteObject(const std::string& name, Transform* parent, const std::string& art, Vector2 size,
                         int order) {
    GameObject* go = GameObject::Create(name, parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    auto sprite = std::make_shared<Sprite>();
    sprite->path = art;
    sprite->size = size;
    sr->sprite = sprite;
    sr->SetSortingLayer("Effect");
    sr->sortingOrder = order;
    return go;
}

void SetActive(const Handle<GameObject>& h, bool on) {
    if (auto* g = h.get()) g->SetActive(on);
}

}  // namespace

// A level listed here also needs its case in ShowOnGamePlay, or a lesson would start that shows no
// card.
bool NewHelpController::IsBoardTutorialLevel(int level) {
    return In(level, {1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 15, 16, 18, 25, 31, 61, 76});
}

bool NewHelpController::IsMapTutorialLevel(int level) {
    return In(level, {10, 20, 23});
}

// Steps without cells get one shared empty entry, so callers can use the result unchecked and the
// reference stays valid.
const structDataHelp& NewHelpController::CellData(int lvl, int stp) {
    static const structDataHelp none;
    auto it = Cells().find({lvl, stp});
    return it == Cells().end() ? none : it->second;
}

void NewHelpController::Awake() {
    // A second controller removes itself and leaves the first in charge; OnDestroy makes the
    // matching check so that its going does not clear instance.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    HelpPanels::Register();
}

void NewHelpController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Gets everything ready but shows no card; ShowOnGamePlay opens the first. On the map, without a
// board or on a level with no lesson, bIsHelp goes false and ShowOnGamePlay does nothing.
void NewHelpController::StartOnBoard(Board* board) {
    scriptBoard = board;
    level = LevelLoader::instance ? LevelLoader::instance->level : 0;
    if (bIsOnMap || !board || !IsBoardTutorialLevel(level)) {
        bIsHelp = false;
        return;
    }
    Transform* b = board->transform();
    // The shadow is cut open wherever a lit cell (a sprite mask) stands.
    GameObject* shadow = SpriteObject("Shadow_BG", b, "Art/PlayScene/Help/Shadow.svg", {40, 40}, 40);
    shadow->GetComponent<SpriteRenderer>()->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    shadow->SetActive(false);
    objShadow_BG = shadow;
    // The lit cells, outlines and hand are children of the board, so cell positions can be used as
    // local positions without conversion.
    GameObject* tiles = GameObject::Create("GroupHelpTile", b);
    tiles->SetActive(false);
    objGroupHelpTile = tiles;
    GameObject* lines = GameObject::Create("GroupHelpTileLine", b);
    lines->SetActive(false);
    objGroupHelpTileLine = lines;
    GameObject* hand = SpriteObject("HandGuide", b, "Art/PlayScene/Help/Hand.svg", {1.1f, 1.1f}, 60);
    hand->SetActive(false);
    objHandGuide = hand;

    GameObject* group = GameObject::Create("UIHelpGroup", transform());
    ui::RectTransform::Of(group)->Stretch();
    UIHelpGroup = group;
    GameObject* uiHand = GameObject::Create("UIHandGuide", transform());
    ui::RectTransform::Of(uiHand)->Place({0.5f, 0.5f}, {0.2f, 0.9f}, {90, 90}, {0, 0});
    auto* img = uiHand->AddComponent<ui::Image>();
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Art/PlayScene/Help/Hand.svg";
    sprite->size = {0.9f, 0.9f};
    img->sprite = sprite;
    img->raycastTarget = false;
    uiHand->SetActive(false);
    objUIHandGuide = uiHand;

    if (Screen::drawn) {
        // Never shown nor woken (their behaviours wait for an activation that never comes);
        // they go with the scene.
        GameObject* ahead = GameObject::Create("LessonsAhead", transform());
        ui::RectTransform::Of(ahead)->Stretch();
        ahead->SetActive(false);
        for (int panelStep = 1; panelStep <= kMaxSteps; ++panelStep) {
            const std::string path = Configure::HelpPrefab(StepName(level, panelStep));
            // Steps the lesson does not have are passed over: level 7 has two cards, so 3 to 8
            // build nothing.
            if (!Templates::Has(path)) continue;
            if (GameObject* card = Templates::Instantiate(path, ahead->transform()))
                HelpPanels::PlaceCard(card, HelpPanels::Where::Bottom);  // the size every placing gives
        }
        lessonsAhead = ahead;
    }

    bIsHelp = true;
    step = 0;
}

bool NewHelpController::bIsShowHelpOnGamePlay() const {
    return !bIsOnMap && IsBoardTutorialLevel(level);
}

Vector3 NewHelpController::CellPosition(int order) const {
    return scriptBoard ? scriptBoard->NodeLocalPosition(order) : Vector3{};
}

GameObject* NewHelpController::ShowPanel(const std::string& path, int panelStep, Transform* parent) {
    // A step swapped through before its hand showed leaves its card up: the next card would
    // open over it, and the old arrow still pointed at cells that are done with.
    if (GameObject* old = current.get()) old->SetActive(false);
    GameObject* panel = Templates::Instantiate(path, parent);
    if (!panel) return nullptr;
    panel->name = bIsOnMap ? "Level " + std::to_string(level) + " Begin Step " + std::to_string(panelStep)
                           : "Level " + std::to_string(level) + " Step " + std::to_string(panelStep);
    panel->transform()->localScale = Vector3::one();
    if (auto* popup = panel->GetComponent<HelpPopup>()) {
        popup->level = level;
        popup->panelStep = panelStep;
    }
    // The card keeps clear of the cells it talks about: at the top when they are low on the
    // board, at the bottom otherwise.
    // The ingredients' first panel talks about the cells its second one lights.
    const structDataHelp& data = CellData(level, level == 13 && panelStep == 1 ? 2 : panelStep);
    bool low = false;
    if (scriptBoard && !data.arrCellLight.empty() && scriptBoard->column() > 0) {
        float rows = 0;
        // Integer division drops the column and leaves the row. Cells 4, 5, 6 and 14 on nine
        // columns give rows 0, 0, 0 and 1, a mean of 0.25, which on nine rows is under 4.5, so the
        // card goes to the bottom.
        for (uint8_t c : data.arrCellLight) rows += float(c / scriptBoard->column());
        rows /= float(data.arrCellLight.size());
        low = rows >= float(scriptBoard->row()) * 0.5f;
    }
    float top = 0, bottom = 0;
    if (scriptBoard && scriptBoard->row() > 0 && Camera::main()) {
        Transform* b = scriptBoard->transform();
        // 0.48 is half of a lit cell's 0.96, so the band runs from the upper edge of the first row
        // to the lower edge of the last.
        Vector3 first = scriptBoard->NodeLocalPosition(0, 0),
                last = scriptBoard->NodeLocalPosition(scriptBoard->row() - 1, 0);
        // The lights under the bottom row (over the ingredients' boxes) belong to the board too.
        float below = 0.48f;
        // For level 13 the shift of 1 moves the lower edge to 1.48 below the last row's centre.
        for (float shift : data.arrCellPosChange) below = std::max(below, 0.48f + shift);
        top = Camera::main()->WorldToScreenPoint(b->TransformPoint({first.x, first.y + 0.48f, 0})).y;
        bottom = Camera::main()->WorldToScreenPoint(b->TransformPoint({last.x, last.y - below, 0})).y;
    }
    // A step that points at a button of the bars keeps its card away from them.
    const bool pointsAtButton = panelStep == 1 && In(level, {6, 7, 12, 15, 18, 25});
    HelpPanels::Where where = bIsOnMap                ? HelpPanels::Where::Middle
                              : low || pointsAtButton ? HelpPanels::Where::Top
                                                      : HelpPanels::Where::Bottom;
    // The arrow stands over the middle of the cells the lesson lights.
    std::optional<float> arrowX;
    if (scriptBoard && !data.arrCellLight.empty() && Camera::main()) {
        float x = 0;
        for (uint8_t c : data.arrCellLight) x += CellPosition(c).x;
        x /= float(data.arrCellLight.size());
        const Vector3 at =
            scriptBoard->transform()->TransformPoint({x, CellPosition(data.arrCellLight[0]).y, 0});
        arrowX = Camera::main()->WorldToScreenPoint(at).x;
    }
    HelpPanels::PlaceCard(panel, where, top, bottom, bIsOnMap ? std::nullopt : arrowX);
    // Must be set before progress_HelpGuide runs: ShowHand remembers it to notice a change of
    // card.
    current = panel;
    return panel;
}

// Call after ShowPanel, since the arrow it turns belongs to the current card. If the button is not
// in the scene, neither the hand nor the arrow changes.
void NewHelpController::PointAt(const std::string& buttonPath) {
    GameObject* button = GameObject::Find(buttonPath);
    GameObject* hand = objUIHandGuide.get();
    if (!button || !hand) return;
    hand->transform()->SetParent(button->transform(), false);
    hand->transform()->localPosition = Vector3::zero();
    hand->SetActive(true);
    // The panel's arrow points down at the button.
    if (GameObject* panel = current.get()) {
        auto* rt = ui::RectTransform::Of(button);
        Rect r = rt->GetScreenRect();
        HelpPanels::PointArrowDown(panel, r.x + r.width * 0.5f);
    }
}

// Shows the card that follows step, or nothing when the level's next card comes from elsewhere:
// step 2 of levels 1 and 13 from OnNext, step 2 of the booster levels from CheckToShowHelpScreen.
void NewHelpController::ShowOnGamePlay() {
    if (!bIsHelp || bIsOnMap) return;
    // Clears the lights and hands of the step before; otherwise the new cells would be added to
    // the old lists.
    reset_ValueGuide();
    Transform* group = UIHelpGroup.get() ? UIHelpGroup->transform() : transform();
    auto panel = [&](int panelStep) {
        ShowPanel(Configure::HelpPrefab(StepName(level, panelStep)), panelStep, group);
    };
    auto cells = [&](int panelStep) { progress_HelpGuide(CellData(level, panelStep)); };
    const int s = step;
    switch (level) {
        case 1:
            if (s == 0)
                panel(1), step = 1;
            else if (s == 2)
                panel(3), step = 3;
            break;
        case 2:
        case 3:
        case 4:
            // Steps with cells to play come first, then the closing card without lights. Level 3
            // has four of them, so s from 0 to 3 opens cards 1 to 4 and s = 4 opens card 5; levels
            // 2 and 4 have two.
            if (s < (level == 3 ? 4 : 2))
                panel(s + 1), cells(s + 1), step = s + 1;
            else if (s == (level == 3 ? 4 : 2))
                panel(s + 1), step = s + 1;
            break;
        case 5:
            if (s == 0)
                panel(1), cells(1), step = 1;
            else if (s == 1)
                panel(2), step = 2;
            break;
        case 6:
            if (s == 0) panel(1), PointAt("CanvasUITop/BtnSearch"), step = 1;
            break;
        case 7:
        case 12:
        case 15:
        case 18:
        case 25:
            if (s == 0) {
                panel(1);
                PointAt(level == 7    ? "CanvasUITop/Booster/Single Booster"
                        : level == 12 ? "CanvasUITop/Booster/Row Booster"
                        : level == 15 ? "CanvasUITop/Booster/Column Booster"
                        : level == 18 ? "CanvasUITop/Booster/Rainbow Booster"
                                      : "CanvasUITop/Booster/Oven Booster");
                step = 1;
            }
            break;
        case 9:
        case 16:
        case 31:
        case 61:
        case 76:
            if (s == 0) panel(1), cells(1), step = 1;
            break;
        case 13:
            // No cells are lit yet: OnNext opens card 2, which carries them.
            if (s == 0) panel(1), step = 1;
            break;
        default:
            break;
    }
}

void NewHelpController::CheckToShowHelpScreen() {
    if (!bIsHelp || !In(level, {7, 12, 15, 18, 25})) return;
    // Hide puts the hand and the first card away. At step 2 it also ends the lesson, so bIsHelp
    // has to be asked again before card 2 opens.
    Hide();
    if (!bIsHelp || step != 1) return;
    Transform* group = UIHelpGroup.get() ? UIHelpGroup->transform() : transform();
    ShowPanel(Configure::HelpPrefab(StepName(level, 2)), 2, group);
    progress_HelpGuide(CellData(level, 2));
    step = 2;
}

void NewHelpController::OnNext() {
    // Levels 1 and 13 are the ones whose first card leads on to a second by a press. The new card
    // takes the old one's parent, so it stays in the same group.
    if (bIsHelp && step == 1 && (level == 1 || level == 13)) {
        GameObject* old = current.get();
        Transform* parent = old ? old->transform()->parent() : UIHelpGroup->transform();
        if (old) old->SetActive(false);
        reset_ValueGuide();
        ShowPanel(Configure::HelpPrefab(StepName(level, 2)), 2, parent);
        progress_HelpGuide(CellData(level, 2));
        step = 2;
        return;
    }
    if (auto* c = current.get()) c->SetActive(false);
}

void NewHelpController::OnSkip() {
    step = 0;
    SelfDisactive();
}

// Lights the cells, then brings outlines and hand in half a second later through coroutines.
// listHelpTile and listHelpTileLine keep what is made here until reset_ValueGuide destroys it.
void NewHelpController::progress_HelpGuide(const structDataHelp& data) {
    GameObject* tiles = objGroupHelpTile.get();
    GameObject* lines = objGroupHelpTileLine.get();
    if (!tiles || !lines || !scriptBoard) return;
    for (size_t k = 0; k < data.arrCellLight.size(); ++k) {
        const int c = data.arrCellLight[k];
        const float shift = k < data.arrCellPosChange.size() ? data.arrCellPosChange[k] : 0.f;
        Vector3 at = CellPosition(c);
        if (GameObject* t = Templates::Instantiate(prefHelpTile, tiles->transform())) {
            t->transform()->localScale = Vector3::one();
            t->transform()->localPosition = {at.x, at.y - shift, 0};
            listHelpTile.push_back(t);
        }
        // A shifted light stands below its cell and gets no outline. In level 13, cells 63 to 71
        // light places one unit lower.
        if (shift != 0.f) continue;
        if (GameObject* l = Templates::Instantiate(prefHelpTileLine, lines->transform())) {
            l->transform()->localScale = Vector3::one();
            l->transform()->localPosition = {at.x, at.y, 0};
            listHelpTileLine.push_back(l);
        }
    }
    if (!listHelpTile.empty() || !listHelpTileLine.empty()) {
        SetActive(objShadow_BG, true);
        tiles->SetActive(true);
        StartCoroutine(ShowOutlines(listHelpTileLine));
    }
    if (!data.arrPosHand.empty()) StartCoroutine(ShowHand(data));
}

// The list is taken by value because the coroutine outlives the call that started it. The first
// outline's handle tells whether a later step has replaced the set during the wait.
Routine NewHelpController::ShowOutlines(std::vector<Handle<GameObject>> lines) {
    co_await WaitForSeconds(0.5f);
    // Only when these outlines are still the step's own.
    if (lines.empty() || listHelpTileLine.empty() || lines.front() != listHelpTileLine.front()) co_return;
    SetActive(objGroupHelpTileLine, true);
}

Routine NewHelpController::ShowHand(structDataHelp data) {
    // Kept before the wait and compared after it: if another card opened or the lesson ended in
    // that half second, the hand stays away.
    const Handle<GameObject> panel = current;
    co_await WaitForSeconds(0.5f);
    if (panel != current || !bIsHelp || !scriptBoard) co_return;
    if (data.arrPosHand.size() >= 2) {
        GameObject* hand = objHandGuide.get();
        if (!hand) co_return;
        Vector3 from = CellPosition(data.arrPosHand[0]), to = CellPosition(data.arrPosHand[1]);
        // MoveTo takes the object's present position as the start of the drag, so this comes
        // first.
        hand->transform()->localPosition = {from.x, from.y, 0};
        MoveTo(hand, to.x, to.y, 0.5f);
    } else {
        const int c = data.arrPosHand[0];
        if (c < 0 || size_t(c) >= scriptBoard->nodes.size()) co_return;
        Node* node = scriptBoard->nodes[size_t(c)];
        GameObject* tap = Templates::Instantiate(prefObjHandScreen, node->transform());
        if (!tap) co_return;
        tap->transform()->localScale = Vector3::one();
        tap->transform()->localPosition =
            node->item ? node->item->transform()->localPosition : Vector3::zero();
        objHandScreen = tap;
    }
}

void NewHelpController::MoveTo(GameObject* obj, float NewPos_x, float NewPos_y, float duration) {
    if (!obj) return;
    obj->SetActive(true);
    // A new move replaces the clip that ran before.
    auto* clip = obj->GetComponent<HandMoveClip>();
    if (!clip) clip = obj->AddComponent<HandMoveClip>();
    clip->elapsed = 0;
    clip->from = obj->transform()->localPosition;
    clip->to = {NewPos_x, NewPos_y, clip->from.z};
    clip->duration = duration;
}

bool NewHelpController::HandShown() const {
    auto on = [](const Handle<GameObject>& h) { return h.get() && h->activeSelf(); };
    return on(objHandGuide) || on(objUIHandGuide) || objHandScreen.get() != nullptr;
}

// Clears a step completely, destroying lights and outlines. HideWhenSwap only switches them off
// and leaves the lists, which the next call of this method empties.
void NewHelpController::reset_ValueGuide() {
    for (auto& h : listHelpTile)
        if (auto* g = h.get()) Destroy(g);
    for (auto& h : listHelpTileLine)
        if (auto* g = h.get()) Destroy(g);
    listHelpTile.clear();
    listHelpTileLine.clear();
    SetActive(objShadow_BG, false);
    SetActive(objGroupHelpTile, false);
    SetActive(objGroupHelpTileLine, false);
    SetActive(objHandGuide, false);
    SetActive(objUIHandGuide, false);
    if (auto* tap = objHandScreen.get()) Destroy(tap);
    // Emptied at once so that HandShown does not go on counting a hand that is being destroyed.
    objHandScreen.reset();
}

// Hides the step without touching step or bIsHelp, so the next ShowOnGamePlay can go on from the
// same lesson.
void NewHelpController::HideWhenSwap() {
    SetActive(objShadow_BG, false);
    SetActive(objGroupHelpTile, false);
    SetActive(objGroupHelpTileLine, false);
    SetActive(objHandGuide, false);
    SetActive(objUIHandGuide, false);
    SetActive(current, false);
    if (auto* tap = objHandScreen.get()) Destroy(tap);
    objHandScreen.reset();
}

void NewHelpController::Hide() {
    if (!bIsHelp || bIsOnMap) return;
    // With no hand up yet the card stays; ShowPanel takes it away when the next one opens.
    if (In(level, {1, 2, 3, 4, 5, 6, 7, 9, 12, 15, 18, 25}) && HandShown()) HideWhenSwap();
    // Lessons that end here: the one-card ones, and the booster ones once card 2 is up. Levels 1
    // to 5 continue after this, and level 13 is in neither list, so its own buttons end it.
    if (In(level, {6, 9, 16, 31, 61, 76}) || (In(level, {7, 12, 15, 18, 25}) && step == 2)) {
        step = 0;
        SelfDisactive();
    }
}

void NewHelpController::HideOnSwapBack() {
    if (!bIsHelp || !In(level, {2, 3})) return;
    step = 0;
    SelfDisactive();
}

void NewHelpController::SelfDisactive() {
    // Saved before the flag is cleared: the banner is asked for only when a lesson was really
    // running, not on a repeated call.
    const bool wasHelp = bIsHelp;
    bIsHelp = false;
    Board* board = Board::Instance;
    if (!bIsOnMap && board) {
        board->Hint();
        if (wasHelp && SceneManager::GetActiveSceneName() == kPlayScene &&
            engine::GameServer::Current().InternetReachable())
            engine::Adverts::Current().ShowBanner(true);
    }
    SetActive(UIHelpGroup, false);
    SetActive(objShadow_BG, false);
    SetActive(objGroupHelpTile, false);
    SetActive(objGroupHelpTileLine, false);
    SetActive(objHandGuide, false);
    SetActive(objUIHandGuide, false);
    if (!bIsOnMap && board) board->EnableMaskItems();
    if (auto* tap = objHandScreen.get()) Destroy(tap);
    objHandScreen.reset();
    gameObject()->SetActive(false);
}

void NewHelpController::ShowOnMap() {
    if (!bIsOnMap) return;
    const int opened = GameData::instance ? GameData::instance->GetOpendedLevel() : 1;
    // A level below the opened one gets no hint: with level 12 opened, level 10 returns here. The
    // test of step keeps a second card from opening over the first.
    if (level < opened || step != 0 || !IsMapTutorialLevel(level)) return;
    bIsHelp = true;
    ShowPanel(Configure::HelpPrefab("Level" + std::to_string(level) + "BeginStep1"), 1, transform());
    step = 1;
    transform()->SetAsLastSibling();
}

void NewHelpController::StartBoosterChosen() {
    if (bIsOnMap && bIsHelp && step == 1 && IsMapTutorialLevel(level)) {
        step = 0;
        SelfDisactive();
    }
}

void NewHelpController::Update() {
    KeepGroupOverCanvas();
}

// Inside the booster bar the help group still spans the whole screen, so its panels are
// placed the same way on every level and window size.
void NewHelpController::KeepGroupOverCanvas() {
    GameObject* group = UIHelpGroup.get();
    // While the group is still the controller's own child its stretched anchors do the work; the
    // rest is for a group moved under another parent.
    if (!group || group->transform()->parent() == transform()) return;
    auto* rt = ui::RectTransform::Of(group);
    auto* canvas = ui::Canvas::All().empty() ? nullptr : rt->canvas();
    if (!canvas) return;
    Vector2 size = canvas->size();
    // With both anchors on one point sizeDelta is the full size, so the group takes the canvas's
    // size whatever its parent measures.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size;
    group->transform()->SetPosition(canvas->transform()->position());
}
