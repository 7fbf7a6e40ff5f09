#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

Uint8 Channel(float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct Hash {
    uint64_t h = 0xcbf29ce484222325ull;
    void Add(uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Add(uint64_t(bits));
    }
    void Add(int v) { Add(uint64_t(uint32_t(v))); }
};

// Keeping a prefix costs one full-output copy per frame; it pays when the prefix blends a
// good deal more than that.
constexpr float kWorthKeeping = 0.5f;    // prefix area, as a share of the output area
constexpr int kRebuildBackOff = 2;       // frames between two rebuilds of a prefix that keeps changing
constexpr int kExtendAfter = 30;         // frames before a grown stable prefix is kept instead
constexpr size_t kExtendBy = 8;          // records the stable prefix must have grown by

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, std::string contentDir)
    : m_renderer(renderer), m_textures(renderer, std::move(contentDir)) {}

SceneDrawer::~SceneDrawer() {
    if (m_prefix) SDL_DestroyTexture(m_prefix);
}

void SceneDrawer::OnRenderReset(bool textures) {
    if (m_prefix) SDL_DestroyTexture(m_prefix);
    m_prefix = nullptr;
    m_keptCount = 0;
    m_lastSignatures.clear();
    if (textures) m_textures.Clear();
}

void SceneDrawer::SetClip(const PixelRect* clip) {
    if (!clip) {
        if (m_clipOn) SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
        return;
    }
    if (m_clipOn && m_clip == *clip) return;
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(m_renderer, &r);
    m_clipOn = true;
    m_clip = *clip;
}

void SceneDrawer::Draw(Engine& engine, int width, int height) {
    m_stats = {};
    m_textures.BeginFrame();
    m_records.clear();
    m_recordClips.clear();
    if (width <= 0 || height <= 0) return;

    Hash base;
    base.Add(width), base.Add(height);
    Camera* camera = Camera::main();
    m_hasCamera = false;
    if (camera) {
        ViewTransform view = ViewTransform::For(*camera, width, height);
        m_viewport = view.ViewportPixels().Intersect({0, 0, width, height});
        if (!m_viewport.Empty()) {
            m_hasCamera = true;
            const Color& bg = camera->backgroundColor;
            m_background = {Channel(bg.r), Channel(bg.g), Channel(bg.b), 255};
            base.Add(m_viewport.x), base.Add(m_viewport.y), base.Add(m_viewport.w), base.Add(m_viewport.h);
            base.Add(uint64_t(m_background.r) << 16 | uint64_t(m_background.g) << 8 | m_background.b);
            const bool fullOutput = m_viewport == PixelRect{0, 0, width, height};
            CollectWorld(engine, m_list);
            m_maskPixels.clear();
            for (const MaskArea& m : m_list.masks) m_maskPixels.push_back(MaskPixels(m, view));
            for (const SpriteDraw& d : m_list.sprites) AddSprite(d, view, m_viewport, fullOutput);
        }
    }
    m_baseSignature = base.h;

    // How far this frame repeats the last one.
    size_t stable = 0;
    if (m_baseSignature == m_lastBase)
        while (stable < m_records.size() && stable < m_lastSignatures.size() &&
               m_records[stable].signature == m_lastSignatures[stable])
            ++stable;
    m_lastBase = m_baseSignature;
    m_lastSignatures.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) m_lastSignatures[i] = m_records[i].signature;
    ++m_framesSinceBuild;

    bool kept = m_prefixCacheOn && m_prefix && m_keptCount > 0 && m_keptBase == m_baseSignature &&
                m_keptCount <= stable && m_prefixW == width && m_prefixH == height;
    float stableArea = 0;
    for (size_t i = 0; i < stable; ++i) stableArea += m_records[i].area;
    const bool worth = stableArea >= kWorthKeeping * float(width) * float(height);
    const bool grown = kept && stable >= m_keptCount + kExtendBy && m_framesSinceBuild >= kExtendAfter;
    if (m_prefixCacheOn && worth && ((!kept && m_framesSinceBuild >= kRebuildBackOff) || grown) &&
        EnsurePrefixTexture(width, height)) {
        SDL_SetRenderTarget(m_renderer, m_prefix);
        m_clipOn = true;  // unknown after a target switch: force the next SetClip through
        SetClip(nullptr);
        DrawBase(width, height);
        Execute(0, stable);
        SDL_SetRenderTarget(m_renderer, nullptr);
        m_clipOn = true;
        SetClip(nullptr);
        m_keptCount = stable;
        m_keptBase = m_baseSignature;
        m_framesSinceBuild = 0;
        m_stats.rebuilt = true;
        kept = true;
    }
    if (!kept) m_keptCount = 0;

    SetClip(nullptr);
    if (kept) {
        SDL_RenderCopy(m_renderer, m_prefix, nullptr, nullptr);
        m_stats.keptRecords = int(m_keptCount);
        Execute(m_keptCount, m_records.size());
    } else {
        DrawBase(width, height);
        Execute(0, m_records.size());
    }
    SetClip(nullptr);
}

bool SceneDrawer::EnsurePrefixTexture(int width, int height) {
    if (m_prefix && m_prefixW == width && m_prefixH == height) return true;
    if (m_prefix) SDL_DestroyTexture(m_prefix);
    m_prefix = nullptr;
    if (!SDL_RenderTargetSupported(m_renderer)) {
        m_prefixCacheOn = false;
        return false;
    }
    // The output's own layout, so the copy back is a plain memory copy on the software renderer.
    SDL_RendererInfo info{};
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        if (info.num_texture_formats > 0) format = info.texture_formats[0];
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_RGB888;
    }
    m_prefix = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!m_prefix) {
        Debug::LogWarning(std::string("Drawing without a kept background: ") + SDL_GetError());
        m_prefixCacheOn = false;
        return false;
    }
    SDL_SetTextureBlendMode(m_prefix, SDL_BLENDMODE_NONE);
    m_prefixW = width;
    m_prefixH = height;
    return true;
}

