#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Decoration.h"
#include "engine/core/Engine.h"
#include "engine/render/PixelBlend.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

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

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, std::string contentDir)
    : m_renderer(renderer),
      m_textures(renderer, contentDir),
      m_texts(renderer, contentDir),
      m_uiItems(std::make_unique<std::vector<ui::DrawItem>>()) {
    // The software renderer draws into the window's own surface, which keeps its pixels from
    // one frame to the next: it is the kept frame, with no texture or copy of its own.
    SDL_RendererInfo info{};
    m_outputKeeps = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                    std::strcmp(info.name, "software") == 0;
}

SceneDrawer::~SceneDrawer() {
    if (m_prefix) SDL_DestroyTexture(m_prefix);
    DropMadePictures();
    if (m_white) SDL_DestroyTexture(m_white);
}

void SceneDrawer::DropMadePictures() {
    for (auto& [key, a] : m_assembled) a.Free();
    m_assembled.clear();
    for (auto& [root, pic] : m_pictures) pic.Free();
    m_pictures.clear();
    DropTurnedCopies(true);
}

SDL_Texture* SceneDrawer::WhiteTexture() {
    if (!m_white) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
            m_white = CreateBlendTexture(m_renderer, s);
            SDL_FreeSurface(s);
        }
    }
    return m_white;
}

void SceneDrawer::OnRenderReset(bool textures) {
    m_planner.Invalidate();
    if (m_prefix) SDL_DestroyTexture(m_prefix);
    m_prefix = nullptr;
    m_prefixPlanner.Invalidate();
    m_keptPixels.Invalidate();
    m_shownValid = false;
    DropMadePictures();
    if (textures) {
        m_textures.Clear();
        if (m_white) SDL_DestroyTexture(m_white);
        m_white = nullptr;
    }
}

void SceneDrawer::SetClip(const PixelRect* clip) {
    if (!clip) {
        if (m_clipOn || !m_clipKnown) SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
        m_clipKnown = true;
        return;
    }
    if (m_clipKnown && m_clipOn && m_clip == *clip) return;
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(m_renderer, &r);
    m_clipOn = true;
    m_clipKnown = true;
    m_clip = *clip;
}

void SceneDrawer::MarkDecoration(size_t first, const GameObject* owner) {
    if (m_records.size() <= first || !Decoration::Marks(owner)) return;
    m_recordDecoration.resize(m_records.size(), false);
    std::fill(m_recordDecoration.begin() + std::ptrdiff_t(first), m_recordDecoration.end(), true);
}

void SceneDrawer::Draw(Engine& engine, int width, int height) {
    Prepare(engine, width, height);
    Render();
}

