/*
 * Builds a self-running scene with a 9x9 board, a background and a HUD, and animates it with small
 * behaviours. BuildDemo is handed to the engine at registration; it makes the camera, board and
 * pieces with the helpers below, then calls BuildHud, and both wire the behaviours to the objects
 * they drive. The falling, spinning and counting behaviours share one switch, g_motion, and read
 * it on each update, so motion can be turned off before the scene is built or while it runs.
 * Camera fitting and sound ignore that switch.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Sprite.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// When false, the behaviours return before touching anything, so a piece or counter keeps its last
// pose and does not go back to its first one.
bool g_motion = true;
constexpr int kSize = 9;
constexpr float kCell = 0.96f;
// BuildDemo picks from this list with % 6, which must match its length; each name also completes a
// candy_ picture name.
const char* const kPieces[] = {"blue", "green", "orange", "purple", "red", "yellow"};

// Makes a fresh sprite on each call, so cells using the same picture can carry different tints.
SpriteRef MakeSprite(const std::string& name, Vector2 size, Color tint = Color::White()) {
    auto s = std::make_shared<Sprite>();
    s->path = "Art/Demo/" + name + ".svg";
    s->size = size;
    s->tint = tint;
    return s;
}

// Centres the grid on the parent's origin, with row 0 at the top. The middle index is 4, so row 0,
// column 0 lands at (-3.84, 3.84). Row -1 works too and gives the slot just above the board, at y
// = 4.8.
Vector3 CellPosition(int row, int col) {
    return {(float(col) - (kSize - 1) * 0.5f) * kCell, ((kSize - 1) * 0.5f - float(row)) * kCell, 0};
}

SpriteRenderer* AddSprite(GameObject* go, SpriteRef sprite, const char* layer, int order) {
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
    return sr;
}

// Keeps the whole board in view at any window shape, and the background covering the view.
class DemoFit final : public Behaviour {
public:
    // Both pointers are borrowed and used without a null test, so they must be set before the
    // first Update.
    Camera* camera = nullptr;
    Transform* background = nullptr;

protected:
    void Update() override {
        float aspect = camera->aspect();
        float halfWidth = kSize * kCell * 0.5f + 0.35f;
        // The size is half the view's height, so the half width to show, divided by the aspect,
        // gives the size that fits the board. At 9:16 that is 4.67 / 0.5625 = 8.3; in a square
        // window 4.67 is under the floor of 6.4, which then applies. The 0.1 keeps a zero aspect
        // from dividing by zero.
        camera->orthographicSize = std::max(6.4f, halfWidth / std::max(0.1f, aspect));
        float h = camera->orthographicSize * 2, w = h * aspect;
        // The picture is 720 x 1280 units of 1/100: cover the view, cropping the longer way.
        float scale = std::max(w / 7.2f, h / 12.8f) * 1.02f;
        // The larger ratio wins: a square view of 12.8 by 12.8 needs 1.78 across but only 1 down,
        // so 1.78 is used, plus 2% to overlap the edges.
        background->localScale = {scale, scale, 1};
    }
};

// Pieces of one column sliding down forever: each appears in the top cell as it leaves the
// bottom one, so only the masks keep the column tidy.
class DemoFall final : public Behaviour {
public:
    float speed = 2.5f;

protected:
    void Update() override {
        if (!g_motion) return;
        // The loop is ten cells long for nine rows: top is 4.8 and span 9.6. A piece wraps below
        // -4.8, where its 0.86 height has wholly passed the bottom cell's edge at -4.32, so the
        // jump is hidden.
        const float top = CellPosition(0, 0).y + kCell, span = kCell * (kSize + 1);
        for (Transform* piece : transform()->children()) {
            Vector3 p = piece->localPosition;
            p.y -= speed * Time::deltaTime;
            // Adding the span, not setting the top, keeps the overshoot and so the even spacing:
            // -4.83 becomes 4.77.
            if (p.y < top - span) p.y += span;
            piece->localPosition = p;
        }
    }
};

class DemoSpin final : public Behaviour {
protected:
    void Update() override {
        if (!g_motion) return;
        // Angle and scale come straight from the clock and do not add up frame by frame, so they
        // cannot drift. One turn takes 4 seconds, and the scale swings between 0.85 and 1.15.
        transform()->localRotation = std::fmod(Time::time * 90.f, 360.f);
        float s = 1.f + 0.15f * std::sin(Time::time * 4.f);
        transform()->localScale = {s, s, 1};
    }
};

// Music, and a click under every press, so the sound output can be heard working.
class DemoSound final : public Behaviour {
protected:
    void Start() override {
        Audio::SetMusicVolume(0.5f);
        Audio::PlayMusic("music_home");
    }
    void Update() override {
        if (Input::GetMouseButtonDown()) Audio::PlayClip("buttonClick");
    }
};

// The moves counter's ring runs down and refills, to show a radial fill.
class DemoTimer final : public Behaviour {
public:
    ui::Image* ring = nullptr;
    ui::Image* bar = nullptr;
    ui::Text* label = nullptr;

protected:
    void Update() override {
        if (!g_motion) return;
        float t = std::fmod(Time::time / 6.f, 1.f);
        ring->fillAmount = 1 - t;
        bar->fillAmount = 0.15f + 0.85f * std::fabs(std::sin(Time::time * 0.7f));
        // The count goes from 25 to 1 and never shows 0, because t stays below 1: at t = 0.5,
        // int(12.5) is 12 and 13 is shown.
        int moves = 25 - int(t * 25);
        if (moves != m_moves) {
            m_moves = moves;
            label->text = std::to_string(moves);
        }
    }

private:
    // No count is ever -1, so the first update with motion on writes the label.
    int m_moves = -1;
};

ui::Text* AddText(Transform* parent, const char* name, const std::string& text, int size, Vector2 anchor,
                  Vector2 sizeDelta, Vector2 position, ui::TextAnchor align) {
    auto* go = GameObject::Create(name, parent);
    ui::RectTransform::Of(go)->Place(anchor, {0.5f, 0.5f}, sizeDelta, position);
    auto* t = go->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = Color::White();
    t->raycastTarget = false;
    return t;
}

// A null picture leaves the image without a sprite, as the plain bars want. Canvas sizes are a
// hundred times sprite sizes, so a 120 by 120 rectangle gets a 1.2 by 1.2 sprite.
ui::Image* AddImage(Transform* parent, const char* name, const char* picture, Vector2 anchor,
                    Vector2 sizeDelta, Vector2 position) {
    auto* go = GameObject::Create(name, parent);
    ui::RectTransform::Of(go)->Place(anchor, {0.5f, 0.5f}, sizeDelta, position);
    auto* img = go->AddComponent<ui::Image>();
    if (picture) img->sprite = MakeSprite(picture, {sizeDelta.x / 100, sizeDelta.y / 100});
    img->raycastTarget = false;
    return img;
}

void BuildHud() {
    ui::Canvas* canvas = ui::Canvas::CreateRoot("CanvasUITop", 1);
    Transform* root = canvas->transform();
    // The top bar: a sliced panel, the title, a moves ring and a progress bar.
    auto* panel = AddImage(root, "Top Panel", "panel", {0.5f, 1}, {680, 190}, {0, -120});
    panel->type = ui::Image::Type::Sliced;
    panel->sliceBorder = {0.2f, 0.3f, 0.2f, 0.3f};
    panel->sliceSize = {40, 30, 40, 30};
    auto* title =
        AddText(root, "Title", "Sweetfall", 56, {0.5f, 1}, {460, 70}, {-60, -75}, ui::TextAnchor::MiddleLeft);
    title->bold = true;
    title->outlineWidth = 3;
    title->outlineColor = Color::Hex(0x7a1f4f);
    auto* hint = AddText(root, "Hint", "Match three pieces of one colour in a row or column to clear them.",
                         24, {0.5f, 1}, {460, 64}, {-60, -145}, ui::TextAnchor::UpperLeft);
    hint->color = Color::Hex(0xfff2f8);
    auto* ringBack = AddImage(root, "Moves Back", "candy_blue", {0.5f, 1}, {120, 120}, {255, -120});
    ringBack->color = {0.2f, 0.1f, 0.3f, 0.5f};
    auto* ring = AddImage(root, "Moves Ring", "candy_yellow", {0.5f, 1}, {120, 120}, {255, -120});
    ring->type = ui::Image::Type::Filled;
    ring->fillMethod = ui::Image::FillMethod::Radial360;
    ring->fillOrigin = 2;
    auto* moves =
        AddText(root, "Moves", "25", 44, {0.5f, 1}, {120, 120}, {255, -120}, ui::TextAnchor::MiddleCenter);
    moves->bold = true;
    moves->outlineWidth = 2;
    moves->outlineColor = Color::Hex(0x3a1a55);
    auto* barBack = AddImage(root, "Bar Back", nullptr, {0.5f, 0}, {600, 28}, {0, 90});
    barBack->color = {0, 0, 0, 0.35f};
    auto* bar = AddImage(root, "Bar", nullptr, {0.5f, 0}, {600, 28}, {0, 90});
    bar->color = Color::Hex(0xffd21f);
    bar->type = ui::Image::Type::Filled;
    AddText(root, "Score", "Score 12 340", 32, {0.5f, 0}, {600, 44}, {0, 140}, ui::TextAnchor::MiddleCenter)
        ->bold = true;
    auto* timer = root->gameObject()->AddComponent<DemoTimer>();
    timer->ring = ring;
    timer->bar = bar;
    timer->label = moves;
}

void BuildDemo() {
    SortingLayers::Define({"Background", "Default", "Board", "Pieces", "Effects"});

    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->localPosition = {0, 0, -10};
    auto* camera = camGo->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x2a1b3d);

    auto* bg = GameObject::Create("Background");
    AddSprite(bg, MakeSprite("background", {7.2f, 12.8f}), "Background", 0);
    camGo->AddComponent<DemoSound>();
    auto* fit = camGo->AddComponent<DemoFit>();
    fit->camera = camera;
    fit->background = bg->transform();

    auto* board = GameObject::Create("Board");
    board->transform()->localPosition = {0, -0.6f, 0};
    auto* frame = GameObject::Create("Frame", board->transform());
    AddSprite(frame, MakeSprite("board", {kSize * kCell + 0.3f, kSize * kCell + 0.3f}), "Board", 0);

    auto* cells = GameObject::Create("Cells", board->transform());
    auto* pieces = GameObject::Create("Pieces", board->transform());
    const Color light = Color::Hex(0xfbe9ff), dark = Color::Hex(0xe2c6f2);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            auto* cell = GameObject::Create("Cell " + std::to_string(row * kSize + col), cells->transform());
            cell->transform()->localPosition = CellPosition(row, col);
            AddSprite(cell, MakeSprite("cell", {kCell, kCell}, (row + col) % 2 ? dark : light), "Board", 1);
            // The 81 masks touch edge to edge and together cover the 8.64 by 8.64 board, so a
            // falling piece stays visible while it crosses from cell to cell.
            cell->AddComponent<SpriteMask>()->size = {kCell, kCell};
        }
    }
    // Columns 1, 4 and 7 fall; the rest stand still (the centre one spins).
    for (int col = 0; col < kSize; ++col) {
        const bool falling = col == 1 || col == 4 || col == 7;
        Transform* parent = pieces->transform();
        if (falling) {
            auto* column = GameObject::Create("Falling " + std::to_string(col), pieces->transform());
            // Speeds of 1.5, 2.4 and 3.3 keep the three columns out of step.
            column->AddComponent<DemoFall>()->speed = 1.2f + 0.3f * float(col);
            parent = column->transform();
        }
        // A falling column needs ten pieces to fill its ten-cell loop, so it starts one row above
        // the board.
        for (int row = falling ? -1 : 0; row < kSize; ++row) {
            // The 60 is a multiple of 6, so it does not change the pick. One row down adds 5 and
            // one column right adds 7, neither a multiple of 6, so direct neighbours at rest
            // differ: row 0, column 0 gives 60 % 6 = 0, blue, and the piece to its right 67 % 6 =
            // 1, green.
            const char* colour = kPieces[unsigned(row * 5 + col * 7 + 60) % 6];
            auto* piece = GameObject::Create(std::string("Piece ") + colour, parent);
            piece->transform()->localPosition = CellPosition(row, col);
            auto* sr =
                AddSprite(piece, MakeSprite(std::string("candy_") + colour, {0.86f, 0.86f}), "Pieces", 0);
            sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
            // The middle column, 4, is falling, so the spinner sits just left of it.
            if (!falling && row == kSize / 2 && col == 3) piece->AddComponent<DemoSpin>();
            if (!falling && row == 2 && col == 0) sr->flipX = true;
            if (!falling && row == 6 && col == 8) sr->color.a = 0.45f;
        }
    }
    // A piece lifted off the board, drawn over everything, to show sorting layers.
    auto* floating = GameObject::Create("Floating", board->transform());
    floating->transform()->localPosition = {CellPosition(0, 8).x - 0.3f, CellPosition(0, 8).y + 0.4f, 0};
    floating->transform()->localRotation = 20;
    floating->transform()->localScale = {1.3f, 1.3f, 1};
    AddSprite(floating, MakeSprite("candy_yellow", {0.86f, 0.86f}), "Effects", 0);
    BuildHud();
}

}  // namespace

void RegisterDemoScene(Engine& engine) {
    engine.RegisterScene(kDemoScene, BuildDemo);
}
void SetDemoMotion(bool on) {
    g_motion = on;
}
