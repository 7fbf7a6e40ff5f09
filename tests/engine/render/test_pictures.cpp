// Pictures drawn by the software renderer into a plain surface: no window, no display, so
// these run everywhere. They check a few pixels each, never whole images.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/Decoration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/render/FirstShowing.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnWhole.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0},
    kMagenta{255, 0, 255}, kBackground{16, 32, 48};

// A 100 x 100 output with a camera of size 5 at the origin: 10 pixels per unit, world (0, 0)
// at pixel (50, 50), y up in the world and down in pixels.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGB888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (!m_renderer) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
        m_drawer = std::make_unique<SceneDrawer>(m_renderer, RENDER_FIXTURES);
        // Held pictures are blended straight into the output; the full draws go through the
        // renderer, so every comparison with them also checks that blending.
        m_drawer->SetOutputSurface(m_surface);
        auto* cam = GameObject::Create("Main Camera");
        cam->transform()->localPosition = {0, 0, -10};
        m_camera = cam->AddComponent<Camera>();
        m_camera->orthographicSize = 5;
        m_camera->backgroundColor = Color::Hex(0x102030);
    }
    void TearDown() override {
        m_full.reset();
        if (m_fullRenderer) SDL_DestroyRenderer(m_fullRenderer);
        if (m_fullSurface) SDL_FreeSurface(m_fullSurface);
        m_drawer.reset();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }

    SpriteRenderer* Add(const char* picture, Vector2 at, Vector2 size, int order = 0,
                        Transform* parent = nullptr) {
        auto* go = GameObject::Create(picture, parent);
        go->transform()->localPosition = at;
        auto* sr = go->AddComponent<SpriteRenderer>();
        auto s = std::make_shared<Sprite>();
        s->path = std::string("Art/") + picture;
        s->size = size;
        sr->sprite = s;
        sr->sortingOrder = order;
        return sr;
    }
    SpriteMask* AddMask(Vector2 at, Vector2 size) {
        auto* go = GameObject::Create("Mask");
        go->transform()->localPosition = at;
        auto* m = go->AddComponent<SpriteMask>();
        m->size = size;
        return m;
    }

    void Draw() {
        m_drawer->Draw(m_harness.engine(), 100, 100);
        SDL_RenderFlush(m_renderer);
    }
    // The pixel under a world point.
    Rgb At(float wx, float wy) const { return Pixel(int(50 + wx * 10), int(50 - wy * 10)); }
    Rgb Pixel(int x, int y) const {
        uint32_t v = static_cast<const uint32_t*>(m_surface->pixels)[y * (m_surface->pitch / 4) + x];
        Uint8 r, g, b;
        SDL_GetRGB(v, m_surface->format, &r, &g, &b);
        return {r, g, b};
    }
    std::vector<uint32_t> Pixels() const {
        auto* p = static_cast<const uint32_t*>(m_surface->pixels);
        return {p, p + 100 * (m_surface->pitch / 4)};
    }
    // How many pixels of the last Draw differ from the same scene drawn whole, every record,
    // into a surface of its own: what any way of drawing less must look like.
    size_t DifferFromFullDraw() {
        const std::vector<uint32_t> full = FullDraw(), shown = Pixels();
        size_t differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != full[i];
        return differ;
    }
    // The same over the colours only: the output's unused fourth byte, which no window shows,
    // is left as the blitter that drew last leaves it.
    size_t DifferInColourFromFullDraw() {
        const std::vector<uint32_t> full = FullDraw(), shown = Pixels();
        size_t differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) differ += ((shown[i] ^ full[i]) & 0xffffff) != 0;
        return differ;
    }

    // The scene drawn whole, every record, piece by piece, into a surface of its own.
    std::vector<uint32_t> FullDraw() {
        if (!m_full) {
            m_fullSurface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGB888);
            m_fullRenderer = SDL_CreateSoftwareRenderer(m_fullSurface);
            m_full = std::make_unique<SceneDrawer>(m_fullRenderer, RENDER_FIXTURES);
            m_full->SetKeptLayer(false);
            m_full->SetWholePictures(false);
        }
        m_full->Draw(m_harness.engine(), 100, 100);
        SDL_RenderFlush(m_fullRenderer);
        auto* p = static_cast<const uint32_t*>(m_fullSurface->pixels);
        return {p, p + 100 * (m_fullSurface->pitch / 4)};
    }

    testing_support::Harness m_harness{{.screenWidth = 100, .screenHeight = 100}};
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SceneDrawer> m_drawer;
    Camera* m_camera = nullptr;
    SDL_Surface* m_fullSurface = nullptr;
    SDL_Renderer* m_fullRenderer = nullptr;
    std::unique_ptr<SceneDrawer> m_full;
};

Rgb Near(Rgb c) {
    return {(c.r + 8) / 16 * 16, (c.g + 8) / 16 * 16, (c.b + 8) / 16 * 16};
}

}  // namespace

