#pragma once
// What can be drawn in the world: sprites with sorting layers and orders, and sprite masks.
// These are plain data; the desktop renderer draws them and headless runs ignore them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A picture: an SVG or PNG under content/ and its size in world units.
struct Sprite {
    std::string path;    // "Art/Cookies/blue.svg"
    Vector2 size{1, 1};  // world units at scale 1
    Vector2 pivot{0.5f, 0.5f};
    Color tint = Color::White();  // multiplied in, for pictures shared by colour variants
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Named sorting layers in drawing order (earlier layers are drawn first).
class SortingLayers {
public:
    static void Define(std::vector<std::string> names);
    static int IndexOf(const std::string& name);  // unknown names draw with the first layer
    static const std::vector<std::string>& Names();
    // Changes with every Define, so an index kept from IndexOf can tell it is stale.
    static uint32_t Version();
};

// Anything with a colour whose alpha can be faded: sprites here, UI images and texts in engine/ui.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
};

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Graphic {
public:
    SpriteRef sprite;
    int sortingLayer = 0;
    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    bool flipX = false;

    void SetSortingLayer(const std::string& layerName) { sortingLayer = SortingLayers::IndexOf(layerName); }
    std::unique_ptr<Component> Clone() const override;

    SpriteRenderer();
    ~SpriteRenderer() override;
    // In no particular order: a destroyed renderer's place is taken by the last one.
    static const std::vector<SpriteRenderer*>& All();

private:
    size_t m_allIndex = 0;
};

// Clips sprites that are VisibleInsideMask to the union of active masks (a rectangle each).
class SpriteMask : public Behaviour {
public:
    Vector2 size{1, 1};
    std::unique_ptr<Component> Clone() const override;

    SpriteMask();
    ~SpriteMask() override;
    static const std::vector<SpriteMask*>& All();
};

}  // namespace engine