void SceneDrawer::DrawBase(int width, int height) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    const bool fullCamera = m_hasCamera && m_viewport == PixelRect{0, 0, width, height};
    if (!fullCamera) SDL_RenderClear(m_renderer);
    if (m_hasCamera) {
        SDL_SetRenderDrawColor(m_renderer, m_background.r, m_background.g, m_background.b, 255);
        SDL_Rect vr{m_viewport.x, m_viewport.y, m_viewport.w, m_viewport.h};
        SDL_RenderFillRect(m_renderer, &vr);
    }
}

void SceneDrawer::Execute(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const DrawRecord& r = m_records[i];
        SDL_SetTextureColorMod(r.texture, r.r, r.g, r.b);
        SDL_SetTextureAlphaMod(r.texture, r.a);
        SDL_SetTextureBlendMode(r.texture, r.blend);
        const bool plain = r.angle == 0 && r.flip == SDL_FLIP_NONE;
        const uint32_t pieces = std::max<uint32_t>(1, r.clipCount);
        for (uint32_t k = 0; k < pieces; ++k) {
            SetClip(r.clipCount ? &m_recordClips[r.clipBegin + k] : nullptr);
            if (plain)
                SDL_RenderCopyF(m_renderer, r.texture, nullptr, &r.dst);
            else
                SDL_RenderCopyExF(m_renderer, r.texture, nullptr, &r.dst, r.angle, &r.pivot, r.flip);
            ++m_stats.copies;
        }
    }
}

void SceneDrawer::Seal(DrawRecord& r) {
    Hash h;
    h.Add(r.textureId);
    h.Add(r.dst.x), h.Add(r.dst.y), h.Add(r.dst.w), h.Add(r.dst.h);
    h.Add(r.pivot.x), h.Add(r.pivot.y), h.Add(r.angle);
    h.Add(uint64_t(r.flip) << 40 | uint64_t(r.blend) << 32 | uint64_t(r.r) << 24 | uint64_t(r.g) << 16 |
          uint64_t(r.b) << 8 | r.a);
    h.Add(uint64_t(r.clipCount));
    for (uint32_t k = 0; k < r.clipCount; ++k) {
        const PixelRect& c = m_recordClips[r.clipBegin + k];
        h.Add(c.x), h.Add(c.y), h.Add(c.w), h.Add(c.h);
    }
    r.signature = h.h;
}

void SceneDrawer::AddSprite(const SpriteDraw& d, const ViewTransform& view, const PixelRect& viewport,
                            bool fullOutput) {
    const SpriteRenderer& sr = *d.renderer;
    const Sprite& sprite = *sr.sprite;
    SpriteQuad q = ComputeQuad(sprite, d.pose, sr.flipX, view);
    if (q.w < 0.5f || q.h < 0.5f) return;
    PixelRect bounds = QuadPixels(q);
    if (bounds.Intersect(viewport).Empty()) return;
    const Color& c = sr.color;
    const Uint8 alpha = Channel(c.a);
    if (alpha == 0) return;

    const auto mode = sr.maskInteraction;
    if (mode == SpriteMaskInteraction::VisibleInsideMask) {
        InsideMaskClips(bounds, m_maskPixels, viewport, m_clips);
        if (m_clips.empty()) return;
    } else if (mode == SpriteMaskInteraction::VisibleOutsideMask) {
        OutsideMaskClips(bounds, m_maskPixels, viewport, m_clips);
        if (m_clips.empty()) return;
    } else {
        m_clips.clear();
        if (!fullOutput) m_clips.push_back(viewport);
    }

    // The sprite's own tint is baked into its texture; the renderer's colour (fades, flashes)
    // is applied as colour modulation.
    const TextureCache::Texture& tex = m_textures.Get(sprite.path, q.w, q.h, sprite.tint);
    if (!tex.texture) return;

    DrawRecord r;
    r.texture = tex.texture;
    r.textureId = tex.id;
    r.r = Channel(c.r), r.g = Channel(c.g), r.b = Channel(c.b), r.a = alpha;
    r.blend = tex.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    r.dst = {q.x, q.y, q.w, q.h};
    r.pivot = {q.pivotX, q.pivotY};
    if (std::fabs(q.w - float(tex.w)) <= 1.f && std::fabs(q.h - float(tex.h)) <= 1.f) {
        // Within a pixel of the texture's own size: draw it unscaled on whole pixels.
        float sx = float(tex.w) / q.w, sy = float(tex.h) / q.h;
        r.pivot = {q.pivotX * sx, q.pivotY * sy};
        r.dst = {std::round(q.x + q.pivotX - r.pivot.x), std::round(q.y + q.pivotY - r.pivot.y), float(tex.w),
                 float(tex.h)};
    }
    r.angle = q.angle;
    r.flip = SDL_RendererFlip((q.flipH ? SDL_FLIP_HORIZONTAL : 0) | (q.flipV ? SDL_FLIP_VERTICAL : 0));
    r.clipBegin = uint32_t(m_recordClips.size());
    r.clipCount = uint32_t(m_clips.size());
    m_recordClips.insert(m_recordClips.end(), m_clips.begin(), m_clips.end());
    r.area = float(bounds.Intersect(viewport).w) * float(bounds.Intersect(viewport).h);
    Seal(r);
    m_records.push_back(r);
    ++m_stats.sprites;
}

}  // namespace engine
