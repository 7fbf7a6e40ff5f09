#pragma once
// Draws one frame of the engine's scene with an SDL renderer: the camera's background, the
// world's sprites through the main camera (with sprite masks), then the UI canvases. Works
// on any SDL renderer: a window's, or a software renderer on a surface for picture tests.
//
// Every draw is first turned into a small record (texture, rectangle, angle, colour, clips).
// On the software renderer, whose output keeps its pixels, only the regions where records
// changed since the last frame are drawn again (see KeptLayer.h). When nearly everything
// changes, and on other renderers, the records that repeat under the changes (the background,
// the board) come from a texture of their own in one copy and only the others are drawn.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/FirstShowing.h"
#include "engine/render/FrameStats.h"
#include "engine/render/KeptLayer.h"
#include "engine/render/KeptPixels.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiShapes.h"

namespace engine {

class Engine;
class GameObject;
namespace ui {
struct DrawItem;
}

class SceneDrawer {
public:
    SceneDrawer(SDL_Renderer* renderer, std::string contentDir);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws into the renderer's whole output (`width` x `height` pixels). Does not present.
    void Draw(Engine& engine, int width, int height);
    // Draw in two halves: Prepare works out the frame's records and tells whether they differ
    // from the last frame rendered; Render draws them. A host skips Render (and its present)
    // while nothing on screen changes.
    bool Prepare(Engine& engine, int width, int height);
    void Render();
    // The surface the software renderer draws into (a window's, or the one it was made on):
    // big stretched copies of the drawer's own pictures are then blended straight into it.
    // None: everything goes through the renderer.
    void SetOutputSurface(SDL_Surface* surface) { m_outputSurface = surface; }
    // The output lost what was shown (exposed, reset): the next Prepare reports a change.
    void ForgetShown() { m_shownValid = false; }
    // After a Prepare that reported a change: whether only draws of objects marked as
    // decoration (engine/core/Decoration.h) differ from the frame shown.
    bool ChangeIsDecoration() const { return m_shownValid && m_solidSignature == m_shownSolidSignature; }
    // After Render: the rectangles of the output drawn again, when only those changed and the
    // output keeps its pixels (the software renderer); none when all of it may have.
    const std::vector<PixelRect>& shownRegions() const { return m_shownRegions; }

    // The renderer lost its render targets (or, with `textures`, every texture).
    void OnRenderReset(bool textures);
    // Turns keeping off: every frame drawn whole (to compare, or where render targets misbehave).
    void SetKeptLayer(bool on) { m_keptOn = on; }
    // Turns pictures of objects marked to be drawn whole off: drawn piece by piece (to compare).
    void SetWholePictures(bool on) { m_picturesOn = on; }

    TextureCache& textures() { return m_textures; }
    TextCache& texts() { return m_texts; }

    struct Stats {
        int sprites = 0;       // sprite records this frame (after culling)
        int uiRecords = 0;     // records of UI images and text lines
        int copies = 0;        // texture copies issued this frame, one per mask piece
        int keptRecords = 0;   // records not drawn this frame: left on screen or copied in one go
        bool rebuilt = false;  // the texture of the still records was drawn again
    };
    const Stats& stats() const { return m_stats; }
    // Where the last Prepare and Render spent their time (update and present are the host's).
    const FramePhases& phases() const { return m_phases; }