namespace {

double TicksToMs(uint64_t ticks) {
    return double(ticks) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

}  // namespace

bool SceneDrawer::ShadesAll(const DrawRecord& r, int width, int height) const {
    // A blended fill over the whole output (a popup's backdrop), unclipped or through clip
    // pieces that do not overlap (a shade kept off a lit hole by a mask): each pixel is blended
    // at most once.
    if (r.kind != DrawRecord::Kind::Fill || r.blend != SDL_BLENDMODE_BLEND || r.dst.x > 0 || r.dst.y > 0 ||
        r.dst.x + r.dst.w < float(width) || r.dst.y + r.dst.h < float(height))
        return false;
    for (uint32_t a = 0; a < r.clipCount; ++a)
        for (uint32_t b = a + 1; b < r.clipCount; ++b)
            if (!m_recordClips[r.clipBegin + a].Intersect(m_recordClips[r.clipBegin + b]).Empty())
                return false;
    return true;
}

bool SceneDrawer::Prepare(Engine& engine, int width, int height) {
    const Uint64 start = SDL_GetPerformanceCounter();
    m_rasterTicksAtStart = m_textures.RasterTicks();
    m_textTicksAtStart = m_texts.TextTicks();
    const double lastRender = m_phases.kept + m_phases.draw;
    struct Close {
        SceneDrawer& d;
        Uint64 start;
        ~Close() {
            FramePhases& p = d.m_phases;
            p.rasterise = TicksToMs(d.m_textures.RasterTicks() - d.m_rasterTicksAtStart);
            p.text = TicksToMs(d.m_texts.TextTicks() - d.m_textTicksAtStart);
            p.collect = TicksToMs(SDL_GetPerformanceCounter() - start) - p.rasterise - p.text;
        }
    } close{*this, start};
    m_phases = {};
    m_width = width, m_height = height;
    m_stats = {};
    ++m_frame;
    m_textures.BeginFrame();
    m_texts.BeginFrame();
    if (m_frame % 120 == 0) DropStaleAssembled();
    m_records.clear();
    m_turnKeys.clear();  // records drawn while the frame is worked out (a popup's picture) turn as they come
    m_recordDecoration.clear();
    m_recordClips.clear();
    m_vertices.clear();
    if (width <= 0 || height <= 0) return false;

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
            m_background = {ChannelByte(bg.r), ChannelByte(bg.g), ChannelByte(bg.b), 255};
            base.Add(m_viewport.x), base.Add(m_viewport.y), base.Add(m_viewport.w), base.Add(m_viewport.h);
            base.Add(uint64_t(m_background.r) << 16 | uint64_t(m_background.g) << 8 | m_background.b);
            const bool fullOutput = m_viewport == PixelRect{0, 0, width, height};
            CollectWorld(engine, m_list);
            m_maskPixels.clear();
            for (const MaskArea& m : m_list.masks) m_maskPixels.push_back(MaskPixels(m, view));
            for (const SpriteDraw& d : m_list.sprites) {
                const size_t first = m_records.size();
                AddSprite(d, view, m_viewport, fullOutput);
                MarkDecoration(first, d.renderer ? d.renderer->gameObject() : nullptr);
            }
        }
    }
    m_baseSignature = base.h;
    AddUi(width, height);

    Hash frame, solid;
    frame.Add(m_baseSignature);
    solid.Add(m_baseSignature);
    m_keptDraws.resize(m_records.size());
    m_recordDecoration.resize(m_records.size(), false);
    for (size_t i = 0; i < m_records.size(); ++i) {
        m_keptDraws[i] = {m_records[i].signature, m_records[i].bounds, m_records[i].area};
        frame.Add(m_records[i].signature);
        if (!m_recordDecoration[i]) solid.Add(m_records[i].signature);
    }
    m_frameSignature = frame.h;
    m_solidSignature = solid.h;
    // A frame with time to spare makes ahead a piece of what first showings would pay for.
    if (m_frame >= 3 && TicksToMs(SDL_GetPerformanceCounter() - start) + lastRender < 0.5)
        m_firstShowing.UseSpareTime(m_textures, m_texts, m_frame);
    return !m_shownValid || m_frameSignature != m_shownSignature;
}