TEST_F(Pictures, LaterOrderDrawsOnTopAndTintsAndAlphaBlend) {
    auto* red = Add("square.svg", {-2, 2}, {2, 2}, 1);
    red->color = {1, 0, 0, 1};
    auto* blue = Add("square.svg", {-1.5f, 2}, {2, 2}, 2);
    blue->color = {0, 0, 1, 1};
    auto* tinted = Add("square.svg", {2, 2}, {2, 2});
    std::const_pointer_cast<Sprite>(tinted->sprite)->tint = {0, 1, 0, 1};
    auto* faded = Add("square.svg", {-2, -2}, {2, 2});
    faded->color.a = 0.5f;
    Draw();
    EXPECT_EQ(At(-2.7f, 2), kRed);
    EXPECT_EQ(At(-1.5f, 2), kBlue);  // the overlap
    EXPECT_EQ(At(2, 2), kGreen);
    EXPECT_EQ(Near(At(-2, -2)), Near({(255 + 16) / 2, (255 + 32) / 2, (255 + 48) / 2}));
    EXPECT_EQ(At(3, -3), kBackground);

    red->sortingOrder = 3;
    Draw();
    EXPECT_EQ(At(-1.5f, 2), kRed);
}

TEST_F(Pictures, MasksShowInsideOnlyOrOutsideOnly) {
    AddMask({-2, 0}, {1, 1});
    AddMask({-1, 0}, {1, 1});
    auto* inside = Add("square.svg", {-1.5f, 0}, {3, 3});
    inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    AddMask({2.5f, 0}, {1, 1});
    auto* outside = Add("square.svg", {2.5f, 0}, {3, 3});
    outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    Draw();
    EXPECT_EQ(At(-2.3f, 0), kWhite);          // first mask
    EXPECT_EQ(At(-0.7f, 0), kWhite);          // second mask, so the union shows
    EXPECT_EQ(At(-1.5f, 0.8f), kBackground);  // on the sprite, above both masks
    EXPECT_EQ(At(2.5f, 0), kBackground);      // in the hole
    EXPECT_EQ(At(2.5f, 1.2f), kWhite);
    EXPECT_EQ(At(1.4f, 0), kWhite);

    // Rotated sprites are clipped the same way.
    inside->transform()->localRotation = 45;
    Draw();
    EXPECT_EQ(At(-2, 0), kWhite);
    EXPECT_EQ(At(-1.5f, 1.2f), kBackground);
}

TEST_F(Pictures, RotationFlipAndNegativeScale) {
    auto* bar = Add("square.svg", {-2.5f, 0}, {3, 0.6f});
    bar->transform()->localRotation = 90;
    auto* flipped = Add("halves.svg", {1, 2.5f}, {2, 2});
    flipped->flipX = true;
    auto* mirrored = Add("halves.svg", {1, -2.5f}, {2, 2});
    mirrored->transform()->localScale = {-1, 1, 1};
    auto* plain = Add("halves.svg", {3.8f, 0}, {2, 2});
    (void)plain;
    Draw();
    EXPECT_EQ(At(-2.5f, 1.2f), kWhite);
    EXPECT_EQ(At(-1.6f, 0), kBackground);
    EXPECT_EQ(At(0.5f, 2.5f), kBlue);
    EXPECT_EQ(At(1.5f, 2.5f), kRed);
    EXPECT_EQ(At(0.5f, -2.5f), kBlue);
    EXPECT_EQ(At(1.5f, -2.5f), kRed);
    EXPECT_EQ(At(3.3f, 0), kRed);
    EXPECT_EQ(At(4.3f, 0), kBlue);
}

TEST_F(Pictures, MissingOrBrokenPicturesShowAPlaceholderAndAreReportedOnce) {
    Add("nowhere.svg", {-2, 0}, {2, 2});
    Add("nowhere.svg", {2, 0}, {2, 2});
    Add("broken.svg", {0, 3}, {2, 2});
    Draw();
    Draw();
    EXPECT_EQ(At(-2, 0), kMagenta);
    EXPECT_EQ(At(2, 0), kMagenta);
    EXPECT_EQ(At(0, 3), kMagenta);
    int reports = 0;
    for (auto& line : m_harness.log()) reports += line.find("nowhere.svg") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(m_harness.LogContains("broken.svg"));
}

TEST_F(Pictures, CameraRectangleLimitsTheWorld) {
    Add("square.svg", {0, 0}, {10, 10})->color = {1, 0, 0, 1};
    m_camera->SetPixelRect({0, 0, 100, 80});  // the top 20 pixels are cut off
    Draw();
    EXPECT_EQ(Pixel(50, 10), kBlack);
    EXPECT_EQ(Pixel(50, 30), kRed);
}

