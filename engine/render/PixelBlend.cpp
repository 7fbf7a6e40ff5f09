#include "engine/render/PixelBlend.h"

#include "engine/render/PixelLanes.h"

namespace engine {
namespace {

// v / 255 cut down, for v up to 255 * 255.
inline uint32_t Div255(uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

// `mod`: ARGB, as the pixels (times 255 divided by 255 leaves a channel as it is).
inline uint32_t Divide255(uint32_t s, uint32_t d, uint32_t mod) {
    const uint32_t a = Div255((s >> 24) * (mod >> 24)), keep = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = Div255(((s >> shift) & 0xff) * ((mod >> shift) & 0xff));
        out |= (Div255(c * a) + Div255(((d >> shift) & 0xff) * keep)) << shift;
    }
    return out;  // the fourth byte left clear, as SDL's blitter leaves it
}

inline uint32_t Opaque255(uint32_t s, uint32_t mod) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= Div255(((s >> shift) & 0xff) * ((mod >> shift) & 0xff)) << shift;
    return out;
}

inline uint32_t Shift8(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24, keep = 255 - a;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = d & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 0xff) * a >> 8) + (((d >> shift) & 0xff) * keep >> 8)) << shift;
    return out;
}

#if defined(__SSE2__)
// Four pixels at a time: each channel widened to 16 bits, times its pixel's alpha.
template <BlendRounding R>
int BlendFour(const uint32_t* src, uint32_t* dst, int count, uint32_t mod) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(mod)), zero);
    const __m128i colour = _mm_set1_epi32(0x00ffffff), alphaByte = _mm_set1_epi32(int(0xff000000u));
    const __m128i opaque = _mm_set1_epi32(255);
    auto half = [&](__m128i s, __m128i d) {
        if constexpr (R == BlendRounding::Divide255) s = Times255ths(s, mod16);
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        __m128i keep = _mm_sub_epi16(full, a);
        __m128i x = _mm_mullo_epi16(s, a), y = _mm_mullo_epi16(d, keep);
        if constexpr (R == BlendRounding::Divide255) {
            x = Div255Lanes(x);
            y = Div255Lanes(y);
        } else {
            x = _mm_srli_epi16(x, 8);
            y = _mm_srli_epi16(y, 8);
        }
        return _mm_add_epi16(x, y);
    };
    // Unmodulated, four clear or four opaque pixels (most of a panel) come out as they are.
    const bool plain = mod == 0xffffffffu;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        if (plain) {
            const __m128i a = _mm_srli_epi32(s, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) {
                if constexpr (R == BlendRounding::Divide255)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(d, colour));
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                                 R == BlendRounding::Divide255 ? _mm_and_si128(s, colour) : s);
                continue;
            }
        }
        __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                       half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        if constexpr (R == BlendRounding::Divide255) {
            out = _mm_and_si128(out, colour);
        } else {
            out = _mm_or_si128(_mm_and_si128(out, colour), _mm_and_si128(d, alphaByte));
            const __m128i a = _mm_srli_epi32(s, 24);
            const __m128i clear = _mm_cmpeq_epi32(a, zero), solid = _mm_cmpeq_epi32(a, opaque);
            out = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, out));
            out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    return i;
}
#endif

#if defined(__SSE2__)
int CopyFour(const uint32_t* src, uint32_t* dst, int count, uint32_t mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(mod)), zero);
    const __m128i colour = _mm_set1_epi32(0x00ffffff);
    auto half = [&](__m128i s) { return Times255ths(s, mod16); };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i out =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero)), half(_mm_unpackhi_epi8(s, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(out, colour));
    }
    return i;
}
#endif

template <BlendRounding R>
void BlendRow(const uint32_t* src, uint32_t* dst, int count, uint32_t mod) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (R == BlendRounding::Opaque255) {
        i = CopyFour(src, dst, count, mod);
    } else {
        i = BlendFour<R>(src, dst, count, mod);
    }
#endif
    if constexpr (R == BlendRounding::Opaque255) {
        for (; i < count; ++i) dst[i] = Opaque255(src[i], mod);
        return;
    }
    for (; i < count; ++i)
        dst[i] = R == BlendRounding::Divide255 ? Divide255(src[i], dst[i], mod) : Shift8(src[i], dst[i]);
}