void SceneDrawer::Render() {
    const int width = m_width, height = m_height;
    if (width <= 0 || height <= 0) return;
    const Uint64 start = SDL_GetPerformanceCounter();
    uint64_t keptTicks = 0;
    // Whether the output still shows the last frame rendered (it keeps its pixels).
    const bool showsLast = m_shownValid && m_outputKeeps && m_lastBase == m_baseSignature;
    struct Remember {
        SceneDrawer& d;
        ~Remember() {
            d.m_lastBase = d.m_baseSignature;
            d.m_lastDrawn = d.m_keptDraws;
        }
    } remember{*this};
    m_shownValid = true;
    m_shownSignature = m_frameSignature;
    m_shownSolidSignature = m_solidSignature;
    m_shownRegions.clear();
    m_all.resize(m_records.size());
    for (uint32_t i = 0; i < m_all.size(); ++i) m_all[i] = i;
    if (!m_keptOn) {
        // Straight to the output, all of it.
        m_planner.Invalidate();
        m_prefixPlanner.Invalidate();
        SetClip(nullptr);
        DrawBase(width, height, nullptr);
        Execute(m_all, nullptr);
        SetClip(nullptr);
        m_phases.draw = TicksToMs(SDL_GetPerformanceCounter() - start);
        return;
    }
    PlanTurnedCopies();
    // Only where the output keeps its pixels are the changed regions drawn into it. Elsewhere
    // (OpenGL: the back buffer is undefined after a present) every frame is drawn whole, from
    // the prefix texture where it helps: a frame texture and its copy cost those renderers
    // more than they save.
    DirtyRegionPlanner::Plan plan;
    if (m_outputKeeps) {
        if (m_keptW != width || m_keptH != height) m_planner.Invalidate();
        m_keptW = width, m_keptH = height;
        plan = m_planner.Next(m_baseSignature, m_keptDraws, width, height);
    }
    m_clipKnown = false;  // each target has its own clip rectangle
    if (plan.full) {
        // Most of the picture changed (a backdrop fading in over the board): what lies under
        // the changes and keeps still may still come from the prefix texture in one copy.
        ScopedTicks timed{keptTicks};
        KeptLayerPlanner::Plan prefix =
            m_prefixPlanner.Next(m_baseSignature, m_keptDraws, float(width) * float(height), true);
        bool shown = false;  // the output already shows the kept draws
        if (prefix.rebuild) {
            if (m_outputKeeps) {
                // Drawn in the output itself and read back: plain pixels, put back in strips.
                // The output shows the last frame: where that differs from what is kept (a
                // backdrop and a popup come in over a still board) is drawn again, the rest
                // only read back.
                DirtyRegionPlanner::Plan redo;
                if (showsLast) {
                    std::vector<KeptDraw> kept;
                    for (uint32_t i : prefix.kept) kept.push_back(m_keptDraws[i]);
                    DirtyRegionPlanner fromShown;
                    fromShown.Next(m_baseSignature, m_lastDrawn, width, height);
                    redo = fromShown.Next(m_baseSignature, kept, width, height);
                }
                SetClip(nullptr);
                if (redo.full) {
                    DrawBase(width, height, nullptr);
                    Execute(prefix.kept, nullptr);
                } else {
                    for (const PixelRect& region : redo.dirty) {
                        m_touching.clear();
                        for (uint32_t i : prefix.kept)
                            if (!m_records[i].bounds.Intersect(region).Empty()) m_touching.push_back(i);
                        DrawBase(width, height, &region);
                        Execute(m_touching, &region);
                    }
                }
                SetClip(nullptr);
                shown = true;
                m_stats.rebuilt = true;
                if (!m_keptPixels.Capture(m_renderer, width, height)) {
                    // Shown all the same; from now on frames are drawn whole.
                    Debug::LogWarning(std::string("Drawing without kept pixels: ") + SDL_GetError());
                    m_keptOn = false;
                }
            } else if (EnsureTarget(m_prefix, m_prefixW, m_prefixH, width, height)) {
                SDL_SetRenderTarget(m_renderer, m_prefix);
                m_clipKnown = false;
                SetClip(nullptr);
                DrawBase(width, height, nullptr);
                Execute(prefix.kept, nullptr);
                SDL_SetRenderTarget(m_renderer, nullptr);
                m_clipKnown = false;
                m_stats.rebuilt = true;
            } else {
                m_prefixPlanner.Invalidate();
                prefix.copyKept = false;
                prefix.direct = m_all;
            }
        }
        SetClip(nullptr);
        if (prefix.copyKept && m_outputKeeps) {
            // A backdrop over all of it (a popup's, fading) is looked up channel by channel on
            // the way back instead of blended over the whole output: the same rounding, a
            // fraction of the time.
            KeptPixels::Shade shade;
            const std::vector<PixelRect>* only = nullptr;  // the shade's pieces (around a lit hole)
            if (!prefix.direct.empty()) {
                const DrawRecord& r = m_records[prefix.direct[0]];
                if (ShadesAll(r, width, height)) {
                    shade = {r.r, r.g, r.b, r.a};
                    if (r.clipCount > 0) {
                        m_shadePieces.assign(m_recordClips.begin() + r.clipBegin,
                                             m_recordClips.begin() + r.clipBegin + r.clipCount);
                        only = &m_shadePieces;
                    }
                }
            }
            if ((shown && (shade.a == 0 || !m_keptOn)) ||
                m_keptPixels.Show(m_renderer, shade, only, m_outputSurface)) {
                if (!m_keptOn) shade.a = 0;  // the backdrop is drawn as it comes
                if (shade.a != 0) prefix.direct.erase(prefix.direct.begin());
                m_stats.keptRecords = int(prefix.kept.size());
            } else {
                // The kept pixels are gone (or could not be shown): this frame is drawn whole.
                m_prefixPlanner.Invalidate();
                m_keptPixels.Invalidate();
                DrawBase(width, height, nullptr);
                prefix.direct = m_all;
            }
        } else if (prefix.copyKept) {
            SDL_RenderCopy(m_renderer, m_prefix, nullptr, nullptr);
            m_stats.keptRecords = int(prefix.kept.size());
        } else {
            DrawBase(width, height, nullptr);
        }
        Execute(prefix.direct, nullptr);
        SDL_RenderFlush(m_renderer);  // runs the batched draws, so they are timed here
        if (!m_keptOn) {              // no prefix texture could be made: from now on frames are drawn whole
            m_planner.Invalidate();
            m_prefixPlanner.Invalidate();
        }
    } else {
        m_prefixPlanner.Observe(m_baseSignature, m_keptDraws);
        // A turned or mirrored copy is rotated anew for every region it is drawn in (a
        // spinning crumb over four tiles cost four rotations): the regions it spans become one.
        // One turned once for the frame is copied upright from there, region by region.
        m_turned.clear();
        for (size_t i = 0; i < m_records.size(); ++i) {
            const DrawRecord& r = m_records[i];
            if (r.kind == DrawRecord::Kind::Copy && (r.angle != 0 || r.flip != SDL_FLIP_NONE) &&
                !m_turnKeys[i])
                m_turned.push_back(r.bounds);
        }
        if (!m_turned.empty() && plan.dirty.size() > 1) DirtyRegionPlanner::JoinAcross(plan.dirty, m_turned);
        // Only the changed regions, each with every draw that touches it, in order.
        std::vector<char> drawn(m_records.size(), 0);
        for (const PixelRect& region : plan.dirty) {
            m_touching.clear();
            for (uint32_t i = 0; i < m_records.size(); ++i)
                if (!m_records[i].bounds.Intersect(region).Empty()) {
                    m_touching.push_back(i);
                    drawn[i] = 1;
                }
            DrawBase(width, height, &region);
            Execute(m_touching, &region);
        }
        for (char d : drawn) m_stats.keptRecords += d ? 0 : 1;
        m_shownRegions = plan.dirty;  // drawn straight into the output
    }
    SetClip(nullptr);
    DropTurnedCopies(false);
    m_phases.kept = TicksToMs(keptTicks);
    m_phases.draw = TicksToMs(SDL_GetPerformanceCounter() - start - keptTicks);
}

