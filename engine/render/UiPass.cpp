// The UI half of SceneDrawer: canvases as engine/ui lays them out (back to front, each depth
// first), turned into draw records after the world's.

#include <algorithm>
#include <cmath>

#include "engine/render/LabelLayout.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/SlicedNeed.h"
#include "engine/render/UiShapes.h"
#include "engine/ui/DrawnWhole.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

SDL_Rect WholePixels(const Rect& r) {
    int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    return {x0, y0, int(std::lround(r.x + r.width)) - x0, int(std::lround(r.y + r.height)) - y0};
}

SDL_FRect WholeFPixels(const Rect& r) {
    SDL_Rect i = WholePixels(r);
    return {float(i.x), float(i.y), float(i.w), float(i.h)};
}

Vector2 Turn(Vector2 p, Vector2 about, float sdlDegrees) {
    if (sdlDegrees == 0) return p;
    float r = sdlDegrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    Vector2 d = p - about;
    return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}

// Whether `src` and the pixel around it (what a smooth stretch samples) lie inside `flat`.
bool InsideFlat(const SDL_Rect& src, const SDL_Rect& flat, int texW, int texH) {
    if (flat.w <= 0 || flat.h <= 0) return false;
    const int x0 = std::max(0, src.x - 1), y0 = std::max(0, src.y - 1);
    const int x1 = std::min(texW, src.x + src.w + 1), y1 = std::min(texH, src.y + src.h + 1);
    return x0 >= flat.x && y0 >= flat.y && x1 <= flat.x + flat.w && y1 <= flat.y + flat.h;
}

}  // namespace

void SceneDrawer::AddUi(int width, int height) {
    m_uiItems->clear();
    ui::BuildDrawList(*m_uiItems);
    const std::vector<ui::DrawItem>& items = *m_uiItems;
    auto owner = [&](size_t i) { return items[i].graphic ? items[i].graphic->gameObject() : nullptr; };
    auto plain = [&](size_t i) {
        const size_t first = m_records.size();
        AddUiItem(items[i], width, height);
        MarkDecoration(first, owner(i));
    };
    for (size_t i = 0; i < items.size();) {
        if (const GameObject* root = m_picturesOn ? ui::DrawnWhole::RootOf(owner(i)) : nullptr) {
            // Its subtree is drawn depth first: the items that follow while they lie under it.
            size_t end = i + 1;
            while (end < items.size() && ui::DrawnWhole::RootOf(owner(end)) == root) ++end;
            if (AddAsPicture(root, i, end, width, height)) {
                i = end;
                continue;
            }
            for (; i < end; ++i) plain(i);
            continue;
        }
        plain(i++);
    }
}

bool SceneDrawer::Picture::Item::operator==(const Item& o) const {
    // Scaled back from a growing pose, an item lands a little apart from frame to frame.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 0.1f; };
    return graphic == o.graphic && near(x, o.x) && near(y, o.y) && near(w, o.w) && near(h, o.h) &&
           rotation == o.rotation && colour == o.colour && flipX == o.flipX && flipY == o.flipY &&
           sprite == o.sprite && fill == o.fill && size == o.size && text == o.text;
}

void SceneDrawer::HeldTexture::Free() {
    if (texture) SDL_DestroyTexture(texture);
    if (surface) SDL_FreeSurface(surface);
    texture = nullptr;
    surface = nullptr;
    pixels = {};
}