#if defined(__SSE2__)
// SDL's smooth stretch (its SSE2 one), sample for sample, for the output pixels `want` alone
// (relative to the stretched picture's corner): 16.16 positions, 7-bit weights, each channel
// weighed down the column, then along the row at full precision and cut down once. The
// renderer's stretch makes every pixel of the picture; a copy cut by a region's clip needs a
// few rows of it.
struct LinearSample {
    int index, frac;  // the pixels index and index + 1, the second weighing frac / 128
};

LinearSample LinearAt(int from, int to, int at) {
    const int step = int((uint32_t(from) << 16) / uint32_t(to));
    const int64_t fp = int64_t((step + 1) >> 1) - 32768 + int64_t(at) * step;
    if (fp < 0) return {0, 0};
    const int index = int(uint32_t(fp) >> 16);
    if (index > from - 2) return {from - 2, 128};
    return {index, int((fp >> 9) & 127)};
}

void StretchLinearPart(const uint32_t* src, int pitch, int sw, int sh, int dw, int dh, const PixelRect& want,
                       std::vector<uint32_t>& scratch) {
    // The scratch holds the stretched pixels, each column's weights (side by side, as the
    // row's pairs are laid out) and where its pair starts, then one row weighed down its
    // column (four 16-bit channels a pixel).
    const LinearSample first = LinearAt(sw, dw, want.x), last = LinearAt(sw, dw, want.x + want.w - 1);
    const int c0 = first.index, span = last.index + 2 - c0;
    const size_t outSize = size_t(want.w) * size_t(want.h);
    const size_t need = outSize + size_t(want.w) * 5 + size_t(span) * 2 + 4;
    if (scratch.size() < need) scratch.resize(need);
    uint32_t* out = scratch.data();
    uint32_t* weights = out + outSize;
    uint32_t* starts = weights + size_t(want.w) * 4;
    auto* column = reinterpret_cast<uint16_t*>(starts + want.w);
    for (int x = 0; x < want.w; ++x) {
        const LinearSample c = LinearAt(sw, dw, want.x + x);
        starts[x] = uint32_t(c.index - c0) * 4;
        for (int k = 0; k < 4; ++k) weights[4 * x + k] = uint32_t(c.frac) << 16 | uint32_t(128 - c.frac);
    }
    const __m128i zero = _mm_setzero_si128();
    // One output pixel, as 32-bit channels: its pair side by side, each weighed.
    auto weigh = [&](int x) {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + starts[x]));
        const __m128i sides = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x));
        return _mm_srli_epi32(_mm_madd_epi16(sides, w), 14);
    };
    for (int y = 0; y < want.h; ++y) {
        const LinearSample r = LinearAt(sh, dh, want.y + y);
        const uint32_t* top = src + size_t(r.index) * size_t(pitch) + size_t(c0);
        const uint32_t* below = top + pitch;
        const __m128i wTop = _mm_set1_epi16(short(128 - r.frac)), wBelow = _mm_set1_epi16(short(r.frac));
        int k = 0;
        for (; k + 4 <= span; k += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(column + 4 * k),
                             _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wTop),
                                           _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wBelow)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(column + 4 * k + 8),
                             _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wTop),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wBelow)));
        }
        for (; k < span; ++k)
            for (int c = 0; c < 4; ++c)
                column[4 * k + c] = uint16_t(((top[k] >> (8 * c)) & 0xff) * uint32_t(128 - r.frac) +
                                             ((below[k] >> (8 * c)) & 0xff) * uint32_t(r.frac));
        uint32_t* row = out + size_t(y) * size_t(want.w);
        int x = 0;
        for (; x + 4 <= want.w; x += 4) {
            const __m128i lo = _mm_packs_epi32(weigh(x), weigh(x + 1));
            const __m128i hi = _mm_packs_epi32(weigh(x + 2), weigh(x + 3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
        for (; x < want.w; ++x)
            row[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(weigh(x), zero), zero)));
    }
}
#endif

}  // namespace