bool SceneDrawer::EnsureTarget(SDL_Texture*& texture, int& w, int& h, int width, int height) {
    if (texture && w == width && h == height) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (!SDL_RenderTargetSupported(m_renderer)) {
        m_keptOn = false;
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
    texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        Debug::LogWarning(std::string("Drawing without a kept texture: ") + SDL_GetError());
        m_keptOn = false;
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    w = width;
    h = height;
    return true;
}

void SceneDrawer::DrawBase(int width, int height, const PixelRect* region) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    const bool fullCamera = m_hasCamera && m_viewport == PixelRect{0, 0, width, height};
    if (region) {
        // Clearing ignores the clip rectangle; filling does not.
        SetClip(region);
        SDL_Rect all{0, 0, width, height};
        if (!fullCamera) SDL_RenderFillRect(m_renderer, &all);
    } else if (!fullCamera) {
        SDL_RenderClear(m_renderer);
    }
    if (m_hasCamera) {
        SDL_SetRenderDrawColor(m_renderer, m_background.r, m_background.g, m_background.b, 255);
        SDL_Rect vr{m_viewport.x, m_viewport.y, m_viewport.w, m_viewport.h};
        SDL_RenderFillRect(m_renderer, &vr);
    }
}

void SceneDrawer::Execute(const std::vector<uint32_t>& which, const PixelRect* region) {
    for (uint32_t i : which) {
        const DrawRecord& r = m_records[i];
        const uint32_t pieces = std::max<uint32_t>(1, r.clipCount);
        const TurnedCopy* turned =
            i < m_turnKeys.size() && m_turnKeys[i] ? TurnedOnce(r, m_turnKeys[i]) : nullptr;
        if (turned && turned->src.w <= 0) continue;  // turned, nothing shows
        if (r.kind == DrawRecord::Kind::Fill) {
            SDL_SetRenderDrawBlendMode(m_renderer, r.blend);
            SDL_SetRenderDrawColor(m_renderer, r.r, r.g, r.b, r.a);
        } else {
            SDL_Texture* t = turned ? turned->texture : r.texture;
            SDL_SetTextureColorMod(t, r.r, r.g, r.b);
            SDL_SetTextureAlphaMod(t, r.a);
            SDL_SetTextureBlendMode(t, r.blend);
        }
        const bool plain = r.angle == 0 && r.flip == SDL_FLIP_NONE;
        const SDL_Rect* src = r.hasSrc ? &r.src : nullptr;
        for (uint32_t k = 0; k < pieces; ++k) {
            const PixelRect* clip = r.clipCount ? &m_recordClips[r.clipBegin + k] : nullptr;
            PixelRect inside;
            if (region) {
                inside = clip ? clip->Intersect(*region) : *region;
                if (inside.Empty()) continue;
                clip = &inside;
            }
            SetClip(clip);
            switch (r.kind) {
                case DrawRecord::Kind::Fill:
                    SDL_RenderFillRectF(m_renderer, &r.dst);
                    break;
                case DrawRecord::Kind::Geometry:
                    SDL_RenderGeometry(m_renderer, r.texture, &m_vertices[r.vertexBegin], int(r.vertexCount),
                                       nullptr, 0);
                    break;
                case DrawRecord::Kind::Copy:
                    if (turned) {
                        // Where the renderer puts a turned copy: from the record's corner cut
                        // to whole pixels, as it cuts it.
                        const SDL_Rect to{int(r.dst.x) + turned->dx, int(r.dst.y) + turned->dy, turned->src.w,
                                          turned->src.h};
                        SDL_RenderCopy(m_renderer, turned->texture, &turned->src, &to);
                    } else if (plain) {
                        if (!r.pixels || !BlendHeld(r, clip))
                            SDL_RenderCopyF(m_renderer, r.texture, src, &r.dst);
                    } else
                        SDL_RenderCopyExF(m_renderer, r.texture, src, &r.dst, r.angle, &r.pivot, r.flip);
                    break;
            }
            ++m_stats.copies;
        }
    }
}

