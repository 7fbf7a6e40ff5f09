/*
 * Compares the draws of two frames and returns the few rectangles that must be repainted. Draws
 * are paired by signature in list order, and the clipped bounds of every unpaired draw go through
 * Add, which keeps the rectangles disjoint. These then grow until no inexact draw of the new frame
 * is cut by an edge. The member tables are refilled on each call, so no result depends on an
 * earlier one.
 */
#include "engine/render/Damage.h"

#include <algorithm>

namespace engine {
namespace {

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Adds `r` to the list, merging every rectangle it overlaps (and those the merge then overlaps).
void Add(std::vector<PixelRect>& rects, PixelRect r) {
    if (r.Empty()) return;
    for (size_t i = 0; i < rects.size();) {
        if (!rects[i].Intersect(r).Empty()) {
            r = Union(r, rects[i]);
            rects.erase(rects.begin() + std::ptrdiff_t(i));
            // The grown `r` may now reach rectangles already passed, so the scan restarts; each
            // restart follows an erase, so it ends.
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(r);
}

}  // namespace

std::vector<PixelRect> DamagePlanner::Between(const std::vector<DamageDraw>& shown,
                                              const std::vector<DamageDraw>& next, int w, int h,
                                              bool& whole) {
    whole = false;
    const PixelRect output{0, 0, w, h};
    m_index.clear();
    m_nextCount.clear();
    for (size_t j = 0; j < shown.size(); ++j) {
        auto [it, fresh] = m_index.emplace(shown[j].signature, int64_t(j));
        // -1 can never exceed `last`, so the test below rejects it.
        if (!fresh) it->second = -1;  // repeated draws are not matched: both count as changed
    }
    for (const DamageDraw& d : next) ++m_nextCount[d.signature];
    m_matched.assign(shown.size(), 0);

    std::vector<PixelRect> rects;
    int64_t last = -1;
    for (const DamageDraw& d : next) {
        auto it = m_index.find(d.signature);
        // Indices must rise: from A B C to C A B, C pairs at 2, then A (0) and B (1) count as
        // changed.
        if (it != m_index.end() && it->second > last && m_nextCount[d.signature] == 1) {
            last = it->second;
            m_matched[size_t(last)] = 1;
        } else {
            Add(rects, d.bounds.Intersect(output));
        }
    }
    // A draw that vanished or moved leaves old pixels behind, so its former bounds are damage too.
    for (size_t j = 0; j < shown.size(); ++j)
        if (!m_matched[j]) Add(rects, shown[j].bounds.Intersect(output));
    if (rects.empty()) return rects;

    // A draw that clipping would change goes in whole or not at all.
    for (bool grew = true; grew;) {
        grew = false;
        for (const DamageDraw& d : next) {
            if (d.exact) continue;
            const PixelRect b = d.bounds.Intersect(output);
            for (const PixelRect& r : rects)
                if (!r.Intersect(b).Empty() && !Contains(r, b)) {
                    Add(rects, b);
                    grew = true;
                    // Add may have erased or reallocated `rects`, so this iteration cannot go on.
                    break;
                }
        }
        if (rects.size() > kMaxRects) {
            PixelRect all;
            for (const PixelRect& r : rects) all = Union(all, r);
            rects.assign(1, all);
            grew = true;  // the box may now cut other draws
            if (all == output) break;
        }
    }
    float area = 0;
    for (const PixelRect& r : rects) area += float(r.w) * float(r.h);
    // Disjoint rectangles count no pixel twice. On 100 x 100, an area of 5000 is still returned as
    // rectangles, while 5001 sets `whole` and empties the list.
    if (area > kWorthIt * float(w) * float(h)) {
        whole = true;
        rects.clear();
    }
    return rects;
}

}  // namespace engine
