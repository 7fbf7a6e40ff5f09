/*
 * Turns picture files into tinted SDL textures at about the size they are drawn, and keeps them
 * per path for later frames. Get loads the file on first sight, picks a size from recent demand
 * and what is already made, and rasterises through Rasterise, MakeTexture and CreateBlendTexture;
 * a picture of one colour gets a fill colour instead of a texture. Warm queues sizes ahead of need
 * and WarmStep makes them, to be taken over by Rasterise later. BeginFrame moves the frame number
 * on, refills the rasterising budget and evicts, so it belongs before the frame's Get calls.
 * MakeTexture and Free keep the byte count that eviction goes by.
 */
#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Input.h"
#include "engine/render/SvgTidy.h"

namespace engine {
namespace {

// Only `s` is lowered, so `suffix` must be given in lower case: "A.SVG" ends with ".svg", but
// nothing ends with ".SVG".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// A surface without an alpha mask counts as opaque unread; otherwise the first pixel with less
// than full alpha ends the scan.
bool AllOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool opaque = true;
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h && opaque; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            uint32_t px = 0;
            // Copied by bytes, since a pixel may be narrower than 32 bits and need not be aligned
            // for a direct read.
            std::memcpy(&px, row + x * bpp, size_t(std::min(bpp, 4)));
            if ((px & s->format->Amask) != s->format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// Multiplies a 32-bit surface by an RGBA tint, in place.
void Tint(SDL_Surface* s, uint32_t tint) {
    // White with full alpha would change nothing. Other pixel widths are left untouched, as the
    // loop below steps in whole 32-bit pixels.
    if (tint == 0xffffffff || s->format->BytesPerPixel != 4) return;
    const uint32_t tr = tint >> 24, tg = (tint >> 16) & 0xff, tb = (tint >> 8) & 0xff, ta = tint & 0xff;
    const SDL_PixelFormat* f = s->format;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // Scales one channel by `by` / 255, with 127 added to round to nearest: 200 by 128 gives 25727
    // / 255 = 100. A factor of 255 gives the channel back unchanged.
    auto mul = [](uint32_t px, uint32_t mask, int shift, uint32_t by) {
        uint32_t v = (px & mask) >> shift;
        return ((v * by + 127) / 255) << shift;
    };
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t px = row[x];
            uint32_t out = mul(px, f->Rmask, f->Rshift, tr) | mul(px, f->Gmask, f->Gshift, tg) |
                           mul(px, f->Bmask, f->Bshift, tb);
            out |= f->Amask ? mul(px, f->Amask, f->Ashift, ta) : 0;
            row[x] = out;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace

// Red lands in the top byte and alpha in the lowest. Tint, flatColor and insideColor share this
// order, so it can't change in one place alone.
uint32_t PackColor(const Color& c) {
    auto ch = [](float v) { return uint32_t(ChannelByte(v)); };
    return (ch(c.r) << 24) | (ch(c.g) << 16) | (ch(c.b) << 8) | ch(c.a);
}

namespace {

// The largest rectangle grown from the centre of a 32-bit surface whose pixels all pass `same`.
template <typename Same>
SDL_Rect GrowFromCentre(SDL_Surface* s, Same same) {
    auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                 size_t(y) * size_t(s->pitch))[x];
    };
    // Both ends are inclusive, so the start is the single centre pixel; in a surface one pixel
    // wide that is column 0.
    int x0 = s->w / 2, x1 = x0, y0 = s->h / 2, y1 = y0;  // inclusive
    // A centre that fails leaves nothing to grow from, and the result is empty.
    if (!same(at(x0, y0))) return {0, 0, 0, 0};
    auto rowSame = [&](int y, int from, int to) {
        for (int x = from; x <= to; ++x)
            if (!same(at(x, y))) return false;
        return true;
    };
    auto columnSame = [&](int x, int from, int to) {
        for (int y = from; y <= to; ++y)
            if (!same(at(x, y))) return false;
        return true;
    };
    // Each pass tries to move every side out by one pixel, testing the whole new row or column,
    // and a pass in which no side moves ends it. A uniform 4x4 surface starts at (2,2), spans 1 to
    // 3 after one pass and 0 to 3 after two; the third changes nothing.
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > 0 && columnSame(x0 - 1, y0, y1)) --x0, grew = true;
        if (x1 + 1 < s->w && columnSame(x1 + 1, y0, y1)) ++x1, grew = true;
        if (y0 > 0 && rowSame(y0 - 1, x0, x1)) --y0, grew = true;
        if (y1 + 1 < s->h && rowSame(y1 + 1, x0, x1)) ++y1, grew = true;
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

// Finds the parts around the centre that are of one colour or fully opaque. It sees the surface
// after tinting, so the results describe the pixels as drawn.
void LookInside(SDL_Surface* s, TextureCache::Texture& t) {
    // Cleared first, so a surface of another pixel width or without any pixels ends with empty
    // rectangles.
    t.flatInside = t.opaqueInside = {0, 0, 0, 0};
    if (s->format->BytesPerPixel != 4 || s->w <= 0 || s->h <= 0) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const uint32_t colour = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                              size_t(s->h / 2) * size_t(s->pitch))[s->w / 2];
    t.flatInside = GrowFromCentre(s, [&](uint32_t px) { return px == colour; });
    const uint32_t amask = s->format->Amask;
    // Without an alpha mask the test is 0 == 0, and the whole surface counts as opaque.
    t.opaqueInside = GrowFromCentre(s, [&](uint32_t px) { return (px & amask) == amask; });
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    // `colour` is in the surface's own layout and has to be unpacked before it can be stored in
    // PackColor's order.
    SDL_GetRGBA(colour, s->format, &r, &g, &b, &a);
    t.insideColor = uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// Returns null on failure. The caller keeps `surface`, which is never altered, and owns the
// texture and, if it asked for one, the surface in `*held`. `opaque` and `inside` are filled only
// on success.
SDL_Texture* CreateBlendTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool* opaque, uint32_t tint,
                                TextureCache::Texture* inside, SDL_Surface** held) {
    // In the renderer's own first format: the software renderer's fast blending blitters only
    // cover its native layout (ARGB), and other renderers then upload without converting.
    SDL_RendererInfo info{};
    // Used when the renderer can't be queried or its first format has no alpha.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    if (known && info.num_texture_formats > 0 && SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
        format = info.texture_formats[0];
    if (held) *held = nullptr;
    const bool hold = held && known && info.name && std::strcmp(info.name, "software") == 0 &&
                      format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* converted = nullptr;
    // A tint forces a copy even when the format already matches, because Tint writes in place and
    // the caller's pixels must stay as they are.
    if (surface->format->format != format || tint != 0xffffffff) {
        converted = SDL_ConvertSurfaceFormat(surface, format, 0);
        if (!converted) return nullptr;
        surface = converted;
        Tint(surface, tint);
    }
    SDL_Texture* t = nullptr;
    if (hold) {
        // A streaming texture of the software renderer is a surface of its own whose pixels
        // it lends out, and they stay where they are for as long as it lives.
        t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        void* pixels = nullptr;
        int pitch = 0;
        // The texture is locked only to learn where its pixels are and unlocked at once. The
        // surface made over them borrows that memory, so it has to be freed before the texture.
        if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) == 0 &&
            SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            SDL_UnlockTexture(t);
            *held = SDL_CreateRGBSurfaceWithFormatFrom(pixels, surface->w, surface->h, 32, pitch, format);
        }
        // A streaming texture whose pixels can't be held is given up, and the ordinary path below
        // makes a static one instead.
        if (t && !*held) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    }
    if (!t) t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t) {
        if (converted) SDL_FreeSurface(converted);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Read from the converted, tinted pixels: an opaque picture under a half-transparent tint is
    // reported as not opaque.
    if (opaque) *opaque = AllOpaque(surface);
    if (inside) LookInside(surface, *inside);
    if (converted) SDL_FreeSurface(converted);
    return t;
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string contentDir)
    : m_renderer(renderer), m_contentDir(std::move(contentDir)) {}