bool SceneDrawer::BlendHeld(const DrawRecord& r, const PixelRect* clip) {
    if (!m_outputSurface || !m_outputKeeps ||
        (r.blend != SDL_BLENDMODE_BLEND && r.blend != SDL_BLENDMODE_NONE) || SDL_GetRenderTarget(m_renderer))
        return false;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(r.texture, &mode) != 0) return false;
    SDL_RenderFlush(m_renderer);  // what came before lands first
    const uint32_t modulate = uint32_t(r.r) << 24 | uint32_t(r.g) << 16 | uint32_t(r.b) << 8 | r.a;
    return BlendCopy(r.pixels, r.hasSrc ? &r.src : nullptr, r.dst, mode, modulate,
                     r.blend == SDL_BLENDMODE_BLEND, m_outputSurface, clip, m_stretched);
}

uint64_t SceneDrawer::TurnKey(const DrawRecord& r) {
    // What the turned pixels depend on: the picture, its part, the size cut to whole pixels,
    // the angle, the pivot and the mirroring. Colour and alpha are applied when it is copied.
    Hash h;
    h.Add(r.textureId);
    if (r.hasSrc) h.Add(r.src.x), h.Add(r.src.y), h.Add(r.src.w), h.Add(r.src.h);
    h.Add(int(r.dst.w)), h.Add(int(r.dst.h));
    h.Add(r.angle), h.Add(r.pivot.x), h.Add(r.pivot.y);
    h.Add(uint64_t(r.flip) | uint64_t(r.hasSrc) << 8);
    return h.h | 1;  // never 0
}

