#include "engine/core/Sprite.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}
std::vector<SpriteRenderer*>& Renderers() {
    static std::vector<SpriteRenderer*> v;
    return v;
}
std::vector<SpriteMask*>& Masks() {
    static std::vector<SpriteMask*> v;
    return v;
}
}  // namespace

namespace {
uint32_t g_layersVersion = 0;
}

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
    m_allIndex = Renderers().size();
    Renderers().push_back(this);
}
SpriteRenderer::~SpriteRenderer() {
    // Swapped out rather than erased: pieces and effects come and go by the hundred a turn.
    auto& all = Renderers();
    SpriteRenderer* last = all.back();
    all[m_allIndex] = last;
    last->m_allIndex = m_allIndex;
    all.pop_back();
}
const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return Renderers();
}

std::unique_ptr<Component> SpriteRenderer::Clone() const {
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
