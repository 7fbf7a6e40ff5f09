#pragma once
// Labels through SDL_ttf: fonts (the rounded Quicksand of fonts-quicksand, else DejaVu Sans),
// laid-out labels and rendered lines, each kept while used and let go when not. A line's
// texture carries its colour and outline baked in; only alpha is modulated when drawn.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/TextLayout.h"

namespace engine {

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string contentDir);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `font`: a file under the content directory, or "" for the default (bold or not).
    struct FontChoice {
        std::string file;
        bool bold = false;
    };

    const TextLayout& Layout(const FontChoice& font, std::string_view text, const TextLayoutParams& params);

    struct Line {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // on the software renderer, the texture's own (ARGB8888)
        int w = 0, h = 0;
        uint64_t id = 0;
        void Free();
    };
    // None for an empty line or when no font can be opened.
    const Line* RenderLine(const FontChoice& font, int pixelSize, std::string_view text, SDL_Color color,
                           int outline, SDL_Color outlineColor);

    // The font size to render `label` at this frame when it is asked at `wanted` (see
    // LabelSizes): `wanted` itself unless the label is growing or shrinking.
    int LabelSize(const void* label, int wanted) { return m_labelSizes.Choose(label, wanted, m_frame); }

    void BeginFrame();
    // Opens one more of the default faces, plain or outlined, and measures a character with
    // it; false once all are open. A face's first measure costs about a millisecond (the
    // hinter studies the font), so frames with time to spare pay it before a first label does.
    bool WarmFonts();
    size_t Bytes() const { return m_bytes; }
    // Performance-counter ticks spent laying out and rendering text, ever.
    uint64_t TextTicks() const { return m_textTicks; }

    // The default font files found on this machine ("" when none).
    static const std::string& DefaultFontPath(bool bold);

private:
    // An outlined font is a font of its own: switching one font's outline on and off throws
    // away every glyph it has rendered. Every outline width shares one face (a width changes
    // with the label's size, as the size does), since a newly opened face's first lines cost
    // several times what the same lines cost on one already in use.
    TTF_Font* Font(const FontChoice& choice, int pixelSize, int outline = 0);
    const std::string& ResolveFile(const FontChoice& choice);

    struct LayoutEntry {
        TextLayout layout;
        int64_t lastUsed = 0;
    };
    struct LineEntry {
        Line line;
        int64_t lastUsed = 0;
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        int size = 0;     // the size it is turned to now
        int outline = 0;  // and the outline width
    };

    SDL_Renderer* m_renderer;
    std::string m_contentDir;
    bool m_ttfReady = false;
    std::unordered_map<std::string, std::string> m_fontPaths;  // content name -> file ("" missing)
    std::unordered_map<std::string, FontEntry> m_fonts;        // file + outlined or not
    std::unordered_map<std::string, LayoutEntry> m_layouts;
    std::unordered_map<std::string, LineEntry> m_lines;
    std::unordered_map<std::string, bool> m_reported;
    LabelSizes m_labelSizes;
    int64_t m_frame = 0;
    int m_warmed = 0;  // default faces warmed so far
    size_t m_bytes = 0;
    uint64_t m_textTicks = 0;
    uint64_t m_nextId = 1ull << 40;  // apart from picture texture ids
};

}  // namespace engine