bool SceneDrawer::AddAsPicture(const GameObject* root, size_t begin, size_t end, int width, int height) {
    const Transform& t = *root->transform();
    const float s = t.localScale.x;
    Picture& pic = m_pictures[root];
    const bool seen = pic.lastSeen == m_frame - 1;
    // Only while it grows or shrinks (or first shows scaled): still, it is drawn as usual, so a
    // popup at rest looks exactly as drawn piece by piece.
    const bool moving = !seen || pic.lastScale != s;
    pic.lastSeen = m_frame;
    pic.lastScale = s;
    if (!moving || s == 1 || !(s > 0.05f) || t.localScale.y != s || t.localRotation != 0) return false;
    const std::vector<ui::DrawItem>& items = *m_uiItems;
    for (size_t i = begin; i < end; ++i)
        if (items[i].clipped) return false;

    // The items as they are at rest: scaled back about the root's own origin.
    const ui::Canvas* canvas = items[begin].canvas;
    if (!canvas) return false;
    const Vector2 o = canvas->WorldToScreen(t.TransformPoint({0, 0, 0}));
    const float k = 1 / s;
    // Scaled back, the items land a hair's breadth from where they lie at rest, frame by frame,
    // and a half pixel would round either way: on a 1/1024 pixel grid most land where they are.
    auto grid = [](float v) { return std::round(v * 1024.f) / 1024.f; };
    auto back = [&](Vector2 p) { return Vector2{grid(o.x + (p.x - o.x) * k), grid(o.y + (p.y - o.y) * k)}; };
    pic.now.resize(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const ui::DrawItem& item = items[i];
        const Vector2 at = back({item.rect.x, item.rect.y});
        Picture::Item& key = pic.now[i - begin];
        key.graphic = item.graphic;
        key.x = at.x, key.y = at.y, key.w = item.rect.width * k, key.h = item.rect.height * k;
        key.rotation = item.rotation;
        key.colour = PackColor(item.color);
        key.flipX = item.flipX, key.flipY = item.flipY;
        key.sprite = nullptr, key.fill = 0, key.size = 0;
        key.text.clear();
        if (const auto* img = ComponentCast<ui::Image>(item.graphic)) {
            key.sprite = img->sprite.get();
            key.fill = img->fillAmount;
            key.size = int(img->type);
            if (img->type == ui::Image::Type::Filled && img->fillMethod == ui::Image::FillMethod::Radial360)
                return false;  // a pie is made of triangles: not put in a picture
        } else if (const auto* text = ComponentCast<ui::Text>(item.graphic)) {
            key.text = text->text;
            key.size = text->fontSize;
        }
    }
    // Items that moved or changed since the picture was made (a target flying off to the top
    // bar as the popup closes) are left out of it and drawn as usual, over it.
    const size_t n = end - begin;
    const bool sameItems = pic.texture && pic.items.size() == n;
    bool fits = sameItems;
    for (size_t i = 0; fits && i < n; ++i) fits = !pic.inPicture[i] || pic.items[i] == pic.now[i];
    if (!fits) {
        // Made again, unless it keeps changing (content that moves with the popup, which is
        // then drawn as usual): a popup that fills in its second frame is made twice.
        const bool soon = m_frame - pic.madeAt < 8;
        if (soon && pic.quickRemakes >= 1) return false;
        pic.quickRemakes = soon ? pic.quickRemakes + 1 : 0;
        pic.madeAt = m_frame;
        pic.Free();
        // Changed right after it was made (a popup filling in): all of it again; changed later
        // (a part flying off): all but what changed.
        std::vector<char> in(n, 1);
        if (sameItems && !soon)
            for (size_t i = 0; i < n; ++i) in[i] = pic.inPicture[i] && pic.items[i] == pic.now[i];
        pic.inPicture = std::move(in);
        // The items as they are at rest, drawn into a picture of their own.
        const size_t first = m_records.size();
        const int uiRecords = m_stats.uiRecords;
        m_restPass = true;
        for (size_t i = begin; i < end; ++i) {
            if (!pic.inPicture[i - begin]) continue;
            ui::DrawItem rest = items[i];
            const Vector2 at = back({rest.rect.x, rest.rect.y});
            rest.rect = {at.x, at.y, grid(rest.rect.width * k), grid(rest.rect.height * k)};
            rest.pivot = back(rest.pivot);
            rest.scale = {grid(rest.scale.x * k), grid(rest.scale.y * k)};
            AddUiItem(rest, width, height);
        }
        m_restPass = false;
        PixelRect box;
        for (size_t i = first; i < m_records.size(); ++i) {
            const PixelRect& b = m_records[i].bounds;
            if (!b.Empty()) box = box.Empty() ? b : box.Hull(b);
        }
        if (!box.Empty() && box.w <= 2 * width && box.h <= 2 * height)
            pic.texture = RenderPicture(first, box, pic.pixels);
        m_records.resize(first);
        m_stats.uiRecords = uiRecords;
        if (!pic.texture) return false;
        pic.surface = SDL_CreateRGBSurfaceWithFormatFrom(pic.pixels.data(), box.w, box.h, 32, box.w * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
        pic.items = pic.now;
        pic.box = box;
        pic.id = m_nextAssembledId++;
    }
    pic.lastUsed = m_frame;
    // The picture, scaled about the origin as its items are.
    const float h0 = float(height);
    const Vector2 at{o.x + (float(pic.box.x) - o.x) * s, (h0 - o.y) + (float(pic.box.y) - (h0 - o.y)) * s};
    DrawRecord& r = Push(DrawRecord::Kind::Copy, {at.x, at.y, float(pic.box.w) * s, float(pic.box.h) * s}, 0,
                         {o.x, h0 - o.y}, nullptr);
    r.texture = pic.texture;
    r.textureId = pic.id;
    r.pixels = pic.surface;
    r.blend = SDL_BLENDMODE_BLEND;
    Seal(r);
    for (size_t i = begin; i < end; ++i)
        if (!pic.inPicture[i - begin]) {
            const size_t from = m_records.size();
            AddUiItem(items[i], width, height);
            MarkDecoration(from, items[i].graphic ? items[i].graphic->gameObject() : nullptr);
        }
    return true;
}

SDL_Texture* SceneDrawer::RenderPicture(size_t first, const PixelRect& box, std::vector<uint32_t>& pixels) {
    if (!SDL_RenderTargetSupported(m_renderer)) return nullptr;
    SDL_Texture* previous = nullptr;
    SDL_Texture* target = OpenCopyTarget(SDL_PIXELFORMAT_ARGB8888, box.w, box.h, nullptr, &previous);
    if (!target) return nullptr;
    // The records, moved to the picture's corner.
    std::vector<uint32_t> which;
    const float dx = float(box.x), dy = float(box.y);
    for (size_t i = first; i < m_records.size(); ++i) {
        DrawRecord& r = m_records[i];
        r.dst.x -= dx, r.dst.y -= dy;
        for (uint32_t v = 0; v < r.vertexCount; ++v) {
            m_vertices[r.vertexBegin + v].position.x -= dx;
            m_vertices[r.vertexBegin + v].position.y -= dy;
        }
        which.push_back(uint32_t(i));
    }
    // Blending over transparent black leaves colour multiplied by alpha; read back, it is
    // divided out, so the picture blends like any other.
    Execute(which, nullptr);
    SDL_RenderFlush(m_renderer);
    pixels.assign(size_t(box.w) * size_t(box.h), 0);
    const bool read =
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), box.w * 4) == 0;
    CloseCopyTarget(previous);
    SDL_DestroyTexture(target);
    if (!read) return nullptr;
    for (uint32_t& p : pixels) {
        const uint32_t a = p >> 24;
        if (a == 255 || a == 0) continue;
        auto un = [&](int shift) {
            return std::min<uint32_t>(255, (((p >> shift) & 0xff) * 255 + a / 2) / a);
        };
        p = a << 24 | un(16) << 16 | un(8) << 8 | un(0);
    }
    SDL_Texture* picture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
    if (!picture) return nullptr;
    SDL_UpdateTexture(picture, nullptr, pixels.data(), box.w * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    return picture;
}