// Unchanged draws are served from a kept texture; what the player sees must be the same as
// drawing everything, frame after frame, also right after something changes, and also where
// something moving is drawn under or over what is kept.
// Whether what changed since the frame shown was decoration alone: the host lowers the picture
// rate only then.
TEST_F(Pictures, ChangesAreJudgedDecorationOnlyWhenEveryChangedDrawIsMarked) {
    auto* board = Add("square.svg", {-2, 0}, {1, 1});
    auto* avatar = GameObject::Create("Avatar");
    Decoration::Mark(avatar);
    auto* body = Add("halves.svg", {2, 0}, {1, 1}, 1, avatar->transform());  // marked through its parent
    auto* hand = Add("square.svg", {0, 3}, {1, 1}, 2);
    Decoration::Mark(hand->gameObject());
    hand->gameObject()->SetActive(false);
    Draw();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool decorationOnly;
    } cases[] = {
        {"a marked child moves",
         [&] {
             body->transform()->localPosition = {2, 1};
         },
         true},
        {"a marked object turns up", [&] { hand->gameObject()->SetActive(true); }, true},
        {"a marked object fades", [&] { hand->color.a = 0.5f; }, true},
        {"a plain object moves",
         [&] {
             board->transform()->localPosition = {-2, 1};
         },
         false},
        {"both move",
         [&] {
             board->transform()->localPosition = {-2, 2};
             body->transform()->localPosition = {2, 2};
         },
         false},
        {"a plain object goes", [&] { board->gameObject()->SetActive(false); }, false},
        {"the background changes", [&] { m_camera->backgroundColor = Color::Hex(0x203040); }, false},
    };
    for (const auto& c : cases) {
        c.change();
        ASSERT_TRUE(m_drawer->Prepare(m_harness.engine(), 100, 100)) << c.what;
        EXPECT_EQ(m_drawer->ChangeIsDecoration(), c.decorationOnly) << c.what;
        m_drawer->Render();
    }
}

TEST_F(Pictures, KeptDrawsLookExactlyLikeAFullDraw) {
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            auto* s = Add("halves.svg", {-4 + 2.f * float(i), -4 + 2.f * float(j)}, {1.8f, 1.8f}, i * 5 + j);
            s->color = {0.2f * float(i + 1), 1, 0.2f * float(j + 1), 1};
            sprites.push_back(s);
        }
    auto* moving = Add("square.svg", {0, 0}, {1, 1}, 100);      // drawn over the grid
    auto* under = Add("square.svg", {0, 0}, {2.5f, 2.5f}, -1);  // drawn under it
    under->color = {0, 0, 0, 1};
    under->transform()->localRotation = 10;
    for (int i = 0; i < 4; ++i) {  // let every picture settle at its drawn size
        Draw();
        DifferFromFullDraw();
    }
    bool sawKept = false;
    for (int frame = 0; frame < 12; ++frame) {
        moving->transform()->localPosition = {-4 + 0.7f * float(frame), 0.3f * float(frame), 0};
        if (frame >= 3)
            under->transform()->localPosition = {5 - 1.3f * float(frame - 3), -1 + 0.4f * float(frame), 0};
        if (frame == 6) sprites[3]->color = {1, 0, 0, 1};            // a change deep in the kept part
        if (frame == 9) sprites[0]->gameObject()->SetActive(false);  // the first record goes
        Draw();
        sawKept |= m_drawer->stats().keptRecords > 0;
        EXPECT_EQ(DifferFromFullDraw(), 0u) << "frame " << frame;
    }
    EXPECT_TRUE(sawKept);
}

// Only what changed is drawn again. Sprites that grow and shrink (drawn scaled from a nearby
// texture), turn, fade, move under and over a board of touching cells, appear and vanish:
// every frame must match drawing everything.
TEST_F(Pictures, DrawingOnlyWhatChangedLooksExactlyLikeAFullDraw) {
    std::vector<SpriteRenderer*> cells;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // 1.1 units apart and 1.1 wide: touching, on fractional pixels.
            auto* s = Add("halves.svg", {-3.85f + 1.1f * float(i), -3.85f + 1.1f * float(j)}, {1.1f, 1.1f},
                          i * 8 + j);
            s->color = {0.1f * float(i + 2), 1, 0.1f * float(j + 2), 1};
            cells.push_back(s);
        }
    auto* pulsing = cells[27];
    auto* turning = Add("square.svg", {1, 1}, {1.5f, 1.5f}, 200);
    auto* below = Add("square.svg", {0, 0}, {2, 2}, -1);
    below->color = {0, 0, 0, 1};
    auto* fading = Add("halves.svg", {-2, 2}, {3, 3}, 300);
    int mostSkipped = 0;
    for (int frame = 0; frame < 24; ++frame) {
        const float t = float(frame);
        pulsing->transform()->localScale = {1 + 0.15f * std::sin(t), 1 + 0.15f * std::sin(t), 1};
        turning->transform()->localRotation = 13 * t;
        below->transform()->localPosition = {-4 + 0.37f * t, 3 - 0.29f * t, 0};
        fading->color = {1, 1, 1, frame < 12 ? 1 - t / 12 : 0.5f};
        if (frame == 8) cells[5]->gameObject()->SetActive(false);
        if (frame == 14) cells[5]->gameObject()->SetActive(true);
        if (frame >= 16)
            turning->transform()->localPosition = {5.3f - 0.6f * (t - 16), 1, 0};  // off the edge and in
        Draw();
        mostSkipped = std::max(mostSkipped, m_drawer->stats().keptRecords);
        EXPECT_EQ(DifferFromFullDraw(), 0u) << "frame " << frame;
    }
    // Most of the board is left as it was while a few cells change.
    EXPECT_GE(mostSkipped, 40);
}

