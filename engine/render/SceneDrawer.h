#pragma once
// Draws one frame of the engine's scene with an SDL renderer: the camera's background, the
// world's sprites through the main camera (with sprite masks), then the UI canvases. Works
// on any SDL renderer: a window's, or a software renderer on a surface for picture tests.
//
// Every draw is first turned into a small record (texture, rectangle, angle, colour, clips).
// The longest run of records at the start of the frame that is the same as last frame's (the
// background, the board, whatever is not moving) is kept drawn in a texture of its own and
// copied in one go; only what follows is drawn again. On the software renderer this turns
// most of a frame's blending into one copy.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Engine;

class SceneDrawer {
public:
    SceneDrawer(SDL_Renderer* renderer, std::string contentDir);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws into the renderer's whole output (`width` x `height` pixels). Does not present.
    void Draw(Engine& engine, int width, int height);

    // The renderer lost its render targets (or, with `textures`, every texture).
    void OnRenderReset(bool textures);
    // Turns the kept-prefix texture off (to compare, or where render targets misbehave).
    void SetPrefixCache(bool on) { m_prefixCacheOn = on; }

    TextureCache& textures() { return m_textures; }

    struct Stats {
        int sprites = 0;     // sprite records this frame (after culling)
        int copies = 0;      // texture copies issued this frame, one per mask piece
        int keptRecords = 0; // records served from the kept prefix
        bool rebuilt = false;
    };
    const Stats& stats() const { return m_stats; }

    // One texture copy, with everything that decides its pixels.
    struct DrawRecord {
        SDL_Texture* texture = nullptr;
        uint64_t textureId = 0;
        SDL_FRect dst{};
        SDL_FPoint pivot{};
        float angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        uint32_t clipBegin = 0, clipCount = 0;  // into the clip list; none: unclipped
        float area = 0;                         // pixels touched, to judge what keeping saves
        uint64_t signature = 0;
    };

private:
    void AddSprite(const SpriteDraw& d, const ViewTransform& view, const PixelRect& viewport, bool fullOutput);
    void Seal(DrawRecord& r);
    void DrawBase(int width, int height);
    void Execute(size_t begin, size_t end);
    void SetClip(const PixelRect* clip);
    bool EnsurePrefixTexture(int width, int height);

    SDL_Renderer* m_renderer;
    TextureCache m_textures;
    WorldDrawList m_list;
    std::vector<PixelRect> m_maskPixels;
    std::vector<PixelRect> m_clips;
    std::vector<DrawRecord> m_records;
    std::vector<PixelRect> m_recordClips;
    Stats m_stats;
    bool m_clipOn = false;
    PixelRect m_clip;

    // This frame's base: output size, viewport and background colour.
    bool m_hasCamera = false;
    PixelRect m_viewport;
    SDL_Color m_background{0, 0, 0, 255};
    uint64_t m_baseSignature = 0;

    // The kept prefix.
    bool m_prefixCacheOn = true;
    SDL_Texture* m_prefix = nullptr;
    int m_prefixW = 0, m_prefixH = 0;
    size_t m_keptCount = 0;
    uint64_t m_keptBase = 0;
    int m_framesSinceBuild = 1 << 20;
    std::vector<uint64_t> m_lastSignatures;
    uint64_t m_lastBase = 0;
};

}  // namespace engine
