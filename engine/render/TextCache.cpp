/*
 * Finds font files, opens them through SDL_ttf and keeps layouts and rendered lines in maps keyed
 * by everything that shapes them. Layout and RenderLine both look in their map first, stamp a hit
 * with the current frame, and go to Font on a miss. BeginFrame moves the frame counter on and
 * drops entries by those stamps, so results from either method must not be held across it. Faces
 * are shared and turned to the size asked, so a font from Font must be used before the next
 * request for that face.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// 48 MiB of line textures, counted at 4 bytes per pixel.
constexpr size_t kLineBytes = size_t(48) << 20;

// The face a file's labels share, plain or outlined (every outline width shares one).
std::string FaceKey(const std::string& file, int outline) {
    return file + (outline > 0 ? "#outlined" : "#plain");
}
constexpr int64_t kStaleFrames = 120;

// Folders are the outer loop and names the inner one, so within a folder the earlier name wins,
// but any match in the first folder beats the second. The error_code overloads turn a missing
// folder into a skip instead of an exception.
std::string FindFont(const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (const std::string& name : names)
            for (auto it = fs::recursive_directory_iterator(
                     root, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->path().filename() == name) return it->path().string();
    }
    return {};
}

// The separator keeps neighbouring parts apart: without it "ab" + "c" and "a" + "bc" would make
// the same key.
void Append(std::string& key, std::string_view part) {
    key += part;
    key += '\x1f';
}

}  // namespace

// The first call searches the disk for both weights, whichever is asked; later calls reuse the
// answer, so a font installed meanwhile is not noticed.
const std::string& TextCache::DefaultFontPath(bool bold) {
    // Quicksand's rounded letters suit the game; DejaVu Sans is on nearly every Debian system.
    static const std::string regular =
        FindFont({"Quicksand-Medium.ttf", "Quicksand-Regular.ttf", "DejaVuSans.ttf"});
    static const std::string heavy =
        FindFont({"Quicksand-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"});
    return bold ? heavy : regular;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string contentDir)
    : m_renderer(renderer), m_contentDir(std::move(contentDir)) {
    m_ttfReady = TTF_Init() == 0;
    if (!m_ttfReady) Debug::LogError(std::string("No text: ") + TTF_GetError());
}

// Clearing the pointers makes a second call do nothing. Copies of a Line share these pointers, so
// just one of them, the one in m_lines, may be freed.
void TextCache::Line::Free() {
    if (pixels) SDL_FreeSurface(pixels);
    if (texture) SDL_DestroyTexture(texture);
    pixels = nullptr;
    texture = nullptr;
}

// The textures go first and need the renderer, so this cache must be destroyed before it. Fonts
// must be closed before TTF_Quit.
TextCache::~TextCache() {
    for (auto& [key, e] : m_lines) e.line.Free();
    for (auto& [key, f] : m_fonts)
        if (f.font) TTF_CloseFont(f.font);
    if (m_ttfReady) TTF_Quit();
}

// A missing file is stored as an empty path, so the disk check and the error happen once per name.
// `bold` matters just for the default font; a named file is used as it is.
const std::string& TextCache::ResolveFile(const FontChoice& choice) {
    if (choice.file.empty()) return DefaultFontPath(choice.bold);
    auto it = m_fontPaths.find(choice.file);
    if (it == m_fontPaths.end()) {
        std::filesystem::path p = std::filesystem::path(m_contentDir) / choice.file;
        std::error_code ec;
        std::string found;
        if (std::filesystem::is_regular_file(p, ec))
            found = p.string();
        else
            Debug::LogError("Font '" + choice.file + "' not found under " + m_contentDir +
                            "; using the default font");
        it = m_fontPaths.emplace(choice.file, std::move(found)).first;
    }
    return it->second.empty() ? DefaultFontPath(choice.bold) : it->second;
}

TTF_Font* TextCache::Font(const FontChoice& choice, int pixelSize, int outline) {
    if (!m_ttfReady) return nullptr;
    const std::string& path = ResolveFile(choice);
    if (path.empty()) {
        if (!m_reported["no font"]) {
            m_reported["no font"] = true;
            Debug::LogError(
                "No font found (install fonts-quicksand or fonts-dejavu-core); texts are not drawn");
        }
        return nullptr;
    }
    // One font per file and outline, turned to the size asked: opening the file again at
    // every size of a growing label, or every size a best fit tries, cost most of a
    // millisecond each time. Lines are kept as textures, so the glyphs it forgets on a size
    // change are seldom asked again.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    outline = std::max(outline, 0);
    std::string key = FaceKey(path, outline);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        // A failed open is stored as a null font and not tried again. The report is keyed by path,
        // so the plain and outlined faces of one file log one error between them.
        if (!font && !m_reported[path]) {
            m_reported[path] = true;
            Debug::LogError("Font '" + path + "' could not be opened: " + TTF_GetError());
        }
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (font && outline > 0) TTF_SetFontOutline(font, outline);
        it = m_fonts.emplace(std::move(key), FontEntry{font, pixelSize, outline}).first;
    }
    FontEntry& f = it->second;
    if (f.font && f.outline != outline) {
        TTF_SetFontOutline(f.font, outline);
        f.outline = outline;
    }
    if (f.font && f.size != pixelSize) {
        // On failure f.size keeps the old value, so the next request tries the change again.
        if (TTF_SetFontSize(f.font, pixelSize) != 0) return nullptr;
        f.size = pixelSize;
    }
    return f.font;
}

bool TextCache::WarmFonts() {
    // Bold first: the play screen's labels are bold, its lessons and card texts plain.
    static constexpr struct {
        bool bold;
        int outline;
    } kFaces[] = {{true, 0}, {false, 0}, {true, 2}, {false, 2}};
    if (!m_ttfReady || m_warmed >= int(std::size(kFaces))) return false;
    ScopedTicks timed{m_textTicks};
    // The count moves on before the work, so a face that cannot be opened is passed over rather
    // than retried every frame.
    const auto& face = kFaces[m_warmed++];
    // A face a label opened already is left as that label turned it.
    const FontChoice choice{"", face.bold};
    const std::string& file = ResolveFile(choice);
    if (file.empty()) return false;
    // A face already open uses up this call, and true tells the caller that others may remain.
    if (m_fonts.count(FaceKey(file, face.outline))) return true;
    if (TTF_Font* f = Font(choice, 20, face.outline)) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, "0", &w, &h);
    }
    return true;
}

// The reference stays valid while other layouts are added, since unordered_map does not move its
// elements; it ends when BeginFrame drops the entry.
const TextLayout& TextCache::Layout(const FontChoice& font, std::string_view text,
                                    const TextLayoutParams& p) {
    std::string key;
    Append(key, font.file);
    Append(key, font.bold ? "b" : "");
    char nums[160];
    // Sizes are keyed to two decimals, so widths 100.001 and 100.004 share one layout.
    std::snprintf(nums, sizeof nums, "%.2f %.2f %d %.3f %d%d%d %d %d", p.width, p.height, p.pixelSize,
                  p.lineSpacing, p.wrap, p.truncate, p.bestFit, p.minSize, p.maxSize);
    Append(key, nums);
    key += text;
    auto it = m_layouts.find(key);
    if (it != m_layouts.end()) {
        it->second.lastUsed = m_frame;
        return it->second.layout;
    }
    ScopedTicks timed{m_textTicks};
    // Given to LayoutText to measure text at a given size. Without a font every width is 0. The
    // copy is there because a string_view need not end in a null character.
    auto measure = [&](std::string_view s, int size) {
        TTF_Font* f = Font(font, size);
        int w = 0, h = 0;
        if (!f || s.empty()) return 0;
        std::string z(s);
        TTF_SizeUTF8(f, z.c_str(), &w, &h);
        return w;
    };
    LayoutEntry e{LayoutText(text, p, measure), m_frame};
    return m_layouts.emplace(std::move(key), std::move(e)).first->second.layout;
}

const TextCache::Line* TextCache::RenderLine(const FontChoice& font, int pixelSize, std::string_view text,
                                             SDL_Color color, int outline, SDL_Color outlineColor) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    std::string key;
    Append(key, font.file);
    char nums[96];
    // Alpha is left out of the key and the line is rendered opaque, so a fading label keeps using
    // one texture.
    std::snprintf(nums, sizeof nums, "%d %d %02x%02x%02x %d %02x%02x%02x", int(font.bold), pixelSize, color.r,
                  color.g, color.b, outline, outlineColor.r, outlineColor.g, outlineColor.b);
    Append(key, nums);
    key += text;
    auto it = m_lines.find(key);
    if (it != m_lines.end()) {
        it->second.lastUsed = m_frame;
        // A line that failed is cached without a texture, so it returns null without rendering or
        // logging again until it is dropped.
        return it->second.line.texture ? &it->second.line : nullptr;
    }
    ScopedTicks timed{m_textTicks};
    TTF_Font* f = Font(font, pixelSize);
    LineEntry entry;
    entry.lastUsed = m_frame;
    if (f) {
        std::string z(text);
        SDL_Color fill{color.r, color.g, color.b, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, z.c_str(), fill);
        // The outline comes from a face of its own, so asking for it leaves `f` at its size. If it
        // cannot be had, the plain line is used.
        TTF_Font* outlined = s && outline > 0 ? Font(font, pixelSize, outline) : nullptr;
        if (outlined) {
            SDL_Color oc{outlineColor.r, outlineColor.g, outlineColor.b, 255};
            SDL_Surface* back = TTF_RenderUTF8_Blended(outlined, z.c_str(), oc);
            if (back) {
                // Outlined glyphs reach `outline` pixels further on each side, so the fill is
                // shifted by that much: at width 2 it goes to (2, 2).
                SDL_Rect at{outline, outline, s->w, s->h};
                // Blending lets the fill's soft edges mix with the outline instead of overwriting
                // it with transparent pixels.
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(s, nullptr, back, &at);
                SDL_FreeSurface(s);
                s = back;
            }
        }
        if (s) {
            entry.line.texture =
                CreateBlendTexture(m_renderer, s, nullptr, 0xffffffff, nullptr, &entry.line.pixels);
            entry.line.w = s->w;
            entry.line.h = s->h;
            entry.line.id = m_nextId++;
            // BeginFrame subtracts this same product, so the two must change together. A 200 x 40
            // line counts 32000 bytes.
            if (entry.line.texture) m_bytes += size_t(s->w) * size_t(s->h) * 4;
            SDL_FreeSurface(s);
        } else {
            Debug::LogError(std::string("Text could not be drawn: ") + TTF_GetError());
        }
    }
    auto& stored = m_lines.emplace(std::move(key), entry).first->second;
    return stored.line.texture ? &stored.line : nullptr;
}

void TextCache::BeginFrame() {
    ++m_frame;
    // Sweeps every 120th frame, or at once when over budget. A line last used in frame 1 survives
    // the sweep at 120, where stale is 0, and goes at 240.
    if (m_frame % 120 != 0 && m_bytes <= kLineBytes) return;
    const int64_t stale = m_frame - kStaleFrames;
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        bool drop = it->second.lastUsed < stale;
        if (drop) {
            if (it->second.line.texture) m_bytes -= size_t(it->second.line.w) * size_t(it->second.line.h) * 4;
            it->second.line.Free();
            it = m_lines.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(m_layouts, [&](auto& kv) { return kv.second.lastUsed < stale; });
    m_labelSizes.Forget(stale);
    if (m_bytes <= kLineBytes) return;
    // Still over: the least recently used lines go first, never this frame's.
    std::vector<std::pair<int64_t, std::string>> order;
    for (auto& [key, e] : m_lines)
        if (e.lastUsed < m_frame) order.push_back({e.lastUsed, key});
    // Oldest stamp first; lines from the same frame are ordered by key.
    std::sort(order.begin(), order.end());
    for (auto& [when, key] : order) {
        // Stops at 36 MiB rather than at the limit, so a few new lines do not set off another
        // sweep next frame.
        if (m_bytes <= kLineBytes * 3 / 4) break;
        auto it = m_lines.find(key);
        if (it->second.line.texture) m_bytes -= size_t(it->second.line.w) * size_t(it->second.line.h) * 4;
        it->second.line.Free();
        m_lines.erase(it);
    }
}

}  // namespace engine
