/*
 * Derives camera rectangles, view sizes and canvas heights from the window's shape. SafeAreaCamera
 * goes first and leaves the usable width and height in Configure; CameraResolution reads them
 * back, forms the aspect ratio and looks up its tables. ScaleToScreenSize then needs the main
 * camera's final orthographic size to stretch a background over the view. RefitOnResize repeats
 * the first two steps in the same order when the window changes.
 */
#include "game/app/CameraFitting.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "game/play/Configure.h"

using namespace engine;

void SafeAreaCamera::Fit() {
    Camera* cam = gameObject()->GetComponent<Camera>();
    float width = float(Screen::width), height = float(Screen::height);
    // With a camera 1920 high, a safe area of 1828 differs by 92 and leads to a cut, while 1905
    // differs by 15 and is ignored. The size of the cut is fixed and does not depend on the
    // difference.
    if (cam && cam->pixelHeight() - Screen::safeArea.height > kTolerance) {
        Rect cut{0, 0, cam->pixelWidth(), cam->pixelHeight() - kCut};
        cam->SetPixelRect(cut);
        if (SceneManager::GetActiveSceneName() == "3.PlayScene") {
            for (const char* path : {"CameraGroup/CameraUITop", "CameraGroup/CameraUIPopup"})
                if (GameObject* o = GameObject::Find(path))
                    if (auto* c = o->GetComponent<Camera>()) c->SetPixelRect(cut);
        }
        width = cut.width;
        height = cut.height;
    }
    // Stored even when nothing was cut, because CameraResolution::Apply prefers these numbers to
    // the screen's.
    if (Configure::instance) {
        Configure::instance->m_fScreenWidth = width;
        Configure::instance->m_fScreenHeight = height;
    }
}

const std::array<float, 14>& CameraResolution::Aspects() {
    // Width divided by height, in rising order, which the search in aiken relies on. The four
    // tables below are read with the same index, so an entry added or removed here needs its
    // partner in each of them.
    static const std::array<float, 14> x{0.4615f, 0.4864f, 0.5555f, 0.562f,  0.5625f, 0.5859f, 0.6f,
                                         0.625f,  0.64f,   0.6428f, 0.6578f, 0.6666f, 0.7f,    0.75f};
    return x;
}
const std::array<float, 14>& CameraResolution::MapSizes() {
    static const std::array<float, 14> v{9.58f, 9.13f, 7.96f, 7.87f, 7.87f, 7.51f, 7.35f,
                                         7.08f, 6.92f, 6.92f, 6.71f, 6.58f, 6.28f, 5.84f};
    return v;
}
const std::array<float, 14>& CameraResolution::PlaySizes() {
    static const std::array<float, 14> v{9.58f, 9.13f, 7.93f, 7.93f, 7.93f, 7.93f, 7.71f,
                                         7.8f,  8.06f, 7.9f,  7.9f,  7.9f,  7.72f, 7.72f};
    return v;
}
const std::array<float, 14>& CameraResolution::TopBarHeights() {
    static const std::array<float, 14> v{1314, 1242, 1178, 1158, 1139, 1148, 1083,
                                         1080, 1065, 1066, 1066, 1053, 1103, 1103};
    return v;
}
const std::array<float, 14>& CameraResolution::PopupHeights() {
    static const std::array<float, 14> v{1616, 1484, 1406, 1400, 1395, 1383, 1384,
                                         1323, 1323, 1323, 1280, 1280, 1280, 1280};
    return v;
}

float CameraResolution::aiken(float r, const std::array<float, 14>& v) {
    const auto& x = Aspects();
    if (r < x[0]) return v[0];
    if (r > x[13]) return v[13];
    // A close match returns the table's own value, so the common screen shapes get their exact
    // entry despite rounding in the division.
    for (size_t i = 0; i < 14; ++i)
        if (std::fabs(x[i] - r) < 0.001f) return v[i];
    size_t c = 0;
    while (c < 14 && x[c] < r) ++c;
    if (c >= 13) return v[13];
    // `c` is at least 1 here, since a ratio at or below the first entry has already returned. For
    // 0.5 in MapSizes `c` is 2: 9.13 + 0.0136 * (7.96 - 9.13) / 0.0691 gives about 8.90.
    return v[c - 1] + (r - x[c - 1]) * (v[c] - v[c - 1]) / (x[c] - x[c - 1]);
}

void CameraResolution::Apply() {
    Configure* config = Configure::instance;
    float w = config ? config->m_fScreenWidth : float(Screen::width);
    float h = config ? config->m_fScreenHeight : float(Screen::height);
    // Guards the division below; the cameras and canvases then keep what they had.
    if (h <= 0) return;
    float r = w / h;
    float size = aiken(r, table == Table::Map ? MapSizes() : PlaySizes());
    if (Camera* main = Camera::main()) main->orthographicSize = size;
    for (auto& cam : arrCameraSet)
        if (Camera* c = cam.get()) c->orthographicSize = size;
    auto* top = pCanvas_UITop_Scaler.get();
    auto* popup = pCanvas_UIPopup_Scaler.get();
    // The two canvases are changed together or not at all, so setting just one of the handles has
    // no effect.
    if (top && popup) {
        top->referenceResolution = {720, aiken(r, TopBarHeights())};
        popup->referenceResolution = {720, aiken(r, PopupHeights())};
    }
}

void ScaleToScreenSize::Fit() {
    auto* sr = gameObject()->GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!sr || !cam) return;
    // At most the first five pictures take part in the draw; further ones in `bg` are not chosen.
    if (chooseSprite && !bg.empty())
        sr->sprite = bg[size_t(Random::Range(0, int(std::min<size_t>(5, bg.size()))))];
    if (!sr->sprite || sr->sprite->size.x <= 0 || sr->sprite->size.y <= 0) return;
    float size = cam->orthographicSize;
    float sw = float(Screen::width), sh = float(Screen::height);
    // The orthographic size is half the view's height in world units. With size 8, a 720 x 1280
    // screen and a 9 x 16 sprite, the view is 9 x 16 and both scales come to 1 plus the margin,
    // 1.05 by default.
    transform()->localScale = {2 * size / sh * sw / sr->sprite->size.x + margin,
                               2 * size / sr->sprite->size.y + margin, 1};
}

void RefitOnResize::Start() {
    // Remembers the starting size, so the first update does not refit without a change.
    m_width = Screen::width;
    m_height = Screen::height;
}

void RefitOnResize::Update() {
    if (Screen::width == m_width && Screen::height == m_height) return;
    m_width = Screen::width;
    m_height = Screen::height;
    // The full rectangle is put back first because SafeAreaCamera::Fit compares the camera's own
    // height with the safe area. Fit then refreshes the size in Configure before Apply reads it.
    if (auto* cam = gameObject()->GetComponent<Camera>())
        cam->SetPixelRect({0, 0, float(m_width), float(m_height)});
    if (auto* safe = gameObject()->GetComponent<SafeAreaCamera>()) safe->Fit();
    if (auto* fit = gameObject()->GetComponent<CameraResolution>()) fit->Apply();
}