// Clear leaves the placeholder alone, so it is destroyed here. The renderer must outlive the
// cache, as the textures belong to it.
TextureCache::~TextureCache() {
    Clear();
    if (m_placeholder.texture) SDL_DestroyTexture(m_placeholder.texture);
}

// Forgets the pictures along with their textures, so files are read again and missing ones
// reported again on the next Get. References handed out by Get for these pictures no longer hold.
// m_nextId runs on, so a new texture doesn't take the id of a dropped one.
void TextureCache::Clear() {
    for (auto& [path, pic] : m_pictures) {
        for (auto& m : pic.made) Free(m);
        for (auto& m : pic.warmed) Free(m);
    }
    m_pictures.clear();
    m_warmQueue.clear();
    m_warmNext = 0;
    m_bytes = 0;
}

// Counts textures that Get has taken into use; warmed ones, fills and the placeholder are left
// out.
size_t TextureCache::TextureCount() const {
    size_t n = 0;
    for (auto& [path, pic] : m_pictures) n += pic.made.size();
    return n;
}

// Looks only at what was loaded before, and so answers false for a path nobody has asked for yet.
bool TextureCache::IsMissing(const std::string& path) const {
    auto it = m_pictures.find(path);
    return it != m_pictures.end() && it->second.missing;
}

