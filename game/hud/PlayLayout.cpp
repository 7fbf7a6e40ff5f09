#include "game/hud/PlayLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/play/Board.h"

using namespace engine;

namespace {

// Canvas units, as the play screen's interface is built (720 wide in portrait).
constexpr float kTopBarHeight = 200;      // portrait: the bar across the top
constexpr float kBottomToolsTop = 176;    // portrait: the hint and booster buttons (and the prompt) end here
constexpr float kLandscapeHeight = 1000;  // landscape: the top canvas is this tall
constexpr float kPopupHeight = 1280;      // landscape: the popup canvas is this tall
constexpr float kPanelWidth = 320;        // landscape: the left panel (the top bar's contents)
constexpr float kPanelLeft = 20;
constexpr float kToolsWidth = 120;  // landscape: the right column (hint and boosters)
constexpr float kToolsRight = 50;
constexpr float kGap = 14;             // between the interface and the board
constexpr float kBoardMargin = 0.24f;  // world units kept round the cells when fitting (border, exit marks)
constexpr float kTableMargin = 0.05f;  // the table's camera stays while the cells and this much show

// Landscape places of the top bar's children, relative to the panel's centre.
struct PanelSpot {
    const char* name;
    Vector2 at;
};
constexpr PanelSpot kPanelSpots[] = {
    {"Moves", {0, 235}},    {"LevelCaption", {-45, 125}}, {"levelText", {55, 125}},
    {"scoreText", {0, 70}}, {"Target", {0, -190}},
};
// The score bar, its star marks and bursts move together by the bar's offset.
constexpr Vector2 kBarPortrait{-80, -45};
constexpr Vector2 kBarLandscape{0, 15};

constexpr const char* kBoosterNames[5] = {"Single Booster", "Row Booster", "Column Booster",
                                          "Rainbow Booster", "Oven Booster"};

ui::RectTransform* RectOf(GameObject* go) {
    return go ? ui::RectTransform::Of(go) : nullptr;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Scale(GameObject* canvas, bool landscape, float height) {
    if (!canvas) return;
    auto* scaler = canvas->GetComponent<ui::CanvasScaler>();
    if (!scaler) return;
    scaler->matchWidthOrHeight = landscape ? 1.f : 0.f;
    scaler->referenceResolution = {720, landscape ? height : 1280};
}

}  // namespace

void PlayLayout::Start() {
    Arm();
}

// A changed window is refitted, and a camera the aspect table set anew fitted again, at the end
// of the frame, after everything else moved and before it is drawn. Both changes are made
// before the frame's updates (the window's size with the events, the table's size on a resize),
// so a look here finds them; a routine waiting for the end of every frame would keep the
// scheduler's end-of-frame pass busy in every frame of a game for the rare frame it acts in.
void PlayLayout::Update() {
    if (m_armed) return;
    Camera* cam = Camera::main();
    if (Screen::width != m_width || Screen::height != m_height || (cam && cam->orthographicSize != m_setSize))
        Arm();
}

void PlayLayout::OnDisable() {
    m_armed = false;  // its routine stops with it
}

void PlayLayout::Arm() {
    m_armed = true;
    StartCoroutine(RefitAtEndOfFrame());
}

Routine PlayLayout::RefitAtEndOfFrame() {
    co_await WaitForEndOfFrame();
    m_armed = false;
    if (Screen::width != m_width || Screen::height != m_height) {
        Refit();
        co_return;  // the camera is looked at again in the next frame
    }
    Camera* cam = Camera::main();
    if (cam && cam->orthographicSize != m_setSize) FitCamera();
}

void PlayLayout::Remember() {
    if (m_remembered) return;
    m_remembered = true;
    if (Camera* cam = Camera::main()) m_cameraHome = cam->transform()->localPosition;
    if (GameObject* bar = topBar.get()) {
        for (Transform* child : bar->transform()->children())
            if (auto* rt = RectOf(child->gameObject()))
                m_topChildren.push_back({child->gameObject(), rt->anchoredPosition(), rt->sizeDelta});
    }
    if (GameObject* bar = boosterBar.get()) {
        for (const char* slot : kBoosterNames)
            if (Transform* t = bar->transform()->Find(slot))
                if (auto* rt = RectOf(t->gameObject()))
                    m_boosters.push_back({t->gameObject(), rt->anchoredPosition(), rt->sizeDelta});
    }
}

void PlayLayout::Refit() {
    Remember();
    if (!pauseButton) pauseButton = GameObject::Find("CanvasUITop/BtnSetting");
    if (GameObject* pause = pauseButton.get(); pause && !m_pauseRemembered) {
        m_pausePortrait = RectOf(pause)->anchoredPosition();
        m_pauseRemembered = true;
    }
    m_width = Screen::width;
    m_height = Screen::height;
    m_landscape = m_height > 0 && float(m_width) / float(m_height) > kLandscapeFrom;
    LayOutInterface();
    ui::RectTransform::SyncAll();
    FitCamera();
}

float PlayLayout::CanvasUnit() const {
    GameObject* c = canvasTop.get();
    auto* canvas = c ? c->GetComponent<ui::Canvas>() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.f;
}

void PlayLayout::LayOutInterface() {
    const float aspect = m_height > 0 ? float(m_width) / float(m_height) : 0.5625f;
    // A landscape window just past 3:4 leaves little beside the panels: the canvas grows
    // taller (everything on it smaller) so the board keeps at least 0.6 of the height.
    const float canvasHeight =
        m_landscape
            ? std::max(kLandscapeHeight, (kPanelLeft + kPanelWidth + kToolsWidth + kToolsRight + 4 * kGap) /
                                             std::max(aspect - 0.6f, 0.05f))
            : 1280;
    Scale(canvasTop.get(), m_landscape, canvasHeight);
    Scale(canvasPopup.get(), m_landscape, std::max(kPopupHeight, canvasHeight));

    if (GameObject* bar = topBar.get()) {
        Tween::Kill(bar);  // an opening slide would end where the old layout rested
        auto* rt = RectOf(bar);
        if (m_landscape) {
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->sizeDelta = {kPanelWidth, 700};
            m_topHome = {kPanelLeft + kPanelWidth * 0.5f, 0};
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->sizeDelta = {720, kTopBarHeight};
            m_topHome = {0, -kTopBarHeight * 0.5f};
        }
        rt->SetAnchoredPosition(m_topHome);
        const Vector2 barShift = kBarLandscape - kBarPortrait;
        for (const Place& p : m_topChildren) {
            GameObject* go = p.object.get();
            if (!go) continue;
            auto* crt = RectOf(go);
            Vector2 at = p.portrait;
            if (m_landscape) {
                at = p.portrait + barShift;  // the score bar's parts
                if (go->name == "Bg") {
                    at = {0, 0};
                    crt->sizeDelta = {kPanelWidth, 700};
                }
                for (const PanelSpot& s : kPanelSpots)
                    if (go->name == s.name) at = s.at;
            } else if (go->name == "Bg") {
                crt->sizeDelta = p.size;
            }
            crt->SetAnchoredPosition(at);
        }
    }

    if (GameObject* bar = boosterBar.get()) {
        auto* rt = RectOf(bar);
        if (m_landscape) {
            rt->anchorMin = rt->anchorMax = {1, 0.5f};
            rt->sizeDelta = {kToolsWidth, 560};
            rt->SetAnchoredPosition({-(kToolsRight + kToolsWidth * 0.5f), -90});
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->sizeDelta = {560, 120};
            rt->SetAnchoredPosition({70, 90});
        }
        for (size_t k = 0; k < m_boosters.size(); ++k) {
            GameObject* go = m_boosters[k].object.get();
            if (!go) continue;
            RectOf(go)->SetAnchoredPosition(m_landscape ? Vector2{0, 220.f - 110.f * float(k)}
                                                        : m_boosters[k].portrait);
        }
    }

    if (GameObject* pause = pauseButton.get()) {
        auto* rt = RectOf(pause);
        if (m_landscape) {
            rt->anchorMin = rt->anchorMax = {1, 0.5f};
            rt->SetAnchoredPosition({-(kToolsRight + kToolsWidth * 0.5f), 425});
        } else {
            rt->anchorMin = rt->anchorMax = {1, 1};
            rt->SetAnchoredPosition(m_pausePortrait);
        }
    }

    if (GameObject* hint = hintButton.get()) {
        auto* rt = RectOf(hint);
        if (m_landscape) {
            rt->anchorMin = rt->anchorMax = {1, 0.5f};
            rt->SetAnchoredPosition({-(kToolsRight + kToolsWidth * 0.5f), 305});
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->SetAnchoredPosition({-290, 90});
        }
    }

    if (GameObject* prompt = boosterPrompt.get()) {
        auto* rt = RectOf(prompt);
        if (m_landscape) {
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->sizeDelta = {kPanelWidth, 34};
            rt->SetAnchoredPosition({kPanelLeft + kPanelWidth * 0.5f, -315});
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->sizeDelta = {560, 34};
            rt->SetAnchoredPosition({70, 156});
        }
    }

    if (GameObject* skip = tapToSkip.get()) {
        auto* rt = RectOf(skip);
        if (m_landscape) {
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->sizeDelta = {kPanelWidth, 90};
            rt->SetAnchoredPosition({kPanelLeft + kPanelWidth * 0.5f, 80});
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->sizeDelta = {360, 90};
            rt->SetAnchoredPosition({0, 260});
        }
    }
}

Vector3 PlayLayout::TopBarSlide() const {
    return m_landscape ? Vector3{-(kPanelLeft + kPanelWidth + 40), 0, 0} : Vector3{0, kTopBarHeight, 0};
}

Rect PlayLayout::BoardWorldRect(float margin) const {
    const Board* b = board.get();
    const int rows = b && b->row() > 0 ? b->row() : 9;
    const int cols = b && b->column() > 0 ? b->column() : 9;
    const float cell = Board::NodeSize();
    // The cells are laid out about the board's position, a little above its centre.
    Vector3 centre = b ? b->transform()->position() : Vector3{};
    centre.y += 0.21f;
    const float w = float(cols) * cell + 2 * margin, h = float(rows) * cell + 2 * margin;
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

Rect PlayLayout::BoardRoom() const {
    const float unit = CanvasUnit();
    const float W = float(m_width), H = float(m_height);
    if (m_landscape) {
        const float left = (kPanelLeft + kPanelWidth + kGap) * unit;
        const float right = W - (kToolsRight + kToolsWidth + kGap) * unit;
        const float margin = kGap * unit;
        return {left, margin, std::max(right - left, 1.f), std::max(H - 2 * margin, 1.f)};
    }
    const float bottom = (kBottomToolsTop + kGap * 0.5f) * unit;
    float top = H - (kTopBarHeight + kGap * 0.5f) * unit;
    // The pause button hangs under the bar's right end: the board starts below it.
    if (GameObject* pause = pauseButton.get()) {
        const Rect r = RectOf(pause)->GetScreenRect();
        if (r.height > 0) top = std::min(top, r.y - kGap * 0.5f * unit);
    }
    const float side = 4 * unit;
    return {side, bottom, std::max(W - 2 * side, 1.f), std::max(top - bottom, 1.f)};
}

void PlayLayout::FitCamera() {
    Camera* cam = Camera::main();
    if (!cam || m_width <= 0 || m_height <= 0) return;
    if (cam->orthographicSize != m_setSize) m_tableSize = cam->orthographicSize;
    const Rect cells = BoardWorldRect(kBoardMargin);
    const Rect shown = BoardWorldRect(kTableMargin);
    const Rect room = BoardRoom();
    const float H = float(m_height), W = float(m_width);

    // The table's camera, where the scene put it, when that shows the whole board uncovered.
    float size = m_tableSize > 0 ? m_tableSize : cam->orthographicSize;
    Vector3 at = m_cameraHome;
    auto fits = [&](float s, Vector3 c) {
        const float k = H / (2 * s);  // pixels per world unit
        const float x0 = W * 0.5f + (shown.x - c.x) * k, y0 = H * 0.5f + (shown.y - c.y) * k;
        const float x1 = x0 + shown.width * k, y1 = y0 + shown.height * k;
        return x0 >= room.x - 0.5f && y0 >= room.y - 0.5f && x1 <= room.x + room.width + 0.5f &&
               y1 <= room.y + room.height + 0.5f;
    };
    // The camera that puts the board's middle in the room's middle at size s.
    auto centred = [&](float s, const Rect& area) {
        const float k = H / (2 * s);
        const float roomCx = room.x + room.width * 0.5f, roomCy = room.y + room.height * 0.5f;
        return Vector3{area.x + area.width * 0.5f - (roomCx - W * 0.5f) / k,
                       area.y + area.height * 0.5f - (roomCy - H * 0.5f) / k, m_cameraHome.z};
    };
    if (!m_landscape && !fits(size, at) && fits(size, centred(size, shown))) {
        at = centred(size, shown);  // the table's size, moved clear of the bars
    } else if (m_landscape || !fits(size, at)) {
        // As large as the room allows, centred in it.
        const float k = std::min(room.width / cells.width, room.height / cells.height);
        size = H / (2 * k);
        at = centred(size, cells);
    }
    cam->orthographicSize = size;
    cam->transform()->localPosition = {at.x, at.y, m_cameraHome.z};
    m_setSize = size;
}

Rect PlayLayout::BoardScreenRect() const {
    Camera* cam = Camera::main();
    const Rect b = BoardWorldRect(0);  // the cells themselves
    if (!cam) return {};
    Vector3 lo = cam->WorldToScreenPoint({b.x, b.y, 0});
    Vector3 hi = cam->WorldToScreenPoint({b.x + b.width, b.y + b.height, 0});
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::vector<std::pair<std::string, Rect>> PlayLayout::HudScreenRects() const {
    std::vector<std::pair<std::string, Rect>> out;
    auto add = [&](GameObject* go) {
        if (!go) return;
        out.emplace_back(go->name, ui::RectTransform::Of(go)->GetScreenRect());
    };
    if (GameObject* bar = topBar.get()) {
        add(bar);
        for (Transform* child : bar->transform()->children()) add(child->gameObject());
    }
    for (const Place& p : m_boosters) add(p.object.get());
    add(hintButton.get());
    add(boosterPrompt.get());
    add(pauseButton.get());
    return out;
}

std::string PlayLayout::CoveringElement() const {
    const Rect cells = BoardScreenRect();
    for (const auto& [element, r] : HudScreenRects())
        if (Overlaps(cells, r)) return element;
    return {};
}