    // One texture copy (or filled rectangle, or textured triangles), with everything that
    // decides its pixels.
    struct DrawRecord {
        enum class Kind : uint8_t { Copy, Fill, Geometry };
        Kind kind = Kind::Copy;
        bool hasSrc = false;
        SDL_Rect src{};
        uint32_t vertexBegin = 0, vertexCount = 0;  // Geometry: a triangle list
        SDL_Texture* texture = nullptr;
        uint64_t textureId = 0;
        // The texture's pixels (ARGB8888), where the drawer holds them (a popup's picture).
        SDL_Surface* pixels = nullptr;
        SDL_FRect dst{};
        SDL_FPoint pivot{};
        float angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        uint32_t clipBegin = 0, clipCount = 0;  // into the clip list; none: unclipped
        float area = 0;                         // pixels touched, to judge what keeping saves
        PixelRect bounds;                       // every pixel it may touch
        uint64_t signature = 0;
    };

private:
    void AddSprite(const SpriteDraw& d, const ViewTransform& view, const PixelRect& viewport,
                   bool fullOutput);
    void AddUi(int width, int height);
    void AddUiItem(const ui::DrawItem& item, int width, int height);
    void AddImage(const ui::DrawItem& item, const SDL_FRect& dst, const SDL_FPoint& pivotAt,
                  const PixelRect* clip);
    void AddText(const ui::DrawItem& item, const SDL_FRect& dst, const SDL_FPoint& pivotAt,
                 const PixelRect* clip);
    // A record placed at `dst`, turned by `angle` about the screen point `pivotAt`.
    DrawRecord& Push(DrawRecord::Kind kind, const SDL_FRect& dst, float angle, const SDL_FPoint& pivotAt,
                     const PixelRect* clip);
    // Mirrors a record made by Push, widening its bounds to match.
    void SetFlip(DrawRecord& r, SDL_RendererFlip flip, const PixelRect* clip);
    SDL_Texture* WhiteTexture();
    struct Assembled;
    // The sliced picture `key` put together at w x h, once it has been wanted at that size for
    // two frames running; none before that.
    const Assembled* AssembleSliced(SDL_Texture* texture, const std::vector<PiecePlacement>& pieces, int w,
                                    int h, uint64_t key);
    void DropStaleAssembled();
    // Items [begin, end) of the UI draw list are `root` and what lies under it, marked to be
    // drawn whole while it grows or shrinks (engine/ui/DrawnWhole.h): adds them as one scaled
    // copy of a picture of them at rest and returns true, or adds nothing and returns false.
    bool AddAsPicture(const GameObject* root, size_t begin, size_t end, int width, int height);
    // Draws records [first, m_records.size()) into a new texture covering `box` (straight
    // alpha, as every picture is blended), its pixels kept in `pixels`; none when it cannot.
    SDL_Texture* RenderPicture(size_t first, const PixelRect& box, std::vector<uint32_t>& pixels);
    // A blended copy of a picture whose pixels the drawer holds, stretched as it is drawn
    // and blended straight into the output surface inside `clip`; false where the renderer
    // must draw it.
    bool BlendHeld(const DrawRecord& r, const PixelRect* clip);
    void Seal(DrawRecord& r);
    // The records from `first` on were made for `owner`: note whether it is decoration.
    void MarkDecoration(size_t first, const GameObject* owner);
    // The background; with `region`, only inside it.
    void DrawBase(int width, int height, const PixelRect* region);
    // The records `which`, in order; with `region`, clipped to it.
    void Execute(const std::vector<uint32_t>& which, const PixelRect* region);
    void SetClip(const PixelRect* clip);
    // A cleared, transparent w x h target made current, with `source` (if any) set to be copied
    // onto it as it is (alpha included, untinted); null when none can be made. `previous` is the target
    // to go back to with CloseCopyTarget.
    SDL_Texture* OpenCopyTarget(Uint32 format, int w, int h, SDL_Texture* source, SDL_Texture** previous);
    void CloseCopyTarget(SDL_Texture* previous);
    // On the software renderer every turned copy is rotated anew; copies turned alike (a
    // burst's crumbs) are rotated once per frame and copied upright, pixel for pixel the same.
    struct TurnedCopy {
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};      // the turned picture's pixels in `texture`
        int dx = 0, dy = 0;  // where `src` goes, from the record's whole-pixel corner
        int64_t lastUsed = 0;
    };
    static uint64_t TurnKey(const DrawRecord& r);
    // A blended fill over the whole output through clip pieces that do not overlap.
    bool ShadesAll(const DrawRecord& r, int width, int height) const;
    // Notes which of this frame's records share a turn with another (or with one kept).
    void PlanTurnedCopies();
    const TurnedCopy* TurnedOnce(const DrawRecord& r, uint64_t key);
    void DropTurnedCopies(bool all);
    void DropMadePictures();  // popup pictures, assembled panels, turned copies
    // A render target of the output's size and layout in `texture` (made again on a resize).
    bool EnsureTarget(SDL_Texture*& texture, int& w, int& h, int width, int height);