void BlendOnto(const uint32_t* src, int srcPitch, int x, int y, uint32_t* dst, int dstPitch,
               const PixelRect& visible, BlendRounding rounding, uint32_t modulate) {
    if (visible.Empty()) return;
    const uint32_t mod = (modulate & 0xff) << 24 | modulate >> 8;  // RGBA to the pixels' ARGB
    for (int row = visible.y; row < visible.y + visible.h; ++row) {
        const uint32_t* from = src + size_t(row - y) * size_t(srcPitch) + size_t(visible.x - x);
        uint32_t* to = dst + size_t(row) * size_t(dstPitch) + size_t(visible.x);
        switch (rounding) {
            case BlendRounding::Divide255:
                BlendRow<BlendRounding::Divide255>(from, to, visible.w, mod);
                break;
            case BlendRounding::Shift8:
                BlendRow<BlendRounding::Shift8>(from, to, visible.w, mod);
                break;
            case BlendRounding::Opaque255:
                BlendRow<BlendRounding::Opaque255>(from, to, visible.w, mod);
                break;
        }
    }
}

bool BlendCopy(SDL_Surface* picture, const SDL_Rect* part, const SDL_FRect& dst, SDL_ScaleMode mode,
               uint32_t modulate, bool blend, SDL_Surface* out, const PixelRect* clip,
               std::vector<uint32_t>& scratch) {
    if (!picture || !out || out->format->format != SDL_PIXELFORMAT_RGB888 ||
        picture->format->format != SDL_PIXELFORMAT_ARGB8888 || (!blend && modulate == 0xffffffffu))
        return false;
    // The part asked for, inside the picture, as the renderer cuts it.
    SDL_Rect src{0, 0, picture->w, picture->h};
    if (part && !SDL_IntersectRect(part, &src, &src)) return true;
    // Where the renderer puts a copy: its corner and size each cut to whole pixels.
    const PixelRect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (at.Empty()) return true;
    const PixelRect whole{0, 0, out->w, out->h};
    PixelRect visible = at.Intersect(whole);
    if (clip) visible = visible.Intersect(*clip);
    if (visible.Empty()) return true;
    const bool stretched = at.w != src.w || at.h != src.h;
    int pitch = picture->pitch / 4;
    const uint32_t* from =
        static_cast<const uint32_t*>(picture->pixels) + size_t(src.y) * size_t(pitch) + size_t(src.x);
    int cornerX = at.x, cornerY = at.y;  // of the pixels `from` holds, in the output
    bool made = !stretched;
#if defined(__SSE2__)
    if (stretched && mode != SDL_ScaleModeNearest && src.w >= 2 && src.h >= 2) {
        StretchLinearPart(from, pitch, src.w, src.h, at.w, at.h,
                          {visible.x - at.x, visible.y - at.y, visible.w, visible.h}, scratch);
        from = scratch.data();
        pitch = visible.w;
        cornerX = visible.x, cornerY = visible.y;
        made = true;
    }
#endif
    if (!made) {
        scratch.resize(size_t(at.w) * size_t(at.h));
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(scratch.data(), at.w, at.h, 32, at.w * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
        if (!to) return false;
        const SDL_Rect all{0, 0, at.w, at.h};
        made = (mode == SDL_ScaleModeNearest ? SDL_SoftStretch(picture, &src, to, &all)
                                             : SDL_SoftStretchLinear(picture, &src, to, &all)) == 0;
        SDL_FreeSurface(to);
        if (!made) return false;
        from = scratch.data();
        pitch = at.w;
    }
    // The renderer's blitter for modulated copies is also the one that scales as it blends (a
    // nearest stretch wholly inside the output); the rest go through its plain one.
    const bool inside = whole.Intersect(at) == at;
    const BlendRounding rounding =
        !blend ? BlendRounding::Opaque255
        : modulate != 0xffffffffu || (stretched && mode == SDL_ScaleModeNearest && inside)
            ? BlendRounding::Divide255
            : BlendRounding::Shift8;
    if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
    BlendOnto(from, pitch, cornerX, cornerY, static_cast<uint32_t*>(out->pixels), out->pitch / 4, visible,
              rounding, modulate);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    return true;
}

}  // namespace engine