// A pointer moving a little over a board: the rectangles drawn again (which the window alone
// is sent) are small, and the picture stays that of a full draw with draws that are turned or
// growing across them, and draws that go or change order.
TEST_F(Pictures, SmallChangesRedrawSmallRegionsThatLookLikeAFullDraw) {
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            auto* s = Add("halves.svg", {-3 + 2.f * float(i), -3 + 2.f * float(j)}, {1.8f, 1.8f}, i * 4 + j);
            s->color = {0.25f * float(i + 1), 1, 0.25f * float(j + 1), 0.8f};
            sprites.push_back(s);
        }
    auto* small = Add("square.svg", {-4, 4}, {0.6f, 0.6f}, 100);  // a pointer that moves a little
    small->color = {1, 1, 1, 0.7f};
    auto* turned = Add("halves.svg", {1, 1}, {2.5f, 2.5f}, 50);  // turned: never clipped in part
    turned->transform()->localRotation = 25;
    auto* growing = Add("square.svg", {-2, -2}, {1, 1}, 60);
    growing->color = {0, 0, 1, 0.6f};
    for (int i = 0; i < 4; ++i) {
        Draw();
        DifferFromFullDraw();
    }
    bool sawPartial = false;
    for (int frame = 0; frame < 16; ++frame) {
        small->transform()->localPosition = {-4 + 0.55f * float(frame), 4 - 0.45f * float(frame), 0};
        if (frame >= 4 && frame < 8) growing->transform()->localScale = {1 + 0.3f * float(frame - 3), 1, 1};
        if (frame == 8) turned->transform()->localRotation = 40;
        if (frame == 10) sprites[5]->sortingOrder = 99;  // the same draw, now over its neighbours
        if (frame == 12) sprites[0]->gameObject()->SetActive(false);
        if (frame == 14) m_camera->backgroundColor = Color::Hex(0x304050);
        Draw();
        for (const PixelRect& r : m_drawer->shownRegions()) {
            sawPartial = true;
            EXPECT_LT(r.w * r.h, 100 * 100 / 2) << "frame " << frame;
        }
        EXPECT_EQ(DifferFromFullDraw(), 0u) << "frame " << frame;
    }
    EXPECT_TRUE(sawPartial);
}

// A burst's crumbs: many copies turned alike (same picture, size, angle), each in its own
// colour and fade, some mirrored, spinning and shrinking over a board, a few turned their own
// way. Turned once and copied, they must look as if each were turned where it is drawn.
TEST_F(Pictures, CopiesTurnedAlikeLookAsTurnedOneByOne) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Add("halves.svg", {-3 + 2.f * float(i), -3 + 2.f * float(j)}, {2, 2}, i * 4 + j);
    std::vector<SpriteRenderer*> crumbs;
    for (int k = 0; k < 12; ++k) {
        auto* c =
            Add("crumb.svg", {-3.7f + 0.65f * float(k), 0.4f * float(k % 5) - 1}, {1.2f, 1.2f}, 100 + k);
        c->color = {1, 0.5f + 0.04f * float(k), 1, k % 3 == 0 ? 0.6f : 1};
        c->flipX = k % 4 == 1;
        crumbs.push_back(c);
    }
    for (int frame = 0; frame < 14; ++frame) {
        const float t = float(frame);
        for (size_t k = 0; k < crumbs.size(); ++k) {
            Transform* tr = crumbs[k]->transform();
            // Two spins and one size per frame, as a burst's parts; the last one on its own.
            tr->localRotation = k + 1 == crumbs.size() ? 7 * t : (k % 2 ? -1.f : 1.f) * (23 * t + 5);
            const float s = 1 - 0.04f * t;
            tr->localScale = {s, s, 1};
            tr->localPosition = tr->localPosition + Vector3{0.05f, 0.03f, 0};
        }
        Draw();
        EXPECT_EQ(DifferInColourFromFullDraw(), 0u) << "frame " << frame;
    }
}

namespace {
// UI on the 100-pixel output: the canvas is 720 units wide, so 7.2 units per pixel; positions
// are measured from the centre.
struct UiBits {
    Transform* root;
    explicit UiBits(int order = 0) : root(ui::Canvas::CreateRoot("Canvas", order)->transform()) {}
    GameObject* Element(const char* name, Vector2 centrePx, Vector2 sizePx, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : root);
        ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {sizePx.x * 7.2f, sizePx.y * 7.2f},
                                         {(centrePx.x - 50) * 7.2f, (50 - centrePx.y) * 7.2f});
        return go;
    }
    ui::Image* Image(const char* name, const char* picture, Vector2 centrePx, Vector2 sizePx,
                     Transform* parent = nullptr) {
        auto* img = Element(name, centrePx, sizePx, parent)->AddComponent<ui::Image>();
        if (picture) {
            auto s = std::make_shared<Sprite>();
            s->path = std::string("Art/") + picture;
            img->sprite = s;
        }
        return img;
    }
};
}  // namespace

