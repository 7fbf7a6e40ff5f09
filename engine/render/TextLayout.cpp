#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

size_t NextCodepoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Lines of one paragraph (no '\n' inside) at `size`.
void WrapParagraph(std::string_view para, int size, float width, bool wrap, const MeasureText& measure,
                   std::vector<TextLine>& out) {
    if (!wrap || para.empty()) {
        out.push_back({std::string(para), para.empty() ? 0 : measure(para, size)});
        return;
    }
    std::string line;
    int lineWidth = 0;
    size_t i = 0;
    while (i < para.size()) {
        size_t end = para.find(' ', i);
        if (end == std::string_view::npos) end = para.size();
        std::string_view word = para.substr(i, end - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        int w = measure(candidate, size);
        if (w <= width || line.empty()) {
            if (w > width && line.empty()) {
                // A word wider than the line: split it where it stops fitting.
                size_t cut = 0, j = 0;
                while (j < word.size()) {
                    size_t next = NextCodepoint(word, j);
                    if (cut > 0 && measure(word.substr(0, next), size) > width) break;
                    cut = next;
                    j = next;
                }
                if (cut < word.size()) {
                    out.push_back({std::string(word.substr(0, cut)), measure(word.substr(0, cut), size)});
                    i += cut;
                    continue;
                }
            }
            line = std::move(candidate);
            lineWidth = w;
        } else {
            out.push_back({line, lineWidth});
            line.clear();
            lineWidth = 0;
            continue;  // the same word starts the next line
        }
        i = end < para.size() ? end + 1 : end;
    }
    out.push_back({line, lineWidth});
}

TextLayout LayoutAt(std::string_view text, int size, const TextLayoutParams& p, const MeasureText& measure) {
    TextLayout layout;
    layout.pixelSize = size;
    layout.lineHeight = std::max(1, int(std::lround(float(size) * p.lineSpacing)));
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        WrapParagraph(para, size, p.width, p.wrap, measure, layout.lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return layout;
}

bool Fits(const TextLayout& l, const TextLayoutParams& p) {
    if (float(l.BlockHeight()) > p.height + 0.5f) return false;
    for (const auto& line : l.lines)
        if (float(line.width) > p.width + 0.5f) return false;
    return true;
}

// The largest size in [lo, hi] the text would fit at if its width grew in proportion to the
// size, from its layout at `lo` (which fits). Only where to look first: wrapping may need more.
int GuessFit(const TextLayout& atLo, int lo, int hi, const TextLayoutParams& p) {
    double total = 0, widest = 0;
    for (const TextLine& line : atLo.lines) {
        total += line.width;
        widest = std::max(widest, double(line.width));
    }
    const double paragraphs = double(std::max<size_t>(1, atLo.lines.size()));
    for (int s = hi; s > lo; --s) {
        const double grow = double(s) / double(lo);
        double lines = paragraphs;
        if (p.wrap && p.width > 0)
            lines = std::max(1.0, std::ceil(total * grow / double(p.width)));
        else if (widest * grow > p.width + 0.5)
            continue;
        const double lineHeight = std::max(1.0, double(std::lround(float(s) * p.lineSpacing)));
        if (lines * lineHeight <= p.height + 0.5) return s;
    }
    return lo;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextLayoutParams& p, const MeasureText& measure) {
    TextLayout layout;
    if (p.bestFit) {
        int lo = std::max(1, std::min(p.minSize, p.maxSize)), hi = std::max(lo, p.maxSize);
        // Fitting only gets harder as the size grows, so search for the last size that fits.
        layout = LayoutAt(text, lo, p, measure);
        if (Fits(layout, p)) {
            // Each layout measures the text again at a new size (a long text costs a
            // millisecond a size), so the search starts from a guess and its neighbour, which
            // most often settle it, before halving what is left.
            int guess = GuessFit(layout, lo, hi, p), guesses = 2;
            while (lo < hi) {
                int mid = lo + (hi - lo + 1) / 2;
                if (guesses > 0 && guess > lo && guess <= hi) mid = guess;
                const bool guessed = mid == guess && guesses-- > 0;
                TextLayout trial = LayoutAt(text, mid, p, measure);
                if (Fits(trial, p)) {
                    lo = mid;
                    layout = std::move(trial);
                    guess = guessed ? mid + 1 : 0;
                } else {
                    hi = mid - 1;
                    guess = guessed ? mid - 1 : 0;
                }
            }
        }
    } else {
        layout = LayoutAt(text, std::max(1, p.pixelSize), p, measure);
    }
    if (p.truncate) {
        size_t fit = size_t(std::max(0.f, std::floor((p.height + 0.5f) / float(layout.lineHeight))));
        if (layout.lines.size() > fit) layout.lines.resize(fit);
    }
    return layout;
}

int LabelSizes::Step(int wanted) {
    int step = 8;
    for (int k = 1; step < wanted; ++k) step = int(std::ceil(8 * std::pow(2.0, k / 2.0) - 1e-3));
    return std::max(step, wanted);
}

int LabelSizes::Choose(const void* label, int wanted, int64_t frame) {
    if (wanted <= 0) return wanted;
    State& s = m_labels[label];
    if (s.lastFrame != frame - 1 && s.lastFrame != frame) s = {};  // new, or not drawn for a while
    if (s.lastFrame != frame) {
        s.steady = wanted == s.last ? s.steady + 1 : 1;
        s.last = wanted;
        s.lastFrame = frame;
    }
    if (s.settled == 0 || s.steady >= kSettleFrames) s.settled = wanted;
    if (wanted == s.settled) return wanted;
    // Drawn from the kept size while that stays close (shrunk by at most sqrt 2, grown by a
    // tenth), else from the step at or above the need, never grown.
    const float ratio = float(wanted) / float(s.settled);
    if (ratio >= 0.71f && ratio <= 1.1f) return s.settled;
    return Step(wanted);
}

void LabelSizes::Forget(int64_t beforeFrame) {
    std::erase_if(m_labels, [&](const auto& kv) { return kv.second.lastFrame < beforeFrame; });
}

}  // namespace engine