// Leaves the entry in its list with a null texture, for the caller to erase. A second call on the
// same entry does nothing, so the bytes are not subtracted twice.
void TextureCache::Free(Made& m) {
    if (!m.tex.texture) return;
    // Before the texture, which owns the memory this surface points into.
    if (m.tex.pixels) SDL_FreeSurface(m.tex.pixels);
    m.tex.pixels = nullptr;
    SDL_DestroyTexture(m.tex.texture);
    m_bytes -= size_t(m.tex.w) * size_t(m.tex.h) * 4;
    m.tex.texture = nullptr;
}

// On failure the returned texture is null and no bytes are counted. On success it adds the same
// width * height * 4 that Free later subtracts.
TextureCache::Texture TextureCache::MakeTexture(SDL_Surface* surface, uint32_t tint) {
    Texture t;
    t.texture = CreateBlendTexture(m_renderer, surface, &t.opaque, tint, &t, &t.pixels);
    if (!t.texture) {
        Debug::LogError(std::string("Could not make a texture: ") + SDL_GetError());
        return t;
    }
    t.w = surface->w;
    t.h = surface->h;
    t.id = m_nextId++;
    m_bytes += size_t(t.w) * size_t(t.h) * 4;
    return t;
}

// Made on first use and kept. If that fails, the result has a null texture and the next call tries
// again. Its bytes are not in m_bytes, so eviction takes no account of it.
const TextureCache::Texture& TextureCache::Placeholder() {
    if (!m_placeholder.texture) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
            m_placeholder.texture = CreateBlendTexture(m_renderer, s, &m_placeholder.opaque);
            m_placeholder.w = m_placeholder.h = 8;
            m_placeholder.id = 1;
            SDL_FreeSurface(s);
        }
    }
    return m_placeholder;
}