TEST_F(Pictures, UiImagesRectanglesFillsAndClipsOverTheWorld) {
    Add("square.svg", {0, 0}, {10, 10})->color = {0, 0, 1, 1};  // the world: all blue
    UiBits ui;
    ui.Image("Solid", nullptr, {15, 15}, {20, 20})->color = {1, 0, 0, 1};
    ui.Image("Picture", "square.svg", {45, 15}, {20, 20})->color = {0, 1, 0, 1};
    auto* pie = ui.Image("Pie", "square.svg", {75, 15}, {30, 30});
    pie->type = ui::Image::Type::Filled;
    pie->fillMethod = ui::Image::FillMethod::Radial360;
    pie->fillOrigin = 2;  // from the top, clockwise: the top-right quarter
    pie->fillAmount = 0.25f;
    auto* bar = ui.Image("Bar", nullptr, {50, 50}, {60, 10});
    bar->type = ui::Image::Type::Filled;
    bar->fillAmount = 0.5f;  // from the left: x 20..50
    auto* window = ui.Element("Window", {50, 80}, {20, 10});
    window->AddComponent<ui::RectMask2D>();
    // Children are placed from their parent's centre: {50, 50} centres it on the window.
    ui.Image("Clipped", nullptr, {50, 50}, {60, 20}, window->transform())->color = {1, 1, 0, 1};
    Draw();
    EXPECT_EQ(Pixel(15, 15), kRed);
    EXPECT_EQ(Pixel(45, 15), kGreen);
    EXPECT_EQ(Pixel(82, 8), kWhite);  // top-right quarter of the pie
    EXPECT_EQ(Pixel(68, 8), kBlue);   // top-left: not filled
    EXPECT_EQ(Pixel(82, 22), kBlue);  // bottom-right: not filled
    EXPECT_EQ(Pixel(30, 50), kWhite);
    EXPECT_EQ(Pixel(60, 50), kBlue);
    EXPECT_EQ(Pixel(50, 80), (Rgb{255, 255, 0}));
    EXPECT_EQ(Pixel(30, 80), kBlue);  // outside the mask
}

TEST_F(Pictures, TextIsDrawnInItsColourInsideItsRectWhereAligned) {
    if (TextCache::DefaultFontPath(false).empty()) GTEST_SKIP() << "no font installed";
    UiBits ui;
    auto* label = ui.Element("Label", {50, 50}, {90, 30})->AddComponent<ui::Text>();
    label->text = "HHHH";
    label->fontSize = int(20 * 7.2f);  // 20 pixels
    label->color = {1, 0, 0, 1};
    label->alignment = ui::TextAnchor::MiddleLeft;
    label->bold = true;
    Draw();
    // Somewhere on the left of the rect red ink; none on the right or above and below it.
    auto redIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Pixel(x, y).r > 200 && Pixel(x, y).g < 80;
        return n;
    };
    EXPECT_GT(redIn(5, 50, 35, 65), 50);
    EXPECT_EQ(redIn(80, 95, 35, 65), 0);
    EXPECT_EQ(redIn(0, 100, 0, 30), 0);
    EXPECT_EQ(redIn(0, 100, 70, 100), 0);

    label->alignment = ui::TextAnchor::MiddleRight;
    Draw();
    EXPECT_EQ(redIn(5, 20, 35, 65), 0);
    EXPECT_GT(redIn(50, 95, 35, 65), 50);
}

TEST_F(Pictures, FocusedFieldShowsACaretAndBlurredBackdropsDarken) {
    if (TextCache::DefaultFontPath(false).empty()) GTEST_SKIP() << "no font installed";
    Add("square.svg", {0, 0}, {10, 10})->color = {0, 0, 1, 1};
    UiBits ui;
    auto* box = ui.Element("Field", {50, 30}, {90, 30});
    auto* label = ui.Element("Text", {50, 50}, {90, 30}, box->transform())->AddComponent<ui::Text>();
    label->fontSize = int(20 * 7.2f);
    label->color = {1, 0, 0, 1};
    label->alignment = ui::TextAnchor::MiddleLeft;
    box->AddComponent<ui::Image>()->color = {0, 0, 1, 1};
    auto* field = box->AddComponent<ui::InputField>();
    field->textComponent = label;
    auto redColumns = [&] {
        int columns = 0;
        for (int x = 0; x < 100; ++x) {
            bool any = false;
            for (int y = 15; y < 45; ++y) any |= Pixel(x, y).r > 200 && Pixel(x, y).b < 80;
            columns += any;
        }
        return columns;
    };
    m_harness.StepFrames(1);
    Draw();
    EXPECT_EQ(redColumns(), 0);  // empty and not focused: nothing
    field->ActivateInputField();
    m_harness.StepFrames(1);
    Draw();
    EXPECT_GT(redColumns(), 0);  // the caret alone
    EXPECT_LE(redColumns(), 3);

    auto* backdrop = ui.Image("Backdrop", nullptr, {50, 80}, {100, 20});
    backdrop->material = std::make_shared<ui::Material>();
    backdrop->material->shader = "Blur";
    Draw();
    Rgb dark = Pixel(50, 80);
    EXPECT_LT(dark.b, 255 / 2);  // the world behind, darkened
    EXPECT_EQ(dark.r, 0);
}

