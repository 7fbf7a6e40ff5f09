#include "engine/render/FirstShowing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/LabelLayout.h"
#include "engine/render/SlicedNeed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The picture's size in output pixels as the drawer asks for it (a sliced one at the size its
// edges need).
void ImageNeed(const ui::Image& img, float w, float h, Vector2 scale, float& needW, float& needH) {
    needW = w, needH = h;
    const Sprite* sprite = img.sprite.get();
    if (img.type == ui::Image::Type::Sliced) {
        SlicedNeed(img, scale, w, h, needW, needH);
    } else if (img.preserveAspect && sprite->size.y > 0) {
        const Rect fit = ui::Image::FitAspect({0, 0, w, h}, sprite->size.x / sprite->size.y, {0.5f, 0.5f});
        needW = fit.width, needH = fit.height;
    }
}

// The layout of a label as the drawer makes it for it at rest, and what its lines are drawn with.
struct LabelAtRest {
    TextCache::FontChoice font;
    TextLayoutParams params;
    int outline = 0;
    SDL_Color fill{}, edge{};
};

LabelAtRest AtRest(const ui::Text& t, float w, float h, float scale, const Color& colour) {
    if (!(scale > 0)) scale = 1;
    LabelAtRest l;
    l.font = {t.font, t.bold};
    l.params = LabelLayoutParams(t, w, h, scale);
    l.outline = LabelOutlineWidth(t, scale);
    l.fill = {ChannelByte(colour.r), ChannelByte(colour.g), ChannelByte(colour.b), 255};
    l.edge = {ChannelByte(t.outlineColor.r), ChannelByte(t.outlineColor.g), ChannelByte(t.outlineColor.b),
              255};
    return l;
}

}  // namespace

void FirstShowing::UseSpareTime(TextureCache& textures, TextCache& texts, int64_t frame) {
    if (texts.WarmFonts() || textures.WarmStep()) return;
    if (frame - m_lastLook < kLookEvery) return;
    // Labels left over (more than a look had time for) are looked for again in the next frame.
    m_lastLook = Look(textures, texts, kLabelMilliseconds) ? frame - kLookEvery : frame;
}

bool FirstShowing::Look(TextureCache& textures, TextCache& texts, double milliseconds) {
    m_walked = 0;
    m_more = false;
    m_textStart = texts.TextTicks();
    m_textBudget = uint64_t(milliseconds * 1e-3 * double(SDL_GetPerformanceFrequency()));
    if (m_seen.size() > 20000) m_seen.clear();  // objects come and go; a graphic asked twice costs little
    for (const ui::Canvas* canvas : ui::Canvas::All()) {
        if (!canvas || !canvas->gameObject()->activeInHierarchy() || canvas->transform()->parent()) continue;
        Walk(*canvas, canvas->transform(), false, textures, texts);
    }
    return m_more;
}

void FirstShowing::Walk(const ui::Canvas& canvas, Transform* t, bool hidden, TextureCache& textures,
                        TextCache& texts) {
    if (++m_walked > kWalkLimit) return;
    GameObject* go = t->gameObject();
    if (go->IsBeingDestroyed()) return;
    hidden = hidden || !go->activeSelf();
    if (hidden) {
        auto* rt = go->GetComponent<ui::RectTransform>();
        const auto* img = go->GetComponent<ui::Image>();
        const auto* text = img ? nullptr : go->GetComponent<ui::Text>();
        const ui::UiGraphic* g = img ? static_cast<const ui::UiGraphic*>(img) : text;
        if (rt && g && g->enabled() && !m_seen.count(g)) {
            // Where the drawer would place it: the rect through the canvas, scaled as it lies.
            const Rect r = rt->rect();
            const Vector2 origin = canvas.WorldToScreen(t->TransformPoint({0, 0, 0}));
            const Vector2 scale{(canvas.WorldToScreen(t->TransformPoint({1, 0, 0})) - origin).Magnitude(),
                                (canvas.WorldToScreen(t->TransformPoint({0, 1, 0})) - origin).Magnitude()};
            const float w = r.width * scale.x, h = r.height * scale.y;
            const Color colour{g->color.r * g->stateTint.r, g->color.g * g->stateTint.g,
                               g->color.b * g->stateTint.b, g->color.a * g->stateTint.a};
            if (w <= 0 || h <= 0 || colour.a <= 0) {
                m_seen.insert(g);
            } else if (img) {
                m_seen.insert(g);
                const Sprite* sprite = img->sprite.get();
                const bool blur = img->material && img->material->shader == "Blur";
                if (sprite && !sprite->path.empty() && !blur) {
                    float needW = 0, needH = 0;
                    ImageNeed(*img, w, h, scale, needW, needH);
                    textures.Warm(sprite->path, needW, needH, sprite->tint);
                }
            } else if (!text->text.empty()) {
                // Asked again at every look (found in the cache, it costs next to nothing), so
                // the caches keep a label hidden for longer than they keep what is not drawn.
                // Its layout and each of its lines are made while the look has time left.
                const LabelAtRest l = AtRest(*text, w, h, scale.y, colour);
                auto spent = [&] { return texts.TextTicks() - m_textStart > m_textBudget; };
                if (spent()) {
                    m_more = true;
                } else {
                    const TextLayout& layout = texts.Layout(l.font, text->text, l.params);
                    for (const TextLine& line : layout.lines) {
                        if (spent()) {
                            m_more = true;
                            break;
                        }
                        texts.RenderLine(l.font, layout.pixelSize, line.text, l.fill, l.outline, l.edge);
                    }
                }
            }
        }
    }
    for (Transform* child : t->children()) Walk(canvas, child, hidden, textures, texts);
}

}  // namespace engine