TextureCache::Picture& TextureCache::Load(const std::string& path) {
    auto it = m_pictures.find(path);
    if (it != m_pictures.end()) return it->second;
    // Entered before the file is looked for, so a failure is remembered: the path is searched for
    // and reported once, not on each Get.
    Picture& pic = m_pictures[path];
    namespace fs = std::filesystem;
    // With an error code, a file system error reads as "no such file" instead of throwing.
    std::error_code ec;
    fs::path file = fs::path(m_contentDir) / path;
    if (!fs::is_regular_file(file, ec)) {
        // A picture named without its extension: prefer the vector one.
        for (const char* ext : {".svg", ".png"}) {
            // The extension is appended, not swapped: "icon.big" is looked up as "icon.big.svg",
            // then "icon.big.png".
            fs::path alt = fs::path(m_contentDir) / (path + ext);
            if (fs::is_regular_file(alt, ec)) {
                file = alt;
                break;
            }
        }
    }
    if (!fs::is_regular_file(file, ec)) {
        Debug::LogError("Picture '" + path + "' not found under " + m_contentDir + "; drawing a placeholder");
        pic.missing = true;
        return pic;
    }
    if (EndsWith(file.string(), ".svg")) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        pic.vector = true;
        // The document stays in memory because it is rasterised anew for each size. For other
        // pictures only the file name is kept.
        pic.data = TidySvg(text.str());
        // SDL_image leaks a little on documents nanosvg cannot size, so refuse what is plainly
        // not an SVG before it gets there.
        if (pic.data.find("<svg") == std::string::npos) {
            Debug::LogError("Picture '" + path + "' is not an SVG document; drawing a placeholder");
            pic.missing = true;
        }
        return pic;
    }
    pic.file = file.string();
    return pic;
}

// Returns the new entry in `pic.made`, or null in three cases the caller tells apart: `missing`
// was set, the picture proved to be flat, or just the texture failed. The last leaves no mark, so
// a later Get may try again.
TextureCache::Made* TextureCache::Rasterise(Picture& pic, const std::string& path, int longer, float w,
                                            float h, uint32_t tint) {
    ScopedTicks timed{m_rasterTicks};
    if (!pic.vector) {
        SDL_Surface* s = IMG_Load(pic.file.c_str());
        if (!s) {
            Debug::LogError("Picture '" + path + "' could not be read (" + IMG_GetError() +
                            "); drawing a placeholder");
            pic.missing = true;
            return nullptr;
        }
        Texture t = MakeTexture(s, tint);
        SDL_FreeSurface(s);
        if (!t.texture) return nullptr;
        // Such a picture is made at the file's own size, so it is stored with size 0 and told
        // apart by tint alone.
        pic.made.push_back({0, tint, t, m_frame});
        return &pic.made.back();
    }
    int tw = 0, th = 0;
    SizeAt(w, h, longer, tw, th);
    for (auto it = pic.warmed.begin(); it != pic.warmed.end(); ++it)
        if (it->MadeAs(longer, tint, tw, th)) {
            // Made ahead, as this very picture.
            pic.made.push_back(*it);
            // Erased without Free: the entry copied to `made` now owns the texture, and the byte
            // count stays right.
            pic.warmed.erase(it);
            pic.made.back().lastUsed = m_frame;
            return &pic.made.back();
        }
    SDL_Surface* s = RasteriseSvg(pic, tw, th);
    if (!s || s->w <= 0 || s->h <= 0) {
        Debug::LogError("Picture '" + path + "' could not be rasterised (" + IMG_GetError() +
                        "); drawing a placeholder");
        if (s) SDL_FreeSurface(s);
        pic.missing = true;
        return nullptr;
    }
    // A negative `flat` means not looked at yet. Larger sizes were already looked at by Get before
    // it came here.
    if (pic.flat < 0 && longer <= kLookFlatAt && LookFlat(pic, s)) {
        SDL_FreeSurface(s);
        return nullptr;  // one colour all over: drawn as a fill, no texture
    }
    Texture t = MakeTexture(s, tint);
    SDL_FreeSurface(s);
    if (!t.texture) return nullptr;
    ++m_rasterisations;
    pic.made.push_back({longer, tint, t, m_frame});
    return &pic.made.back();
}

// Fits the longer side to `longer` and keeps the proportions: 200 x 50 at 64 gives 64 x 16. A very
// thin picture keeps at least one pixel (1000 x 1 at 64 gives 64 x 1), and one with no size
// becomes a square.
void TextureCache::SizeAt(float w, float h, int longer, int& tw, int& th) {
    const float need = std::max(w, h);
    tw = need > 0 ? std::max(1, int(std::lround(w * float(longer) / need))) : longer;
    th = need > 0 ? std::max(1, int(std::lround(h * float(longer) / need))) : longer;
}