// A panel's middle of one colour is filled rather than stretched while the panel changes size;
// it must look the same as stretching it, and as the panel put together once it keeps still.
TEST_F(Pictures, APanelsPlainMiddleLooksTheSameFilledStretchedOrPutTogether) {
    UiBits ui;
    auto* panel = ui.Image("Panel", "panel.svg", {50, 50}, {60, 40});  // green frame, red middle
    panel->type = ui::Image::Type::Sliced;
    panel->sliceBorder = {0.3f, 0.3f, 0.3f, 0.3f};
    panel->sliceSize = {10 * 7.2f, 10 * 7.2f, 10 * 7.2f, 10 * 7.2f};
    auto column = [&] {
        std::vector<Rgb> c;
        for (int y = 30; y < 70; ++y) c.push_back(Pixel(50, y));
        return c;
    };
    std::vector<std::vector<Rgb>> shown;
    for (int frame = 0; frame < 5; ++frame) {
        // Growing for three frames (drawn piece by piece), then still (put together).
        const float h = frame < 3 ? 36.f + 2.f * float(frame) : 40.f;
        ui::RectTransform::Of(panel->gameObject())->sizeDelta = {60 * 7.2f, h * 7.2f};
        Draw();
        EXPECT_EQ(Pixel(50, 50), kRed) << "frame " << frame;
        EXPECT_EQ(Pixel(25, 50), kGreen) << "frame " << frame;
        shown.push_back(column());
    }
    // At the same size, filled then put together: the same middle.
    for (size_t i = 0; i < shown[4].size(); ++i) {
        if (shown[4][i] == kRed) {
            EXPECT_EQ(shown[3][i], kRed) << "y " << 30 + i;
        }
    }
}

// A popup's backdrop fading in over a still board, with the popup growing on top: nearly all
// of every frame changes. It must look exactly like drawing everything, for a darkening
// backdrop and for a tinted one (a popup's own colour), and once the board under it moves.
TEST_F(Pictures, ABackdropFadingInOverAStillBoardLooksExactlyLikeAFullDraw) {
    std::vector<SpriteRenderer*> board;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            auto* s = Add("halves.svg", {-4.5f + 1.8f * float(i), -4.5f + 1.8f * float(j)}, {1.8f, 1.8f},
                          i * 6 + j);
            s->color = {0.15f * float(i + 1), 0.9f, 0.15f * float(j + 1), 1};
            board.push_back(s);
        }
    UiBits ui;
    auto* blurred = ui.Image("Backdrop", nullptr, {50, 50}, {100, 100});
    blurred->material = std::make_shared<ui::Material>();
    blurred->material->shader = "Blur";
    auto* tinted = ui.Image("Tinted backdrop", nullptr, {50, 50}, {100, 100});
    auto* popup = ui.Image("Popup", "panel.svg", {50, 50}, {40, 30});
    popup->type = ui::Image::Type::Sliced;
    popup->sliceBorder = {0.3f, 0.3f, 0.3f, 0.3f};
    popup->sliceSize = {6 * 7.2f, 6 * 7.2f, 6 * 7.2f, 6 * 7.2f};
    struct Case {
        const char* what;
        ui::Image* backdrop;
        Color colour;
        int boardMovesFrom;
    } cases[] = {
        {"darkening", blurred, {1, 1, 1, 1}, 99},
        {"tinted", tinted, {0.35f, 0.12f, 0.6f, 0.8f}, 99},
        {"tinted, the board moving", tinted, {0.04f, 0.04f, 0.04f, 0.6f}, 10},
    };
    for (const Case& c : cases) {
        // The board alone first: the backdrop and the popup come in over a frame already shown.
        blurred->SetEnabled(false);
        tinted->SetEnabled(false);
        popup->gameObject()->SetActive(false);
        for (int frame = 0; frame < 3; ++frame) {
            Draw();
            EXPECT_EQ(DifferFromFullDraw(), 0u) << c.what << ", the board alone";
        }
        popup->gameObject()->SetActive(true);
        c.backdrop->SetEnabled(true);
        for (int frame = 0; frame < 16; ++frame) {
            Color colour = c.colour;
            colour.a *= std::min(1.f, 0.1f + 0.07f * float(frame));
            c.backdrop->color = colour;
            const float grow = std::min(1.f, 0.5f + 0.05f * float(frame));
            ui::RectTransform::Of(popup->gameObject())->sizeDelta = {40 * 7.2f * grow, 30 * 7.2f * grow};
            if (frame >= c.boardMovesFrom) board[7]->transform()->localPosition = {0.1f * float(frame), 0, 0};
            Draw();
            EXPECT_EQ(DifferFromFullDraw(), 0u) << c.what << ", frame " << frame;
        }
    }
}

