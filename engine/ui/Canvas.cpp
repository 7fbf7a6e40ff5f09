/*
 * Keeps a list of the existing canvases and maps each one's units to the screen or to a camera's
 * view. The scale starts in CanvasScaler::ComputeScaleFactor, passes through Canvas::scaleFactor,
 * and is used by size and Refresh. ViewCamera chooses between the two mappings for Refresh and for
 * both point conversions, so they agree. Refresh has to run again after the screen, camera or
 * scaler changes, since it writes plain values into the root Transform.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {
// Raw pointers, not owned: the constructor adds a canvas and the destructor removes it, so
// creation order is kept.
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Keeps the logarithms off zero and negative ratios, and gives size a divisor that is not
    // zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1;
    // The settings are public and change without notice, so every input is compared with the
    // remembered one.
    const Memo& m = m_memo;
    if (m.valid && m.width == screenWidth && m.height == screenHeight && m.refX == referenceResolution.x &&
        m.refY == referenceResolution.y && m.match == matchWidthOrHeight)
        return m.result;
    // Blend in log space so matching halfway between width and height is symmetric.
    float logWidth = std::log2(screenWidth / referenceResolution.x);
    float logHeight = std::log2(screenHeight / referenceResolution.y);
    float match = Mathf::Clamp01(matchWidthOrHeight);
    // For a 1440 x 1280 screen and a 720 x 1280 reference the logs are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives about 1.41.
    float result = std::pow(2.f, logWidth + (logHeight - logWidth) * match);
    m_memo = Memo{
        true,  screenWidth, screenHeight, referenceResolution.x, referenceResolution.y, matchWidthOrHeight,
        result};
    return result;
}

// The memo is not copied; the clone works out its own on first use.
std::unique_ptr<Component> CanvasScaler::Clone() const {
    auto c = std::make_unique<CanvasScaler>();
    c->uiScaleMode = uiScaleMode;
    c->referenceResolution = referenceResolution;
    c->matchWidthOrHeight = matchWidthOrHeight;
    c->scaleFactor = scaleFactor;
    return c;
}

std::unique_ptr<Component> CanvasGroup::Clone() const {
    auto c = std::make_unique<CanvasGroup>();
    c->alpha = alpha;
    c->interactable = interactable;
    c->blocksRaycasts = blocksRaycasts;
    return c;
}

Canvas::Canvas() {
    Canvases().push_back(this);
}
Canvas::~Canvas() {
    std::erase(Canvases(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Canvases();
}

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvases())
        if (c->isActiveAndEnabled() && !c->transform()->parent()) out.push_back(c);
    // A stable sort, so canvases with equal sortingOrder stay in creation order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Canvas* Canvas::CreateRoot(std::string name, int order) {
    GameObject* go = GameObject::Create(std::move(name));
    // Added before the Canvas, whose Awake calls Refresh and so needs the scaler's factor.
    go->AddComponent<CanvasScaler>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    return canvas;
}

void Canvas::Awake() {
    auto* rt = RectTransform::Of(gameObject());
    // Centred, because Refresh puts the root's position at the middle of the screen or view.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    Refresh();
    UiSystem::Get();  // a canvas is what makes pointer routing necessary
}

float Canvas::scaleFactor() const {
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>())
        return scaler->ComputeScaleFactor(float(Screen::width), float(Screen::height));
    return 1;
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {float(Screen::width) / s, float(Screen::height) / s};
}

// nullptr means world positions are screen pixels: overlay mode, or camera mode with no camera to
// be found.
Camera* Canvas::ViewCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

void Canvas::Refresh() {
    Transform* t = transform();
    float s = scaleFactor();
    t->localRotation = 0;
    if (Camera* cam = ViewCamera(); cam && Screen::height > 0) {
        // The view is twice orthographicSize tall. With size 5 on a 1440 x 2560 screen a pixel is
        // 10 / 2560 units; at s = 2 the canvas's 1280 units span 10, the whole view.
        float unitsPerPixel = 2 * cam->orthographicSize / float(Screen::height);
        Vector3 c = cam->transform()->position();
        t->localPosition = {c.x, c.y, 0};
        t->localScale = {s * unitsPerPixel, s * unitsPerPixel, 1};
        return;
    }
    t->localPosition = {float(Screen::width) * 0.5f, float(Screen::height) * 0.5f, 0};
    t->localScale = {s, s, 1};
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    if (Camera* cam = ViewCamera()) return cam->WorldToScreenPoint(world).xy();
    return world.xy();
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
    if (Camera* cam = ViewCamera()) return cam->ScreenToWorldPoint(Vector3(screen));
    return Vector3(screen);
}

}  // namespace engine::ui