// The stream reads straight from `pic.data` without copying it and is closed here, as the loader
// leaves it open. The caller frees the surface, which is null on failure.
SDL_Surface* TextureCache::RasteriseSvg(const Picture& pic, int tw, int th) {
    SDL_RWops* rw = SDL_RWFromConstMem(pic.data.data(), int(pic.data.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, tw, th) : nullptr;
    if (rw) SDL_RWclose(rw);
    return s;
}

// Only queues the work; files are read and pictures rasterised in WarmStep.
void TextureCache::Warm(const std::string& path, float w, float h, const Color& tint) {
    const float need = std::max(w, h);
    // Bigger than the window, a picture is made at the window's size or a steady one: Get's
    // to choose.
    const float cap = float(std::max(Screen::width, Screen::height));
    // Written as !(need > 0) so that a NaN is turned away along with zero and negative sizes. A
    // cap below 64 sets no limit, as in Get.
    if (!(need > 0) || (cap >= 64 && need > cap)) return;
    const uint32_t packed = PackColor(tint);
    const int bucket = SizeBucket(need), exact = WantedSize(need);
    // Up to two sizes are queued, the coarse step and the exact one. With a step of 64, an exact
    // 50 queues both, while an exact 63 queues only 64.
    for (int longer : {bucket, exact}) {
        if (longer != bucket && std::abs(bucket - exact) <= 1) break;  // the step is exact already
        bool asked = false;
        // Starts at m_warmNext because the entries before it have been taken and moved from.
        for (size_t i = m_warmNext; i < m_warmQueue.size() && !asked; ++i) {
            const WarmRequest& r = m_warmQueue[i];
            asked = r.longer == longer && r.tint == packed && r.w == w && r.h == h && r.path == path;
        }
        if (!asked) m_warmQueue.push_back({path, longer, w, h, packed});
    }
}

// Does at most one picture's rasterising and returns true, even if that failed, since the time is
// spent. Requests with nothing to make are passed over in the same call; false means the queue is
// empty.
bool TextureCache::WarmStep() {
    while (m_warmNext < m_warmQueue.size()) {
        // Taken out by value, as the next line may clear the queue it came from.
        const WarmRequest r = std::move(m_warmQueue[m_warmNext++]);
        if (m_warmNext == m_warmQueue.size()) m_warmQueue.clear(), m_warmNext = 0;
        Picture& pic = Load(r.path);
        if (pic.missing || !pic.vector || pic.flat == 1) continue;  // Get has it at no cost
        int tw = 0, th = 0;
        SizeAt(r.w, r.h, r.longer, tw, th);
        // A warmed entry must match in pixel size too: two shapes can share a longer side and
        // still differ in the shorter one.
        auto same = [&](const Made& m) { return m.MadeAs(r.longer, r.tint, tw, th); };
        // Already made (asked at that size or warmed): Get finds it by its longer side and tint.
        auto made = [&](const Made& m) { return m.requested == r.longer && m.tint == r.tint; };
        if (std::any_of(pic.made.begin(), pic.made.end(), made) ||
            std::any_of(pic.warmed.begin(), pic.warmed.end(), same))
            continue;
        ScopedTicks timed{m_rasterTicks};
        // Told to be of one colour as Get would tell it, from the same first rasterisation.
        if (pic.flat < 0 && r.longer > kLookFlatAt && LookFlat(pic, nullptr)) return true;
        SDL_Surface* s = RasteriseSvg(pic, tw, th);
        if (!s || s->w <= 0 || s->h <= 0) {
            if (s) SDL_FreeSurface(s);
            return true;  // Get reports it when it is asked for
        }
        if (pic.flat < 0 && r.longer <= kLookFlatAt && LookFlat(pic, s)) {
            SDL_FreeSurface(s);
            return true;
        }
        Texture t = MakeTexture(s, r.tint);
        SDL_FreeSurface(s);
        if (!t.texture) return true;
        ++m_rasterisations;
        // Stamped with the current frame, from which Evict counts how long an unused warmed
        // texture is kept.
        pic.warmed.push_back({r.longer, r.tint, t, m_frame, tw, th});
        return true;
    }
    return false;
}

// Decides once whether the picture is a single colour, and records that colour if so. Alpha is
// compared too, so an evenly transparent picture also counts.
bool TextureCache::LookFlat(Picture& pic, SDL_Surface* s) {
    // Set before anything can fail, so a picture that can't be looked at counts as not flat and
    // isn't tried again.
    pic.flat = 0;
    if (!s) {
        // A big picture (a shade over the window) is looked at small first: made at its size,
        // one colour all over would be rasterised for nothing.
        SDL_RWops* rw = SDL_RWFromConstMem(pic.data.data(), int(pic.data.size()));
        SDL_Surface* small = rw ? IMG_LoadSizedSVG_RW(rw, 16, 16) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!small) return false;
        // Goes one level deep only, since this call has a surface.
        const bool same = LookFlat(pic, small);
        SDL_FreeSurface(small);
        return same;
    }
    // RGBA32 puts the bytes in memory as R, G, B, A on any platform, which the packing from p[0]
    // to p[3] relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool same = true;
    uint32_t first = 0;
    std::memcpy(&first, rgba->pixels, 4);
    for (int y = 0; y < rgba->h && same; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w && same; ++x) same = std::memcmp(row + 4 * x, &first, 4) == 0;
    }
    if (same) {
        const auto* p = reinterpret_cast<const uint8_t*>(&first);
        pic.flat = 1;
        pic.flatColor = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    SDL_FreeSurface(rgba);
    return same;
}

