/*
 * Builds interface elements in code and holds the helpers shared by the popups and the play
 * screen. The builders stack on each other: Group makes the placed object, Panel and Label add a
 * picture or text to it, and Button combines a sliced Panel with an optional Label. Art and Slice
 * each keep a static cache of sprites, so elements using the same picture share one Sprite object.
 * The rest finds children by path, converts positions, shows toasts and does small number work.
 */
#include "game/hud/UIKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/DrawnWhole.h"
#include "engine/ui/Mask.h"

using namespace engine;

namespace UIKit {

GameObject* Group(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size,
                  Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    ui::RectTransform::Of(go)->Place(anchor, {0.5f, 0.5f}, size, position);
    return go;
}

ui::Image* Panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                 Color color) {
    GameObject* go = Group(parent, name, anchor, size, position);
    auto* img = go->AddComponent<ui::Image>();
    img->color = color;
    return img;
}

ui::Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                Vector2 anchor, Vector2 size, Vector2 position, Color color) {
    GameObject* go = Group(parent, name, anchor, size, position);
    auto* label = go->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = ui::TextAnchor::MiddleCenter;
    label->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
    label->verticalOverflow = ui::VerticalWrapMode::Overflow;
    label->color = color;
    label->bold = true;
    // Text takes no touches, so a press on a button's caption reaches the button under it.
    label->raycastTarget = false;
    return label;
}

ui::AnimatedButton* Button(Transform* parent, const std::string& name, const std::string& text,
                           Vector2 anchor, Vector2 size, Vector2 position, Color color,
                           std::function<void()> onClick) {
    ui::Image* img = Panel(parent, name, anchor, size, position, color);
    // The edge is 0.3 of the shorter side, capped at 28. A 200 x 60 button gets 18, while a 200 x
    // 100 one would get 30 and is held to 28. This keeps opposite corners from meeting on small
    // buttons.
    Slice(img, "Art/PlayScene/UI/Button.svg", 0.3f, std::min(28.f, std::min(size.x, size.y) * 0.3f));
    auto* button = img->gameObject()->AddComponent<ui::AnimatedButton>();
    // An empty handler is not registered, since calling an empty std::function throws.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    // The caption is a child named "Text" as large as the button. With an empty text there is no
    // such child, so TextAt finds nothing for it.
    if (!text.empty()) Label(img->transform(), "Text", text, 32, {0.5f, 0.5f}, size, {0, 0});
    return button;
}

ScrollParts MakeScroll(ui::Image* view, Vector2 edge, Vector2 contentSize) {
    GameObject* g = view->gameObject();
    g->AddComponent<ui::RectMask2D>();
    auto* scroll = g->AddComponent<ui::ScrollRect>();
    // The direction follows from the edge alone: {0.5, 1} and {0.5, 0} have a y other than 0.5 and
    // scroll vertically, {0, 0.5} scrolls horizontally.
    const bool vertical = edge.y != 0.5f;
    scroll->vertical = vertical;
    scroll->horizontal = !vertical;
    auto* content = ui::RectTransform::Of(GameObject::Create("Content", view->transform()));
    // Anchors and pivot share the edge point, so position {0, 0} puts the start of the list
    // exactly on that edge and a larger contentSize grows away from it.
    content->anchorMin = content->anchorMax = content->pivot = edge;
    content->sizeDelta = contentSize;
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->viewport = ui::RectTransform::Of(g);
    return {scroll, content};
}

void AddPopupAnimator(GameObject* popup, const char* open, const char* close) {
    auto* anim = popup->AddComponent<ui::Animator>();
    // Each state lasts as long as its tween, 0.3 s; change both together or the state ends before
    // or after the movement. Opening first sets the scale to 0.6, so a popup shown again does not
    // start at full size.
    anim->AddState(open, {0.3f, [](GameObject& g) {
                              g.transform()->localScale = {0.6f, 0.6f, 1};
                              Tween::ScaleTo(&g, Vector3::one(), 0.3f, Ease::OutBack);
                          }});
    anim->AddState(close, {0.3f, [](GameObject& g) {
                               Tween::ScaleTo(&g, {0.6f, 0.6f, 1}, 0.3f, Ease::InBack);
                           }});
    anim->defaultState = open;
    // Only its scale moves while it opens and closes: drawn from one picture of it meanwhile.
    ui::DrawnWhole::Mark(popup);
}

