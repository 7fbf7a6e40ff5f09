#pragma once
// Small builders for the play screen's interface (panels, labels, buttons) and the conversions
// between interface positions and board units. Panels are plain; buttons and cards are nine-sliced
// pictures tinted by their colour.

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace UIKit {

inline const engine::Color kPanel{0.98f, 0.93f, 0.86f, 1};
inline const engine::Color kBar{0.36f, 0.18f, 0.42f, 0.92f};
inline const engine::Color kButton{0.95f, 0.45f, 0.6f, 1};
inline const engine::Color kButtonGreen{0.35f, 0.75f, 0.35f, 1};
inline const engine::Color kButtonBlue{0.3f, 0.55f, 0.9f, 1};
inline const engine::Color kGold{1.f, 0.8f, 0.2f, 1};
inline const engine::Color kGrey{0.55f, 0.55f, 0.6f, 1};
inline const engine::Color kText{0.3f, 0.15f, 0.3f, 1};

// An empty element (a group) with its rect.
engine::GameObject* Group(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 size, engine::Vector2 position);
engine::ui::Image* Panel(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                         engine::Vector2 size, engine::Vector2 position, engine::Color color);
engine::ui::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                        int fontSize, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position,
                        engine::Color color = engine::Color::White());
// A popup button: its handler runs 0.1 s after the press.
engine::ui::AnimatedButton* Button(engine::Transform* parent, const std::string& name,
                                   const std::string& text, engine::Vector2 anchor, engine::Vector2 size,
                                   engine::Vector2 position, engine::Color color,
                                   std::function<void()> onClick);

// Draws `image` as a nine-sliced picture (art path under content/, e.g. "Art/PlayScene/UI/Panel.svg"):
// cut at `border` of its size, edges `thickness` canvas units thick, tinted by the image's colour.
void Slice(engine::ui::Image* image, const std::string& art, float border, float thickness);

// A picture of the generated art ("Map/LevelOpened" is content/Art/Map/LevelOpened.svg), at
// the shape its file declares; one shared picture per name.
engine::SpriteRef Art(const std::string& name);

// Makes `view` a clipped scroll view with an empty "Content" of `contentSize` hung from the edge
// the list starts at (`edge` as an anchor: {0.5, 1} top, {0.5, 0} bottom, {0, 0.5} left); it
// scrolls vertically for a top or bottom edge, else horizontally.
struct ScrollParts {
    engine::ui::ScrollRect* scroll = nullptr;
    engine::ui::RectTransform* content = nullptr;
};
ScrollParts MakeScroll(engine::ui::Image* view, engine::Vector2 edge, engine::Vector2 contentSize);

// Popups open by growing from the middle and close by shrinking back: the two animator states.
void AddPopupAnimator(engine::GameObject* popup, const char* open = "Open", const char* close = "Close");

engine::ui::Text* TextAt(engine::GameObject* root, const std::string& path);
engine::GameObject* ObjectAt(engine::GameObject* root, const std::string& path);

// Interface elements of overlay canvases sit at screen pixels; the board is in world units.
engine::Vector3 UiToWorld(engine::Vector3 uiPosition);
engine::Vector3 WorldToUi(engine::Vector3 world);

// A short answer over a popup ("Not enough coins"): it rises a little and fades out, so a press
// that cannot be honoured never passes silently.
void Toast(engine::Transform* parent, const std::string& text, float y = 0);

// 12345 -> "12,345".
std::string Grouped(int value);

// A smooth curve through (0, a), (0.2, b), (1, c), for the flights to the top bar.
float Curve(float a, float b, float c, float t);

}  // namespace UIKit