// Returns a texture, a fill (`flat` set) or the placeholder. The reference points into the cache,
// so it holds only until the entry is evicted or cleared.
const TextureCache::Texture& TextureCache::Get(const std::string& path, float w, float h, const Color& tint) {
    Picture& pic = Load(path);
    if (pic.missing) return Placeholder();
    const uint32_t packed = PackColor(tint);
    // Keeps one fill per tint, so the same picture and tint come back with the same id each time.
    auto flat = [&]() -> const Texture& {
        for (auto& [t, tex] : pic.flatTints)
            if (t == packed) return tex;
        Texture tex;
        tex.flat = true;
        uint32_t c = 0;
        // Multiplies all four channels by the tint, rounding as Tint does: 128 by 128 gives 16511
        // / 255 = 64.
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t a = (pic.flatColor >> shift) & 0xff, b = (packed >> shift) & 0xff;
            c |= ((a * b + 127) / 255) << shift;
        }
        tex.flatColor = c;
        tex.opaque = (c & 0xff) == 0xff;
        tex.id = m_nextId++;
        pic.flatTints.emplace_back(packed, tex);
        return pic.flatTints.back().second;
    };
    if (pic.flat == 1) return flat();
    Made* use = nullptr;
    // Size plays no part here: one texture per tint serves all sizes and is scaled when drawn.
    if (!pic.vector) {
        for (auto& m : pic.made)
            if (m.tint == packed) use = &m;
        if (!use) use = Rasterise(pic, path, 0, w, h, packed);
        if (!use) return Placeholder();
        use->lastUsed = m_frame;
        return use->tex;
    }
    float need = std::max(w, h);
    // Nothing is made sharper than the output can show: a picture stretched past the window's
    // size (a full-screen shade, a zoom) is made at the window's size and drawn scaled.
    const float cap = float(std::max(Screen::width, Screen::height));
    // Except a picture that keeps a size up to twice the window's (a long map picture scrolled
    // through): drawn scaled, every frame it shows in would cost milliseconds.
    const bool steadyWhole =
        need <= 2 * cap && pic.demand.Note(WantedSize(need), m_frame) >= kSteadyWholeFrames;
    // Both sides shrink by the same factor, keeping the shape: with a cap of 1920, 4800 x 1200
    // becomes 1920 x 480.
    if (cap >= 64 && need > cap && !steadyWhole) {
        w *= cap / need;
        h *= cap / need;
        need = cap;
    }
    int steady = pic.demand.Note(WantedSize(need), m_frame);
    std::vector<int> have;
    // Sizes made in another tint can't stand in, so they are not offered.
    for (auto& m : pic.made)
        if (m.tint == packed) have.push_back(m.requested);
    const bool none = have.empty();
    SizeChoice choice = ChooseRasterSize(have, need, steady, m_budget > 0);
    // A small picture is told to be of one colour from its first rasterisation, which is
    // needed anyway (reading the document again just to look cost as much as the picture).
    if (pic.flat < 0 && choice.make > kLookFlatAt) {
        ScopedTicks timed{m_rasterTicks};
        if (LookFlat(pic, nullptr)) return flat();
    }
    if (choice.make) {
        use = Rasterise(pic, path, choice.make, w, h, packed);
        // The first texture in a tint is free of charge, as there is nothing else to draw
        // meanwhile. Later sizes use up the frame's budget, and once it is gone ChooseRasterSize
        // is told so.
        if (!none) --m_budget;
        if (!use && pic.missing) return Placeholder();
        if (!use && pic.flat == 1) return flat();
    }
    if (!use) {
        // If making the chosen size failed, 0 accepts any size already made in this tint, which is
        // better than the placeholder.
        const int size = choice.make ? 0 : choice.draw;
        for (auto& m : pic.made)
            if (m.tint == packed && (size == 0 || m.requested == size)) use = &m;
    }
    if (!use) return Placeholder();
    // This stamp is what keeps the texture from being evicted.
    use->lastUsed = m_frame;
    return use->tex;
}