void SceneDrawer::PlanTurnedCopies() {
    m_turnKeys.assign(m_records.size(), 0);
    if (!m_outputKeeps || !m_keptOn) return;
    m_turnCounts.clear();
    for (size_t i = 0; i < m_records.size(); ++i) {
        const DrawRecord& r = m_records[i];
        // Blended only: an opaque turned copy is drawn through a mask of its own.
        if (r.kind != DrawRecord::Kind::Copy || (r.angle == 0 && r.flip == SDL_FLIP_NONE) ||
            r.blend != SDL_BLENDMODE_BLEND || !r.texture)
            continue;
        m_turnKeys[i] = TurnKey(r);
        ++m_turnCounts[m_turnKeys[i]];
    }
    // One of a kind, new this frame and not turned already: rotating it into a picture of its
    // own costs more than rotating it where it goes. One that keeps still (a beam's far head)
    // is turned once for as long as it shows.
    for (uint64_t& key : m_turnKeys)
        if (key && m_turnCounts[key] < 2 && !m_turnedCopies.contains(key) && !m_lastTurnKeys.contains(key))
            key = 0;
    m_lastTurnKeys.clear();
    for (const auto& [key, count] : m_turnCounts) m_lastTurnKeys.insert(key);
}

const SceneDrawer::TurnedCopy* SceneDrawer::TurnedOnce(const DrawRecord& r, uint64_t key) {
    auto it = m_turnedCopies.find(key);
    if (it != m_turnedCopies.end()) {
        it->second.lastUsed = m_frame;
        return &it->second;
    }
    const int w = int(r.dst.w), h = int(r.dst.h);  // as the renderer cuts them
    if (w <= 0 || h <= 0) return nullptr;
    // Room for every angle about the pivot, and a pixel of rounding beyond.
    float reach = 0;
    for (float x : {0.f, float(w)})
        for (float y : {0.f, float(h)}) reach = std::max(reach, std::hypot(x - r.pivot.x, y - r.pivot.y));
    const int left = int(std::ceil(reach - r.pivot.x)) + 2, top = int(std::ceil(reach - r.pivot.y)) + 2;
    const int tw = left + int(std::ceil(r.pivot.x + reach)) + 2,
              th = top + int(std::ceil(r.pivot.y + reach)) + 2;
    if (tw > 1024 || th > 1024 || !SDL_RenderTargetSupported(m_renderer)) return nullptr;
    // Copied as turned, alpha and all: the colour and the blend come when it is drawn.
    SDL_Texture* previous = nullptr;
    SDL_Texture* target = OpenCopyTarget(SDL_PIXELFORMAT_ARGB8888, tw, th, r.texture, &previous);
    if (!target) return nullptr;
    const SDL_FRect to{float(left), float(top), float(w), float(h)};
    SDL_RenderCopyExF(m_renderer, r.texture, r.hasSrc ? &r.src : nullptr, &to, r.angle, &r.pivot, r.flip);
    SDL_RenderFlush(m_renderer);
    std::vector<uint32_t> pixels(size_t(tw) * size_t(th));
    const bool read =
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), tw * 4) == 0;
    CloseCopyTarget(previous);
    if (!read) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    // Only the pixels it covers are copied.
    int x0 = tw, y0 = th, x1 = -1, y1 = -1;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (pixels[size_t(y) * size_t(tw) + size_t(x)] >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    TurnedCopy& c = m_turnedCopies[key];
    c.texture = target;
    c.src = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    c.dx = c.src.x - left, c.dy = c.src.y - top;
    c.lastUsed = m_frame;
    return &c;
}

