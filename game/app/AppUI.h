#pragma once
// Builders shared by the app's screens (home, map, popups): canvases, candy buttons with an
// icon, labels that shrink to fit their box, popup cards, and the scene's music object.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/UIKit.h"

namespace AppUI {

// Keeps the whole 720 x 1280 reference in view: canvases match the width on tall windows and
// the height on wide ones, so nothing laid out for the reference is ever cut off.
class CanvasFit : public engine::Behaviour {
public:
    static float MatchFor(int width, int height);

protected:
    void Awake() override { Update(); }
    void Update() override;
};

inline const engine::Vector2 kMid{0.5f, 0.5f};

using UIKit::Art;

// A screen-space canvas root named `name` for the 720 x 1280 reference, drawn at `order`.
engine::GameObject* Canvas(const std::string& name, int order);

// A label whose text shrinks (never grows past fontSize) until it fits the box.
engine::ui::Text* FitLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                           int fontSize, engine::Vector2 anchor, engine::Vector2 size,
                           engine::Vector2 position, engine::Color color = engine::Color::White());

// A picture that lets touches through.
engine::ui::Image* Picture(engine::Transform* parent, const std::string& name, const std::string& art,
                           engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position);

// A candy button with a text that fits; the handler runs 0.1 s after the press, with the click
// sound played at the press.
engine::ui::AnimatedButton* TextButton(engine::Transform* parent, const std::string& name,
                                       const std::string& text, engine::Vector2 anchor, engine::Vector2 size,
                                       engine::Vector2 position, engine::Color color,
                                       std::function<void()> onClick, bool clickSound = true,
                                       int fontSize = 34);

// A round icon button (art picture on a candy disc) with a small caption under it.
engine::ui::AnimatedButton* IconButton(engine::Transform* parent, const std::string& name,
                                       const std::string& art, const std::string& caption,
                                       engine::Vector2 anchor, engine::Vector2 position, float size,
                                       std::function<void()> onClick);

// Greys a button out: it still catches touches (nothing under it gets them) but does nothing.
void SetAvailable(engine::ui::Selectable* button, bool available);

// A popup card (the popup framework's "Open"/"Close" animations, the Popup behaviour) with a
// title and a close button at its top right corner calling `onClose` (Popup::Close when empty).
engine::ui::Image* PopupCard(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                             const std::string& title, std::function<void()> onClose = {});

// The scene's "BackgroundMusic" object; scenes without a track of their own name one.
void AddMusic(const std::string& track = {}, float volume = 0);

// The first word of a popup template's path that the app knows, or "" when none is registered.
std::string FirstRegistered(std::initializer_list<const char*> paths);

}  // namespace AppUI