// Evicts every 120 frames as upkeep, and at once when the byte limit is passed.
void TextureCache::BeginFrame() {
    ++m_frame;
    m_budget = kRasterBudgetPerFrame;
    if (m_frame % 120 == 0 || m_bytes > kByteLimit) Evict(m_bytes > kByteLimit);
}

// Textures are first freed and then erased from their lists. Over the limit, warmed textures go
// first whatever their age.
void TextureCache::Evict(bool overLimit) {
    // Sizes an animation passed through are dropped after a while; over the memory limit,
    // anything not drawn in the last frame goes, oldest first.
    const int64_t stale = m_frame - 240;
    for (auto& [path, pic] : m_pictures) {
        for (auto& m : pic.warmed)
            if (overLimit || m.lastUsed < m_frame - kWarmKeptFrames) Free(m);
        std::erase_if(pic.warmed, [](const Made& m) { return m.tex.texture == nullptr; });
        pic.demand.Forget(m_frame - 10);
        for (auto& m : pic.made)
            if (m.lastUsed < stale) Free(m);
        std::erase_if(pic.made, [](const Made& m) { return m.tex.texture == nullptr; });
    }
    if (!overLimit) return;
    // These pointers lead into the `made` lists, so nothing may be erased from those until the
    // loop below is done.
    std::vector<std::pair<int64_t, Made*>> order;
    for (auto& [path, pic] : m_pictures)
        for (auto& m : pic.made)
            if (m.lastUsed < m_frame - 1) order.push_back({m.lastUsed, &m});
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [when, m] : order) {
        // Goes down to three quarters of the limit, not just below it, so that the next few
        // textures don't set off another eviction. Those drawn in the last frame are not in
        // `order`, so the total may stay higher.
        if (m_bytes <= kByteLimit * 3 / 4) break;
        Free(*m);
    }
    for (auto& [path, pic] : m_pictures)
        std::erase_if(pic.made, [](const Made& m) { return m.tex.texture == nullptr; });
}

}  // namespace engine
