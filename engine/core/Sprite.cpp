/*
 * Keeps the program-wide lists of sorting layers, sprite renderers and sprite masks. Renderers and
 * masks enter their list on construction and leave it on destruction, so All() also returns
 * disabled ones, and callers filter for themselves. The lists hold plain pointers and own nothing.
 */
#include "engine/core/Sprite.h"

#include <algorithm>

#include "engine/core/LiveList.h"

namespace engine {
namespace {
std::vector<std::string>& LayerNames() {
    // Until Define replaces the list there is one layer, so IndexOf gives 0 for whatever name it
    // is asked.
    static std::vector<std::string> names{"Default"};
    return names;
}
// Swapped out rather than erased on leaving: pieces and effects come and go by the hundred a turn.
LiveList<SpriteRenderer>& Renderers() {
    static LiveList<SpriteRenderer> all;
    return all;
}
std::vector<SpriteMask*>& Masks() {
    static std::vector<SpriteMask*> v;
    return v;
}
}  // namespace

namespace {
uint32_t g_layersVersion = 0;
}

// A name's position becomes its layer index. Renderers keep the index they already stored, so
// after a new order they need SetSortingLayer again.
void SortingLayers::Define(std::vector<std::string> names) {
    LayerNames() = std::move(names);
    ++g_layersVersion;
}
uint32_t SortingLayers::Version() {
    return g_layersVersion;
}
int SortingLayers::IndexOf(const std::string& name) {
    auto& n = LayerNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? 0 : int(it - n.begin());
}
const std::vector<std::string>& SortingLayers::Names() {
    return LayerNames();
}

SpriteRenderer::SpriteRenderer() {
    Renderers().Add(this, &SpriteRenderer::m_allIndex);
}
SpriteRenderer::~SpriteRenderer() {
    Renderers().Remove(this, &SpriteRenderer::m_allIndex);
}
const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return Renderers().All();
}

std::unique_ptr<Component> SpriteRenderer::Clone() const {
    // The copy's constructor has already given it its own place in the list; m_allIndex must not
    // be copied, or removing either one would disturb the other's entry.
    auto c = std::make_unique<SpriteRenderer>();
    c->color = color;
    c->sprite = sprite;
    c->sortingLayer = sortingLayer;
    c->sortingOrder = sortingOrder;
    c->maskInteraction = maskInteraction;
    c->flipX = flipX;
    c->SetEnabled(enabled());
    return c;
}

SpriteMask::SpriteMask() {
    Masks().push_back(this);
}
SpriteMask::~SpriteMask() {
    // A search and an erase, which keeps the remaining masks in creation order.
    std::erase(Masks(), this);
}
const std::vector<SpriteMask*>& SpriteMask::All() {
    return Masks();
}

std::unique_ptr<Component> SpriteMask::Clone() const {
    auto c = std::make_unique<SpriteMask>();
    c->size = size;
    return c;
}

}  // namespace engine