SceneDrawer::DrawRecord& SceneDrawer::Push(DrawRecord::Kind kind, const SDL_FRect& dst, float angle,
                                           const SDL_FPoint& pivotAt, const PixelRect* clip) {
    DrawRecord& r = m_records.emplace_back();
    angle = DrawnAngle(angle);
    r.kind = kind;
    r.dst = dst;
    r.angle = angle;
    r.pivot = {pivotAt.x - dst.x, pivotAt.y - dst.y};
    Rect box{dst.x, dst.y, dst.w, dst.h};
    if (angle != 0) {
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (float cx : {dst.x, dst.x + dst.w})
            for (float cy : {dst.y, dst.y + dst.h}) {
                Vector2 p = Turn({cx, cy}, {pivotAt.x, pivotAt.y}, angle);
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        box = {minX, minY, maxX - minX, maxY - minY};
    }
    // A pixel of margin where rotated copies may round outwards by one. Upright draws get
    // none: neighbours that touch (cells, a row of icons) must not count as overlapping.
    const int margin = angle != 0 ? 1 : 0;
    int x0 = int(std::floor(box.x)) - margin, y0 = int(std::floor(box.y)) - margin;
    r.bounds = {x0, y0, int(std::ceil(box.x + box.width)) + margin - x0,
                int(std::ceil(box.y + box.height)) + margin - y0};
    if (clip) r.bounds = r.bounds.Intersect(*clip);
    r.area = float(r.bounds.w) * float(r.bounds.h);
    if (clip) {
        r.clipBegin = uint32_t(m_recordClips.size());
        r.clipCount = 1;
        m_recordClips.push_back(*clip);
    }
    ++m_stats.uiRecords;
    return r;
}

void SceneDrawer::SetFlip(DrawRecord& r, SDL_RendererFlip flip, const PixelRect* clip) {
    r.flip = flip;
    if (flip == SDL_FLIP_NONE || r.angle != 0) return;
    // Mirrored copies go the renderer's turning way, which may round outwards by one.
    r.bounds = {r.bounds.x - 1, r.bounds.y - 1, r.bounds.w + 2, r.bounds.h + 2};
    if (clip) r.bounds = r.bounds.Intersect(*clip);
    r.area = float(r.bounds.w) * float(r.bounds.h);
}

void SceneDrawer::AddUiItem(const ui::DrawItem& item, int width, int height) {
    if (item.rect.width <= 0 || item.rect.height <= 0 || item.color.a <= 0) return;
    const float h = float(height);
    SDL_FRect dst{item.rect.x, h - item.rect.y - item.rect.height, item.rect.width, item.rect.height};
    SDL_FPoint pivotAt{item.pivot.x, h - item.pivot.y};
    PixelRect clip{0, 0, width, height};
    if (item.clipped) {
        SDL_Rect c =
            WholePixels({item.clip.x, h - item.clip.y - item.clip.height, item.clip.width, item.clip.height});
        clip = clip.Intersect({c.x, c.y, c.w, c.h});
        if (clip.Empty()) return;
    }
    if (item.rotation == 0) {
        PixelRect bounds{int(std::floor(dst.x)), int(std::floor(dst.y)), int(std::ceil(dst.w)) + 1,
                         int(std::ceil(dst.h)) + 1};
        if (bounds.Intersect(clip).Empty()) return;
    }
    const PixelRect* clipPtr = item.clipped ? &clip : nullptr;
    if (ComponentCast<ui::Image>(item.graphic))
        AddImage(item, dst, pivotAt, clipPtr);
    else if (ComponentCast<ui::Text>(item.graphic))
        AddText(item, dst, pivotAt, clipPtr);
}

void SceneDrawer::AddImage(const ui::DrawItem& item, const SDL_FRect& rectDst, const SDL_FPoint& pivotAt,
                           const PixelRect* clip) {
    const auto& img = static_cast<const ui::Image&>(*item.graphic);
    if (img.material && img.material->shader == "Blur") {
        // No blur here: the backdrop is darkened instead, which reads the same way.
        const Uint8 a = ChannelByte(0.6f * item.color.a);
        if (a == 0) return;
        DrawRecord& r = Push(DrawRecord::Kind::Fill, rectDst, 0, pivotAt, clip);
        r.r = r.g = r.b = 0;
        r.a = a;
        r.blend = SDL_BLENDMODE_BLEND;
        Seal(r);
        return;
    }
    const Sprite* sprite = img.sprite.get();
    const bool solid = !sprite || sprite->path.empty();
    Color c = item.color;
    if (solid && sprite)
        c = {c.r * sprite->tint.r, c.g * sprite->tint.g, c.b * sprite->tint.b, c.a * sprite->tint.a};
    Uint8 alpha = ChannelByte(c.a);
    if (alpha == 0) return;
    const float angle = -item.rotation;
    const SDL_RendererFlip flip =
        SDL_RendererFlip((item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0));
    const bool filled = img.type == ui::Image::Type::Filled;
    if (filled && img.fillAmount <= 0) return;

    SDL_FRect dst = rectDst;
    if (!solid && img.preserveAspect && img.type != ui::Image::Type::Sliced && sprite->size.y > 0) {
        // Fitted in y-up screen space, where the rect's pivot is measured.
        Vector2 pn{item.rect.width > 0 ? (item.pivot.x - item.rect.x) / item.rect.width : 0.5f,
                   item.rect.height > 0 ? (item.pivot.y - item.rect.y) / item.rect.height : 0.5f};
        Rect fit = ui::Image::FitAspect(item.rect, sprite->size.x / sprite->size.y,
                                        {std::clamp(pn.x, 0.f, 1.f), std::clamp(pn.y, 0.f, 1.f)});
        dst = {fit.x, rectDst.y + (item.rect.y + item.rect.height - (fit.y + fit.height)), fit.width,
               fit.height};
    }

    // A plain rectangle: filled directly, the cheapest way on every renderer.
    if (solid && angle == 0 && (!filled || img.fillMethod != ui::Image::FillMethod::Radial360)) {
        SDL_FRect area = dst;
        if (filled) {
            Rect crop = FillCrop({dst.x, dst.y, dst.w, dst.h}, 1, 1,
                                 img.fillMethod == ui::Image::FillMethod::Vertical, img.fillOrigin,
                                 img.fillAmount, false, false)
                            .dst;
            area = {crop.x, crop.y, crop.width, crop.height};
        }
        DrawRecord& r = Push(DrawRecord::Kind::Fill, area, 0, pivotAt, clip);
        r.r = ChannelByte(c.r), r.g = ChannelByte(c.g), r.b = ChannelByte(c.b), r.a = alpha;
        r.blend = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        Seal(r);
        return;
    }

    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;
    uint64_t textureId = 0;
    float texW = 4, texH = 4;
    bool opaque = true;
    SDL_Rect flatInside{0, 0, 0, 0}, opaqueInside{0, 0, 0, 0};
    uint32_t insideColor = 0;
    Color mod = c;
    if (solid) {
        texture = WhiteTexture();
        textureId = 1ull << 62;
    } else {
        float needW = dst.w, needH = dst.h;
        if (img.type == ui::Image::Type::Sliced) {
            SlicedNeed(img, item.scale, dst.w, dst.h, needW, needH);
        }
        const TextureCache::Texture& tex = m_textures.Get(sprite->path, needW, needH, sprite->tint);
        flatInside = tex.flatInside;
        opaqueInside = tex.opaqueInside;
        insideColor = tex.insideColor;
        texture = tex.texture;
        pixels = tex.pixels;
        textureId = tex.id;
        texW = float(tex.w), texH = float(tex.h);
        opaque = tex.opaque;
        mod = item.color;
        if (tex.flat) {
            // One colour all over: drawn as the solid white picture in that colour.
            texture = WhiteTexture();
            pixels = nullptr;
            texW = texH = 4;
            auto channel = [&](int shift) { return float((tex.flatColor >> shift) & 0xff) / 255.f; };
            mod = {mod.r * channel(24), mod.g * channel(16), mod.b * channel(8), mod.a * channel(0)};
            alpha = ChannelByte(mod.a);
            opaque = true;
            if (alpha == 0) return;
        }
    }
    if (!texture) return;
    auto finish = [&](DrawRecord& r) {
        r.texture = texture;
        r.pixels = pixels;
        r.textureId = textureId;
        r.r = ChannelByte(mod.r), r.g = ChannelByte(mod.g), r.b = ChannelByte(mod.b), r.a = alpha;
        r.blend = opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        Seal(r);
    };

    if (img.type == ui::Image::Type::Sliced && !solid) {
        SliceEdges border{img.sliceBorder.left, img.sliceBorder.bottom, img.sliceBorder.right,
                          img.sliceBorder.top};
        SliceEdges edge{img.sliceSize.left * item.scale.x, img.sliceSize.bottom * item.scale.y,
                        img.sliceSize.right * item.scale.x, img.sliceSize.top * item.scale.y};
        const SDL_Rect whole = WholePixels({dst.x, dst.y, dst.w, dst.h});
        std::vector<PiecePlacement> pieces =
            NineSlice({0, 0, float(whole.w), float(whole.h)}, texW, texH, border, edge);
        // At a steady size the nine pieces are put together once and drawn as one picture.
        uint64_t key =
            textureId * 0x9e3779b97f4a7c15ull ^ (uint64_t(uint32_t(whole.w)) << 32 | uint32_t(whole.h));
        for (float e : {edge.left, edge.bottom, edge.right, edge.top, border.left, border.bottom,
                        border.right, border.top})
            key = key * 31 + uint64_t(std::lround(e * 64));
        // The colour stays with the draw: multiplied in, the software renderer would blend the
        // panel's soft edges through its faster blitter, which rounds a level or two apart.
        if (const Assembled* a = AssembleSliced(texture, pieces, whole.w, whole.h, key)) {
            DrawRecord& r =
                Push(DrawRecord::Kind::Copy, {float(whole.x), float(whole.y), float(a->w), float(a->h)},
                     angle, pivotAt, clip);
            SetFlip(r, flip, clip);
            texture = a->texture;
            pixels = a->surface;
            textureId = a->id;
            opaque = false;
            finish(r);
            return;
        }
        for (PiecePlacement piece : pieces) {
            piece.dst.x += float(whole.x);
            piece.dst.y += float(whole.y);
            // Whole-pixel edges, shared by neighbouring pieces, so no seam opens between them.
            SDL_Rect src = WholePixels(piece.src);
            SDL_FRect to = WholeFPixels(piece.dst);
            if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            if (angle == 0 && InsideFlat(src, flatInside, int(texW), int(texH))) {
                // One colour (a panel's middle): filled, far cheaper than stretching it.
                auto channel = [&](int shift, float k) {
                    return Uint8(std::lround(float((insideColor >> shift) & 0xff) * std::clamp(k, 0.f, 1.f)));
                };
                DrawRecord& f = Push(DrawRecord::Kind::Fill, to, 0, pivotAt, clip);
                f.r = channel(24, mod.r), f.g = channel(16, mod.g), f.b = channel(8, mod.b);
                f.a = channel(0, float(alpha) / 255.f);
                f.blend = f.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                Seal(f);
                continue;
            }
            DrawRecord& r = Push(DrawRecord::Kind::Copy, to, angle, pivotAt, clip);
            r.hasSrc = true;
            r.src = src;
            finish(r);
            if (alpha == 255 && InsideFlat(src, opaqueInside, int(texW), int(texH))) {
                // Opaque all through: stretched straight in, without blending.
                r.blend = SDL_BLENDMODE_NONE;
                Seal(r);
            }
        }
        return;
    }
    if (filled && img.fillMethod == ui::Image::FillMethod::Radial360) {
        std::vector<FanPoint> fan =
            RadialFan({dst.x, dst.y, dst.w, dst.h}, img.fillAmount, img.fillOrigin, img.fillClockwise);
        if (fan.size() < 3) return;
        DrawRecord& r = Push(DrawRecord::Kind::Geometry, dst, angle, pivotAt, clip);
        r.vertexBegin = uint32_t(m_vertices.size());
        SDL_Color vc{ChannelByte(mod.r), ChannelByte(mod.g), ChannelByte(mod.b), alpha};
        const Vector2 about{pivotAt.x, pivotAt.y};
        auto vertex = [&](const FanPoint& p) {
            Vector2 at = Turn(p.pos, about, angle);
            float u = item.flipX ? 1 - p.uv.x : p.uv.x, v = item.flipY ? 1 - p.uv.y : p.uv.y;
            m_vertices.push_back({{at.x, at.y}, vc, {u, v}});
        };
        for (size_t i = 1; i + 1 < fan.size(); ++i) {
            vertex(fan[0]);
            vertex(fan[i]);
            vertex(fan[i + 1]);
        }
        r.vertexCount = uint32_t(m_vertices.size()) - r.vertexBegin;
        finish(r);
        r.r = r.g = r.b = r.a = 255;  // the colour rides on the vertices
        r.blend = SDL_BLENDMODE_BLEND;
        Seal(r);
        return;
    }
    DrawRecord& r = Push(DrawRecord::Kind::Copy, dst, angle, pivotAt, clip);
    SetFlip(r, flip, clip);
    if (filled) {
        PiecePlacement crop = FillCrop({dst.x, dst.y, dst.w, dst.h}, texW, texH,
                                       img.fillMethod == ui::Image::FillMethod::Vertical, img.fillOrigin,
                                       img.fillAmount, item.flipX, item.flipY);
        r.dst = {crop.dst.x, crop.dst.y, crop.dst.width, crop.dst.height};
        r.pivot = {pivotAt.x - r.dst.x, pivotAt.y - r.dst.y};
        r.hasSrc = true;
        r.src = WholePixels(crop.src);
        if (r.src.w <= 0 || r.src.h <= 0) {
            m_records.pop_back();
            return;
        }
    } else if (std::fabs(dst.w - texW) <= 1.f && std::fabs(dst.h - texH) <= 1.f && angle == 0) {
        r.dst = {std::round(dst.x), std::round(dst.y), texW, texH};  // unscaled on whole pixels
    }
    finish(r);
}

const SceneDrawer::Assembled* SceneDrawer::AssembleSliced(SDL_Texture* texture,
                                                          const std::vector<PiecePlacement>& pieces, int w,
                                                          int h, uint64_t key) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    Assembled& a = m_assembled[key];
    a.steadyFrames = a.lastWanted == m_frame - 1 ? a.steadyFrames + 1
                     : a.lastWanted == m_frame   ? a.steadyFrames
                                                 : 1;
    a.lastWanted = m_frame;
    if (a.texture) {
        a.lastUsed = m_frame;
        return &a;
    }
    // A panel that is still growing or shrinking is drawn piece by piece.
    if (a.steadyFrames < 2 || !SDL_RenderTargetSupported(m_renderer)) return nullptr;
    SDL_RendererInfo info{};
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0 && info.num_texture_formats > 0 &&
        SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
        format = info.texture_formats[0];
    // Copied as they are, alpha included: the whole is blended when it is drawn.
    SDL_Texture* previous = nullptr;
    SDL_Texture* target = OpenCopyTarget(format, w, h, texture, &previous);
    if (!target) return nullptr;
    for (const PiecePlacement& piece : pieces) {
        SDL_Rect src = WholePixels(piece.src);
        SDL_Rect to = WholePixels(piece.dst);
        if (src.w > 0 && src.h > 0 && to.w > 0 && to.h > 0) SDL_RenderCopy(m_renderer, texture, &src, &to);
    }
    SDL_RenderFlush(m_renderer);
    if (m_outputKeeps && m_outputSurface && w * h >= kHeldPixels && format == SDL_PIXELFORMAT_ARGB8888) {
        a.pixels.resize(size_t(w) * size_t(h));
        if (SDL_RenderReadPixels(m_renderer, nullptr, format, a.pixels.data(), w * 4) == 0)
            a.surface = SDL_CreateRGBSurfaceWithFormatFrom(a.pixels.data(), w, h, 32, w * 4, format);
        if (!a.surface) a.pixels = {};
    }
    CloseCopyTarget(previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    a.texture = target;
    a.w = w;
    a.h = h;
    a.id = m_nextAssembledId++;
    a.lastUsed = m_frame;
    return &a;
}

SDL_Texture* SceneDrawer::OpenCopyTarget(Uint32 format, int w, int h, SDL_Texture* source,
                                         SDL_Texture** previous) {
    SDL_Texture* target = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    *previous = SDL_GetRenderTarget(m_renderer);
    SDL_SetRenderTarget(m_renderer, target);
    m_clipKnown = false;  // each target has its own clip rectangle
    SetClip(nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    if (source) {
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
    }
    return target;
}

void SceneDrawer::CloseCopyTarget(SDL_Texture* previous) {
    SDL_SetRenderTarget(m_renderer, previous);
    m_clipKnown = false;  // each target has its own clip rectangle
    SetClip(nullptr);
}

void SceneDrawer::DropStaleAssembled() {
    // A popup's picture serves its opening and, if it still shows the same, its closing; one
    // gone or long at rest lets it go.
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        Picture& pic = it->second;
        if (pic.lastSeen < m_frame - 2 || pic.lastUsed < m_frame - 600) pic.Free();
        if (pic.lastSeen < m_frame - 2)
            it = m_pictures.erase(it);
        else
            ++it;
    }
    for (auto it = m_assembled.begin(); it != m_assembled.end();) {
        if (it->second.lastWanted < m_frame - 120) {
            it->second.Free();
            it = m_assembled.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::AddText(const ui::DrawItem& item, const SDL_FRect& dst, const SDL_FPoint& pivotAt,
                          const PixelRect* clip) {
    const auto& t = static_cast<const ui::Text&>(*item.graphic);
    const Uint8 alpha = ChannelByte(item.color.a);
    if (alpha == 0) return;
    const ui::InputField* field = ui::InputField::Focused();
    const bool caret = field && field->caretVisible() && field->textComponent.get() == &t;
    if (t.text.empty() && !caret) return;
    float scale = item.scale.y > 0 ? item.scale.y : 1.f;
    // A label that is growing or shrinking is laid out and rendered at a size it has already
    // been rendered at (or a coarse step) and drawn scaled by `shown`.
    const int wanted = std::max(
        1, int(std::lround(float(t.resizeTextForBestFit ? t.resizeTextMaxSize : t.fontSize) * scale)));
    const int renderAt = m_restPass ? wanted : m_texts.LabelSize(&t, wanted);
    const float shown = renderAt == wanted ? 1.f : float(wanted) / float(renderAt);
    scale /= shown;
    const TextLayoutParams p = LabelLayoutParams(t, dst.w / shown, dst.h / shown, scale);
    const TextCache::FontChoice font{t.font, t.bold};
    const TextLayout& layout = m_texts.Layout(font, t.text, p);
    if (layout.lines.empty() && !caret) return;

    const int anchor = int(t.alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const int outline = LabelOutlineWidth(t, scale);
    const SDL_Color colour{ChannelByte(item.color.r), ChannelByte(item.color.g), ChannelByte(item.color.b),
                           255};
    const SDL_Color outlineColour{ChannelByte(t.outlineColor.r), ChannelByte(t.outlineColor.g),
                                  ChannelByte(t.outlineColor.b), 255};
    const float lineHeight = float(std::max(layout.lineHeight, 1)) * shown;
    const float block = float(std::max<size_t>(layout.lines.size(), caret ? 1 : 0)) * lineHeight;
    float top = dst.y + (row == 0 ? 0 : row == 1 ? (dst.h - block) / 2 : dst.h - block);
    float caretX = dst.x + (column == 0 ? 0 : column == 1 ? dst.w / 2 : dst.w), caretY = top;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const TextCache::Line* tex =
            m_texts.RenderLine(font, layout.pixelSize, line.text, colour, outline, outlineColour);
        if (!tex) continue;
        const float border = float(outline) * shown, texW = float(tex->w) * shown,
                    texH = float(tex->h) * shown;
        float textW = texW - 2 * border, textH = texH - 2 * border;
        float x = dst.x + (column == 0 ? 0 : column == 1 ? (dst.w - textW) / 2 : dst.w - textW) - border;
        // The glyph box is taller than the line; centre it on the line.
        float y = top + float(i) * lineHeight + (lineHeight - textH) / 2 - border;
        SDL_FRect to{std::round(x), std::round(y), texW, texH};
        if (shown != 1) to = {x, y, texW, texH};
        DrawRecord& r = Push(DrawRecord::Kind::Copy, to, -item.rotation, pivotAt, clip);
        r.texture = tex->texture;
        r.pixels = tex->pixels;
        r.textureId = tex->id;
        r.a = alpha;
        r.blend = SDL_BLENDMODE_BLEND;
        Seal(r);
        if (i + 1 == layout.lines.size()) {
            caretX = x + border + textW;
            caretY = top + float(i) * lineHeight;
        }
    }
    if (caret) {
        // After the last character, as tall as the line.
        const float w = std::max(1.f, std::round(2 * scale * shown));
        SDL_FRect bar{std::round(caretX), std::round(caretY + 0.1f * lineHeight), w,
                      std::round(0.8f * lineHeight)};
        DrawRecord& r = Push(DrawRecord::Kind::Fill, bar, 0, pivotAt, clip);
        r.r = colour.r, r.g = colour.g, r.b = colour.b, r.a = alpha;
        r.blend = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        Seal(r);
    }
}

}  // namespace engine