// A lesson's shade: one colour over everything but a hole a mask keeps lit, fading in over a
// still board, with a piece over it in the hole. Put back from the kept board with the shade
// worked out around the hole, it must look as blending it piece by piece.
TEST_F(Pictures, AShadeAroundALitHoleFadingInLooksExactlyLikeAFullDraw) {
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            auto* s = Add("halves.svg", {-4.5f + 1.8f * float(i), -4.5f + 1.8f * float(j)}, {1.8f, 1.8f},
                          i * 6 + j);
            s->color = {0.15f * float(i + 1), 0.9f, 0.15f * float(j + 1), 1};
        }
    AddMask({0.9f, -0.9f}, {3.6f, 1.8f});
    auto* shade = Add("square.svg", {0.3f, 0.2f}, {40, 40}, 100);
    shade->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    auto* lit = Add("square.svg", {0.9f, -0.9f}, {0.8f, 0.8f}, 101);
    lit->color = {1, 0.8f, 0.2f, 1};
    shade->gameObject()->SetActive(false);
    for (int frame = 0; frame < 3; ++frame) {
        Draw();
        EXPECT_EQ(DifferFromFullDraw(), 0u) << "the board alone";
    }
    shade->gameObject()->SetActive(true);
    int kept = 0;
    for (int frame = 0; frame < 12; ++frame) {
        shade->color = {0.05f, 0.02f, 0.1f, std::min(0.7f, 0.1f + 0.06f * float(frame))};
        lit->transform()->localRotation = 0;
        lit->transform()->localPosition = {0.9f + 0.05f * float(frame), -0.9f, 0};
        Draw();
        kept = std::max(kept, m_drawer->stats().keptRecords);
        EXPECT_EQ(DifferFromFullDraw(), 0u) << "frame " << frame;
    }
    EXPECT_GT(kept, 0) << "the board came from the kept pixels";
}

TEST_F(Pictures, SlicedPicturesKeepTheirEdgesWhetherPutTogetherOrNot) {
    UiBits ui;
    auto* panel = ui.Image("Panel", "halves.svg", {50, 50}, {80, 20});  // left half red, right half blue
    panel->type = ui::Image::Type::Sliced;
    panel->sliceBorder = {0.25f, 0.25f, 0.25f, 0.25f};
    panel->sliceSize = {10 * 7.2f, 5 * 7.2f, 10 * 7.2f, 5 * 7.2f};
    struct Case {
        const char* what;
        Color colour;
        Rgb left, right;  // the panel's halves as shown
    } cases[] = {
        {"plain", Color::White(), kRed, kBlue},
        // Put together with its colour in it: the same as modulating every piece.
        {"tinted and see-through", {0.8f, 0.5f, 0.3f, 0.7f}, {147, 9, 14}, {4, 9, 68}},
    };
    for (const Case& c : cases) {
        panel->color = c.colour;
        std::vector<std::vector<Rgb>> frames;
        for (int frame = 0; frame < 4; ++frame) {  // from the second frame on, drawn in one piece
            Draw();
            std::vector<Rgb> row;
            for (int x = 10; x < 90; ++x) row.push_back(Pixel(x, 50));
            frames.push_back(row);
        }
        EXPECT_EQ(frames[0].front(), c.left) << c.what;
        EXPECT_EQ(frames[0].back(), c.right) << c.what;
        EXPECT_EQ(frames[0][25], c.left) << c.what;  // the stretched middle keeps the picture's own halves
        EXPECT_EQ(frames[0][55], c.right) << c.what;
        EXPECT_EQ(Pixel(50, 35), kBackground) << c.what;  // nothing above the panel
        // The same picture every frame, but for the soft seam where red meets blue.
        for (size_t f = 1; f < frames.size(); ++f)
            for (size_t i = 0; i < frames[0].size(); ++i)
                if (frames[0][i] == c.left || frames[0][i] == c.right) {
                    EXPECT_EQ(frames[f][i], frames[0][i]) << c.what << ", frame " << f << ", x " << 10 + i;
                }
    }
}

// A popup marked to be drawn whole grows in from 0.6 of its size and settles: while it grows it
// is one scaled copy of a picture of it at rest and looks nearly as drawn piece by piece; a part
// that moves meanwhile is drawn where it is; at rest it is exactly what drawing it piece by
// piece shows.
TEST_F(Pictures, APopupDrawnWholeWhileItGrowsLooksAsDrawnPieceByPiece) {
    Add("square.svg", {0, 0}, {10, 10})->color = {0.2f, 0.3f, 0.9f, 1};  // the world behind
    UiBits ui;
    auto* popup = ui.Image("Popup", "panel.svg", {50, 50}, {70, 50});
    popup->type = ui::Image::Type::Sliced;
    popup->sliceBorder = {0.3f, 0.3f, 0.3f, 0.3f};
    popup->sliceSize = {8 * 7.2f, 8 * 7.2f, 8 * 7.2f, 8 * 7.2f};
    popup->color = {1, 0.9f, 0.8f, 1};
    auto* still = ui.Image("Still", "halves.svg", {0, 0}, {24, 12}, popup->transform());
    still->color = {1, 1, 1, 0.8f};
    auto* mover = ui.Image("Mover", nullptr, {0, 0}, {8, 8}, popup->transform());
    mover->color = {1, 1, 0, 1};
    ui::RectTransform::Of(mover->gameObject())->SetAnchoredPosition({-20 * 7.2f, 0});
    ui::DrawnWhole::Mark(popup->gameObject());
    Transform* root = popup->transform();

    // Drawn from a picture, an edge may land a pixel off; anything misplaced, missing or
    // wrongly blended shows in far more pixels.
    auto farApart = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)) > 64) {
                    ++n;
                    break;
                }
        return double(n) / double(a.size());
    };
    // Opening (still), at rest, closing with the mover sliding off.
    struct Frame {
        float scale;
        float moverX;
    } frames[] = {{0.6f, -20}, {0.75f, -20}, {0.9f, -20},  {1.05f, -20}, {1.1f, -20}, {1, -20},
                  {1, -20},    {1, -20},     {0.95f, -12}, {0.8f, -4},   {0.65f, 4}};
    for (size_t frame = 0; frame < std::size(frames); ++frame) {
        const auto [s, x] = frames[frame];
        root->localScale = {s, s, 1};
        ui::RectTransform::Of(mover->gameObject())->SetAnchoredPosition({x * 7.2f, 0});
        Draw();
        const std::vector<uint32_t> plain = FullDraw();
        const bool growing = s != 1;
        if (growing) {
            // One copy of the picture, and the mover over it once it moves.
            EXPECT_LE(m_drawer->stats().uiRecords, x == -20 ? 1 : 2) << "frame " << frame;
            EXPECT_EQ(Pixel(int(std::lround(50 + x * s)), 50), (Rgb{255, 255, 0})) << "frame " << frame;
            EXPECT_LT(farApart(Pixels(), plain), 0.08) << "frame " << frame;
        } else if (frame >= 6) {  // at rest: exactly as drawn piece by piece
            EXPECT_EQ(Pixels(), plain) << "frame " << frame;
        }
    }
}