namespace {
// The picture's own shape, from the width and height its file declares (square when unknown).
Vector2 ArtSize(const std::string& path) {
    // Only the first 399 bytes are read, so width and height must stand near the start of the
    // file. The zeroed buffer keeps the text terminated, and a file that cannot be opened leaves
    // it empty, which ends in the square fallback.
    std::ifstream in(Resources::ContentRoot() / path, std::ios::binary);
    char head[400] = {};
    in.read(head, sizeof head - 1);
    const std::string text(head);
    auto number = [&](const char* attr) {
        size_t at = text.find(attr);
        return at == std::string::npos ? 0.f : std::strtof(text.c_str() + at + std::strlen(attr), nullptr);
    };
    // The leading space keeps attributes such as stroke-width from matching. strtof stops at the
    // first character that is not part of the number, so a unit after it does no harm.
    const float w = number(" width=\""), h = number(" height=\"");
    // Scaled so that the longer side is 1: a file of 200 x 100 gives {1, 0.5}.
    return w > 0 && h > 0 ? Vector2{w / std::max(w, h), h / std::max(w, h)} : Vector2{1, 1};
}
}  // namespace

SpriteRef Art(const std::string& name) {
    static std::map<std::string, SpriteRef> cache;
    // The reference points into the map, so filling s below also fills the cache; the file is read
    // once per name. Changing a returned sprite would change it for every element that shares it.
    SpriteRef& s = cache[name];
    if (!s) {
        auto made = std::make_shared<Sprite>();
        made->path = "Art/" + name + ".svg";
        made->size = ArtSize(made->path);
        s = made;
    }
    return s;
}

void Slice(ui::Image* image, const std::string& art, float border, float thickness) {
    if (!image) return;
    // Keyed by the full path including the extension, unlike Art, whose names leave out "Art/" and
    // ".svg".
    static std::map<std::string, SpriteRef> cache;
    SpriteRef& sprite = cache[art];
    if (!sprite) {
        auto made = std::make_shared<Sprite>();
        made->path = art;
        made->size = {0.96f, 0.96f};  // the pictures' 96 x 96 viewBox
        sprite = made;
    }
    image->sprite = sprite;
    image->type = ui::Image::Type::Sliced;
    // The border is a fraction of the picture and the thickness is in canvas units, so the corners
    // keep their size however large the element is.
    image->sliceBorder = {border, border, border, border};
    image->sliceSize = {thickness, thickness, thickness, thickness};
}

GameObject* ObjectAt(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

ui::Text* TextAt(GameObject* root, const std::string& path) {
    GameObject* go = ObjectAt(root, path);
    return go ? go->GetComponent<ui::Text>() : nullptr;
}

Vector3 UiToWorld(Vector3 uiPosition) {
    Camera* cam = Camera::main();
    // Without a main camera the position comes back unchanged, z included; otherwise z is set to 0
    // for the board plane.
    if (!cam) return uiPosition;
    Vector3 w = cam->ScreenToWorldPoint({uiPosition.x, uiPosition.y, 0});
    return {w.x, w.y, 0};
}

Vector3 WorldToUi(Vector3 world) {
    Camera* cam = Camera::main();
    if (!cam) return world;
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y, 0};
}

void Toast(Transform* parent, const std::string& text, float y) {
    if (!parent) return;
    // Toasts under one parent replace each other, so repeated refusals do not pile up text on the
    // same spot.
    if (Transform* old = parent->Find("Toast")) engine::Destroy(old->gameObject());
    ui::Text* label = Label(parent, "Toast", text, 34, {0.5f, 0.5f}, {560, 60}, {0, y}, kGold);
    label->outlineWidth = 3;
    label->outlineColor = kText;
    GameObject* go = label->gameObject();
    Tween::MoveTo(go, go->transform()->localPosition + Vector3{0, 40, 0}, 1.8f, Ease::OutQuad);
    // The fade runs from 1.4 s to 1.9 s and the object is destroyed at 2 s, so it has vanished
    // before it goes. Lengthening the fade or the delay needs a later destroy.
    Tween::FadeTo(go, 0, 0.5f).SetDelay(1.4f);
    engine::Destroy(go, 2.f);
}

std::string Grouped(int value) {
    // Widened before the sign is dropped, because the smallest int has no positive counterpart in
    // int.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    std::string out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Digits are taken from the right, with a comma before every fourth, seventh and so on.
        // For 12345 the text grows 5, 45, 345, then 2,345 and 12,345; the n > 0 test prevents a
        // trailing comma.
        if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++n;
    }
    return value < 0 ? "-" + out : out;
}

float Curve(float a, float b, float c, float t) {
    // Lagrange weights of the keys at 0, 0.2 and 1.
    float w0 = (t - 0.2f) * (t - 1.f) / 0.2f;
    // Each weight is 1 at its own key and 0 at the other two. At t = 0.2 this one is 0.2 * -0.8 /
    // -0.16 = 1, so the result is exactly b. Between the keys the curve may go beyond a, b and c.
    float w1 = t * (t - 1.f) / -0.16f;
    float w2 = t * (t - 0.2f) / 0.8f;
    return a * w0 + b * w1 + c * w2;
}

}  // namespace UIKit
