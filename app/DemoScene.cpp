#include "app/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Sprite.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

constexpr int kSize = 9;
constexpr float kCell = 0.96f;
const char* const kPieces[] = {"blue", "green", "orange", "purple", "red", "yellow"};

SpriteRef MakeSprite(const std::string& name, Vector2 size, Color tint = Color::White()) {
    auto s = std::make_shared<Sprite>();
    s->path = "Art/Demo/" + name + ".svg";
    s->size = size;
    s->tint = tint;
    return s;
}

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
    Camera* camera = nullptr;
    Transform* background = nullptr;

protected:
    void Update() override {
        float aspect = camera->aspect();
        float halfWidth = kSize * kCell * 0.5f + 0.35f;
        camera->orthographicSize = std::max(6.4f, halfWidth / std::max(0.1f, aspect));
        float h = camera->orthographicSize * 2, w = h * aspect;
        // The picture is 720 x 1280 units of 1/100: cover the view, cropping the longer way.
        float scale = std::max(w / 7.2f, h / 12.8f) * 1.02f;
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
        const float top = CellPosition(0, 0).y + kCell, span = kCell * (kSize + 1);
        for (Transform* piece : transform()->children()) {
            Vector3 p = piece->localPosition;
            p.y -= speed * Time::deltaTime;
            if (p.y < top - span) p.y += span;
            piece->localPosition = p;
        }
    }
};

class DemoSpin final : public Behaviour {
protected:
    void Update() override {
        transform()->localRotation = std::fmod(Time::time * 90.f, 360.f);
        float s = 1.f + 0.15f * std::sin(Time::time * 4.f);
        transform()->localScale = {s, s, 1};
    }
};

void BuildDemo() {
    SortingLayers::Define({"Background", "Default", "Board", "Pieces", "Effects"});

    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->localPosition = {0, 0, -10};
    auto* camera = camGo->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x2a1b3d);

    auto* bg = GameObject::Create("Background");
    AddSprite(bg, MakeSprite("background", {7.2f, 12.8f}), "Background", 0);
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
            cell->AddComponent<SpriteMask>()->size = {kCell, kCell};
        }
    }
    // Columns 1, 4 and 7 fall; the rest stand still (the centre one spins).
    for (int col = 0; col < kSize; ++col) {
        const bool falling = col == 1 || col == 4 || col == 7;
        Transform* parent = pieces->transform();
        if (falling) {
            auto* column = GameObject::Create("Falling " + std::to_string(col), pieces->transform());
            column->AddComponent<DemoFall>()->speed = 1.2f + 0.3f * float(col);
            parent = column->transform();
        }
        for (int row = falling ? -1 : 0; row < kSize; ++row) {
            const char* colour = kPieces[unsigned(row * 5 + col * 7 + 60) % 6];
            auto* piece = GameObject::Create(std::string("Piece ") + colour, parent);
            piece->transform()->localPosition = CellPosition(row, col);
            auto* sr = AddSprite(piece, MakeSprite(std::string("candy_") + colour, {0.86f, 0.86f}), "Pieces", 0);
            sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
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
}

}  // namespace

void RegisterDemoScene(Engine& engine) { engine.RegisterScene(kDemoScene, BuildDemo); }