// A bar built hidden (a screen's top bar before it drops in) is made ahead while the frames
// have time to spare: the frames it first shows in rasterise nothing and render no label, and
// look exactly as a drawer that made everything when it showed draws them.
TEST_F(Pictures, HiddenUiMadeAheadShowsAsIfMadeWhenShown) {
    UiBits ui;
    auto* bar = ui.Element("Bar", {50, 50}, {90, 90});
    auto* disc = ui.Image("Disc", "crumb.svg", {30, 30}, {33, 33}, bar->transform());
    auto tinted = std::make_shared<Sprite>(*disc->sprite);
    tinted->tint = {1, 0.8f, 0.6f, 1};
    disc->sprite = tinted;
    auto* wide = ui.Image("Wide", "halves.svg", {70, 30}, {30, 14}, bar->transform());
    wide->preserveAspect = true;
    auto* panel = ui.Image("Panel", "panel.svg", {50, 70}, {80, 30}, bar->transform());
    panel->type = ui::Image::Type::Sliced;
    panel->sliceBorder = {0.3f, 0.3f, 0.3f, 0.3f};
    panel->sliceSize = {8 * 7.2f, 8 * 7.2f, 8 * 7.2f, 8 * 7.2f};
    ui::Text* label = nullptr;
    if (!TextCache::DefaultFontPath(true).empty()) {
        label = ui.Element("Label", {50, 70}, {70, 20}, bar->transform())->AddComponent<ui::Text>();
        label->text = "Moves 20";
        label->fontSize = int(14 * 7.2f);
        label->bold = true;
        label->outlineWidth = 1 * 7.2f;
        label->alignment = ui::TextAnchor::MiddleCenter;
    }
    bar->SetActive(false);
    Draw();
    // The same frames drawn by a drawer that made nothing ahead.
    SDL_Surface* plainSurface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* plainRenderer = SDL_CreateSoftwareRenderer(plainSurface);
    ASSERT_TRUE(plainRenderer) << SDL_GetError();
    auto plain = std::make_unique<SceneDrawer>(plainRenderer, RENDER_FIXTURES);
    plain->SetOutputSurface(plainSurface);
    auto plainDraw = [&] {
        plain->Draw(m_harness.engine(), 100, 100);
        SDL_RenderFlush(plainRenderer);
        auto* p = static_cast<const uint32_t*>(plainSurface->pixels);
        return std::vector<uint32_t>(p, p + 100 * (plainSurface->pitch / 4));
    };
    plainDraw();

    FirstShowing ahead;
    for (int64_t frame = 100; frame < 100 + 40 * FirstShowing::kLookEvery; frame += FirstShowing::kLookEvery)
        ahead.UseSpareTime(m_drawer->textures(), m_drawer->texts(), frame);
    EXPECT_EQ(m_drawer->textures().WarmWaiting(), 0u);

    const int64_t rasterised = m_drawer->textures().Rasterisations();
    const uint64_t textTicks = m_drawer->texts().TextTicks();
    bar->SetActive(true);
    // The first frame draws the coarse steps, the next the exact sizes, then all is still.
    for (int frame = 0; frame < 3; ++frame) {
        Draw();
        EXPECT_TRUE(Pixels() == plainDraw()) << "frame " << frame;
    }
    EXPECT_EQ(m_drawer->textures().Rasterisations(), rasterised);
    if (label) {
        EXPECT_EQ(m_drawer->texts().TextTicks(), textTicks);
    }
    plain.reset();
    SDL_DestroyRenderer(plainRenderer);
    SDL_FreeSurface(plainSurface);
}