    SDL_Renderer* m_renderer;
    SDL_Surface* m_outputSurface = nullptr;
    std::vector<uint32_t> m_stretched;  // a picture stretched to its drawn size, to be blended
    TextureCache m_textures;
    TextCache m_texts;
    FirstShowing m_firstShowing;
    SDL_Texture* m_white = nullptr;
    std::vector<SDL_Vertex> m_vertices;
    std::unique_ptr<std::vector<ui::DrawItem>> m_uiItems;
    // A texture the drawer made, with its pixels (ARGB8888) kept beside it where the drawer
    // blends them itself.
    struct HeldTexture {
        SDL_Texture* texture = nullptr;
        std::vector<uint32_t> pixels;
        SDL_Surface* surface = nullptr;  // over `pixels`
        void Free();                     // the texture and its pixels
    };
    // Sliced pictures put together once at a steady size, then drawn in one unscaled copy; a big
    // one keeps its pixels on the software renderer.
    struct Assembled : HeldTexture {
        int w = 0, h = 0;
        uint64_t id = 0;
        int64_t lastUsed = 0;
        int64_t lastWanted = 0;
        int steadyFrames = 0;
    };
    // From this many pixels an assembled panel keeps its pixels.
    static constexpr int kHeldPixels = 64 * 64;
    std::unordered_map<uint64_t, Assembled> m_assembled;
    // Pictures of marked UI objects at rest, drawn scaled while they grow or shrink.
    struct Picture : HeldTexture {
        uint64_t id = 0;
        // What each item showed and where it lay at rest when it was drawn, to tell whether it
        // still shows the same.
        struct Item {
            const void* graphic = nullptr;
            float x = 0, y = 0, w = 0, h = 0, rotation = 0;
            uint32_t colour = 0;
            bool flipX = false, flipY = false;
            const void* sprite = nullptr;
            float fill = 0;
            int size = 0;
            std::string text;
            bool operator==(const Item& o) const;
        };
        std::vector<Item> items, now;
        std::vector<char> inPicture;  // per item: drawn in it (else drawn over it, as usual)
        int quickRemakes = 0;
        PixelRect box;  // where it lies at rest, output pixels
        int64_t madeAt = -1000;
        int64_t lastSeen = 0, lastUsed = 0;
        float lastScale = 0;
    };
    std::unordered_map<const GameObject*, Picture> m_pictures;
    bool m_restPass = false;
    bool m_picturesOn = true;  // records made for a picture at rest: labels at their own size
    int64_t m_frame = 0;
    uint64_t m_nextAssembledId = 1ull << 50;
    WorldDrawList m_list;
    std::vector<PixelRect> m_maskPixels;
    std::vector<PixelRect> m_clips;
    std::vector<DrawRecord> m_records;
    std::vector<PixelRect> m_recordClips;
    Stats m_stats;
    FramePhases m_phases;
    uint64_t m_rasterTicksAtStart = 0, m_textTicksAtStart = 0;
    bool m_clipOn = false;
    bool m_clipKnown = false;  // whether m_clipOn/m_clip are what the current target has
    PixelRect m_clip;

    // This frame's base: output size, viewport and background colour.
    bool m_hasCamera = false;
    PixelRect m_viewport;
    SDL_Color m_background{0, 0, 0, 255};
    uint64_t m_baseSignature = 0;
    int m_width = 0, m_height = 0;
    uint64_t m_frameSignature = 0;  // of the prepared frame
    uint64_t m_shownSignature = 0;  // of the last frame rendered
    // The same over the records that are not decoration.
    uint64_t m_solidSignature = 0, m_shownSolidSignature = 0;
    std::vector<bool> m_recordDecoration;  // per record
    std::vector<PixelRect> m_shownRegions;
    bool m_shownValid = false;

    // Drawing only what changed: in the output itself, where it keeps its pixels.
    bool m_keptOn = true;
    bool m_outputKeeps = false;
    int m_keptW = 0, m_keptH = 0;
    DirtyRegionPlanner m_planner;
    // Under frames that change nearly all over: the background and the draws that keep still
    // under the changes, in a texture of their own.
    SDL_Texture* m_prefix = nullptr;
    int m_prefixW = 0, m_prefixH = 0;
    KeptLayerPlanner m_prefixPlanner;
    KeptPixels m_keptPixels;  // the same on the software renderer, as plain pixels
    // The last frame rendered: its base and its draws, in order.
    uint64_t m_lastBase = 0;
    std::vector<KeptDraw> m_lastDrawn;
    std::vector<uint32_t> m_all, m_touching;
    std::vector<PixelRect> m_turned;  // bounds of this frame's turned copies
    std::vector<KeptDraw> m_keptDraws;
    std::vector<PixelRect> m_shadePieces;
    std::unordered_map<uint64_t, TurnedCopy> m_turnedCopies;
    std::unordered_map<uint64_t, int> m_turnCounts;
    std::unordered_set<uint64_t> m_lastTurnKeys;  // the turns of the last frame drawn
    std::vector<uint64_t> m_turnKeys;             // per record of the frame being drawn; 0: drawn as it comes
};

}  // namespace engine