void SceneDrawer::DropTurnedCopies(bool all) {
    // Angles seldom come back: what this frame and the last did not draw goes.
    for (auto it = m_turnedCopies.begin(); it != m_turnedCopies.end();) {
        if (all || it->second.lastUsed < m_frame - 1) {
            SDL_DestroyTexture(it->second.texture);
            it = m_turnedCopies.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::Seal(DrawRecord& r) {
    Hash h;
    h.Add(uint64_t(r.kind));
    h.Add(r.textureId);
    if (r.hasSrc) h.Add(r.src.x), h.Add(r.src.y), h.Add(r.src.w), h.Add(r.src.h);
    for (uint32_t k = 0; k < r.vertexCount; ++k) {
        const SDL_Vertex& v = m_vertices[r.vertexBegin + k];
        h.Add(v.position.x), h.Add(v.position.y), h.Add(v.tex_coord.x), h.Add(v.tex_coord.y);
        h.Add(uint64_t(v.color.r) << 24 | uint64_t(v.color.g) << 16 | uint64_t(v.color.b) << 8 | v.color.a);
    }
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
    const Uint8 alpha = ChannelByte(c.a);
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
    if (!tex.texture && !tex.flat) return;

    DrawRecord r;
    if (tex.flat) {
        // A one-colour picture: a filled rectangle, clipped like any sprite; turned, the solid
        // white picture in its colour.
        auto channel = [&](int shift, float k) {
            return Uint8(std::lround(float((tex.flatColor >> shift) & 0xff) * std::clamp(k, 0.f, 1.f)));
        };
        r.r = channel(24, c.r), r.g = channel(16, c.g), r.b = channel(8, c.b), r.a = channel(0, c.a);
        if (r.a == 0) return;
        r.blend = r.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        r.textureId = tex.id;
        r.dst = {q.x, q.y, q.w, q.h};
        if (DrawnAngle(q.angle) == 0) {
            r.kind = DrawRecord::Kind::Fill;
        } else {
            r.texture = WhiteTexture();
            r.textureId = 1ull << 62;
        }
    } else {
        r.texture = tex.texture;
        r.textureId = tex.id;
        r.pixels = tex.pixels;
        r.r = ChannelByte(c.r), r.g = ChannelByte(c.g), r.b = ChannelByte(c.b), r.a = alpha;
        r.blend = tex.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        r.dst = {q.x, q.y, q.w, q.h};
    }
    r.pivot = {q.pivotX, q.pivotY};
    if (!tex.flat && std::fabs(q.w - float(tex.w)) <= 1.f && std::fabs(q.h - float(tex.h)) <= 1.f) {
        // Within a pixel of the texture's own size: draw it unscaled on whole pixels.
        float sx = float(tex.w) / q.w, sy = float(tex.h) / q.h;
        r.pivot = {q.pivotX * sx, q.pivotY * sy};
        r.dst = {std::round(q.x + q.pivotX - r.pivot.x), std::round(q.y + q.pivotY - r.pivot.y), float(tex.w),
                 float(tex.h)};
    }
    r.angle = DrawnAngle(q.angle);
    r.flip = SDL_RendererFlip((q.flipH ? SDL_FLIP_HORIZONTAL : 0) | (q.flipV ? SDL_FLIP_VERTICAL : 0));
    r.clipBegin = uint32_t(m_recordClips.size());
    r.clipCount = uint32_t(m_clips.size());
    m_recordClips.insert(m_recordClips.end(), m_clips.begin(), m_clips.end());
    if (r.angle == 0 && r.flip == SDL_FLIP_NONE) {
        // Exactly the pixels covered, so pieces that touch do not count as overlapping (one
        // moving piece would otherwise keep every piece of the board out of the kept layer).
        int x0 = int(std::floor(r.dst.x)), y0 = int(std::floor(r.dst.y));
        bounds = {x0, y0, int(std::ceil(r.dst.x + r.dst.w)) - x0, int(std::ceil(r.dst.y + r.dst.h)) - y0};
        r.bounds = bounds.Intersect(viewport);
    } else {
        // A pixel of margin: turned and mirrored copies may round outwards by one.
        r.bounds = PixelRect{bounds.x - 1, bounds.y - 1, bounds.w + 2, bounds.h + 2}.Intersect(viewport);
    }
    if (!m_clips.empty()) {
        PixelRect hull = m_clips.front();
        for (const PixelRect& piece : m_clips) hull = hull.Hull(piece);
        r.bounds = r.bounds.Intersect(hull);
    }
    r.area = float(r.bounds.w) * float(r.bounds.h);
    Seal(r);
    m_records.push_back(r);
    ++m_stats.sprites;
}

}  // namespace engine
