/*
 * Decides how little of a frame has to be drawn again, by comparing draw signatures with those of
 * the frame before. KeptLayerPlanner splits the draws into those a kept texture already holds and
 * those made on top of it; DirtyRegionPlanner finds the rectangles of the last frame that changed.
 * Both only plan: each Next records its plan as carried out and its frame as the last one, so
 * calls must follow the order of the frames, and Invalidate is needed when a texture was lost or
 * not drawn.
 */
#include "engine/render/KeptLayer.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

bool Overlaps(const PixelRect& a, const PixelRect& b) {
    return !a.Intersect(b).Empty();
}

bool OverlapsAny(const PixelRect& r, const std::vector<PixelRect>& others) {
    for (const PixelRect& o : others)
        if (Overlaps(r, o)) return true;
    return false;
}

}  // namespace

void KeptLayerPlanner::Invalidate() {
    // m_last and m_framesSinceBuild stay, so repeating draws are still recognised and a new
    // texture can be planned as soon as the back-off allows.
    m_haveKept = false;
    m_kept.clear();
}

// m_kept is left alone, so a later Next can still use the kept texture if its draws are all there.
void KeptLayerPlanner::Observe(uint64_t base, const std::vector<KeptDraw>& draws) {
    m_last.clear();
    for (const KeptDraw& d : draws) m_last.insert(d.signature);
    m_lastBase = base;
    ++m_framesSinceBuild;
}

// The kept texture still shows part of this frame exactly when every kept draw is still made,
// in the same order, and nothing that is not kept comes before a kept draw it overlaps.
bool KeptLayerPlanner::StillValid(const std::vector<KeptDraw>& draws, std::vector<uint32_t>& kept) const {
    kept.clear();
    // Starting at -1 lets the first kept draw sit at index 0. A signature missing from m_index is
    // either gone or repeated in this frame, and both end the match.
    int64_t previous = -1;
    for (uint64_t sig : m_kept) {
        auto it = m_index.find(sig);
        if (it == m_index.end() || int64_t(it->second) <= previous) return false;
        previous = it->second;
        kept.push_back(it->second);
    }
    // Walks the frame in drawing order, collecting what will be made after the copy; a kept draw
    // that overlaps one of those would wrongly end up beneath it.
    std::vector<PixelRect> drawnOver;
    size_t k = 0;
    for (uint32_t i = 0; i < draws.size(); ++i) {
        if (k < kept.size() && kept[k] == i) {
            if (OverlapsAny(draws[i].bounds, drawnOver)) return false;
            ++k;
        } else {
            drawnOver.push_back(draws[i].bounds);
        }
    }
    return true;
}

KeptLayerPlanner::Plan KeptLayerPlanner::Next(uint64_t base, const std::vector<KeptDraw>& draws,
                                              float outputArea, bool enabled) {
    Plan plan;
    // Index this frame's draws; a signature seen twice in one frame is never kept (it could
    // not be told apart).
    m_index.clear();
    m_current.clear();
    std::unordered_set<uint64_t> twice;
    for (uint32_t i = 0; i < draws.size(); ++i) {
        if (!m_index.emplace(draws[i].signature, i).second) twice.insert(draws[i].signature);
        m_current.insert(draws[i].signature);
    }
    for (uint64_t sig : twice) m_index.erase(sig);
    const bool sameBase = base == m_lastBase;
    ++m_framesSinceBuild;

    // StillValid comes last because it fills plan.kept, which stays empty if an earlier test
    // fails. When it fails itself it can leave a partial list, which is replaced by a rebuild or
    // cleared below.
    bool valid = enabled && m_haveKept && m_keptBase == base && StillValid(draws, plan.kept);

    // The steady draws that could be kept now.
    std::vector<uint32_t> steady;
    float steadyArea = 0;
    if (enabled && sameBase) {
        std::vector<PixelRect> drawnOver;
        for (uint32_t i = 0; i < draws.size(); ++i) {
            const KeptDraw& d = draws[i];
            bool isSteady = m_last.count(d.signature) && m_index.count(d.signature);
            if (isSteady && !OverlapsAny(d.bounds, drawnOver)) {
                steady.push_back(i);
                steadyArea += d.area;
            } else {
                // A steady draw that is blocked goes here too: it will be made on top, so it can
                // block later draws in turn.
                drawnOver.push_back(d.bounds);
            }
        }
    }
    const bool worth = steadyArea >= kWorthKeeping * outputArea;
    float keptArea = 0;
    for (uint32_t i : plan.kept) keptArea += draws[i].area;
    // A texture that still matches is replaced only for a real gain: with 20 kept draws, 28 steady
    // ones are enough, or 21 if they add 3% of the output's area.
    const bool grown =
        valid && m_framesSinceBuild >= kGrowAfter && steady.size() > plan.kept.size() &&
        (steady.size() >= plan.kept.size() + kGrowBy || steadyArea - keptArea >= kGrowByArea * outputArea);
    // After a rebuild the counter reads 1 in the next frame, so a set that broke is rebuilt two
    // frames later at the earliest. The counter's large starting value spares the first build this
    // wait.
    if (worth && ((!valid && m_framesSinceBuild >= kRebuildBackOff) || grown)) {
        plan.rebuild = true;
        plan.kept = std::move(steady);
        m_kept.clear();
        for (uint32_t i : plan.kept) m_kept.push_back(draws[i].signature);
        m_keptBase = base;
        m_haveKept = true;
        m_framesSinceBuild = 0;
        valid = true;
    }
    if (!valid) {
        plan.kept.clear();
        // While enabled, a set that does not match is remembered, as its draws may match again
        // before a rebuild replaces it.
        if (!enabled) Invalidate();
    }
    plan.copyKept = valid;
    size_t k = 0;
    for (uint32_t i = 0; i < draws.size(); ++i) {
        if (valid && k < plan.kept.size() && plan.kept[k] == i)
            ++k;
        else
            plan.direct.push_back(i);
    }
    m_last.swap(m_current);
    m_lastBase = base;
    return plan;
}

std::vector<PixelRect> DirtyRegionPlanner::Cover(const std::vector<PixelRect>& rects, int width, int height) {
    std::vector<PixelRect> out;
    if (width <= 0 || height <= 0) return out;
    // Rounded up so that a partial tile at the edge counts: a width of 100 gives 4 columns, the
    // last holding 4 pixels.
    const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<char> touched(size_t(cols) * size_t(rows), 0);
    const PixelRect output{0, 0, width, height};
    for (const PixelRect& raw : rects) {
        // Cutting to the output first keeps the tile indices within `touched`.
        const PixelRect r = raw.Intersect(output);
        if (r.Empty()) continue;
        // The -1 makes the end inclusive: x = 0 with w = 32 touches column 0 alone.
        for (int ty = r.y / kTile; ty <= (r.y + r.h - 1) / kTile; ++ty)
            for (int tx = r.x / kTile; tx <= (r.x + r.w - 1) / kTile; ++tx)
                touched[size_t(ty * cols + tx)] = 1;
    }
    // Runs along rows; a run with the same span as one in the row above extends it downwards.
    std::vector<size_t> open;  // indices into `out` of the runs that ended at the last row
    for (int ty = 0; ty < rows; ++ty) {
        std::vector<size_t> now;
        for (int tx = 0; tx < cols;) {
            if (!touched[size_t(ty * cols + tx)]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < cols && touched[size_t(ty * cols + tx)]) ++tx;
            const PixelRect run =
                PixelRect{start * kTile, ty * kTile, (tx - start) * kTile, kTile}.Intersect(output);
            bool joined = false;
            // Runs with x = 0 and w = 64 in two adjacent rows become one rectangle 64 high; a run
            // with another span starts its own.
            for (size_t k : open) {
                PixelRect& above = out[k];
                if (above.x == run.x && above.w == run.w && above.y + above.h == run.y) {
                    above.h += run.h;
                    now.push_back(k);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                out.push_back(run);
                now.push_back(out.size() - 1);
            }
        }
        open.swap(now);
    }
    return out;
}

void DirtyRegionPlanner::JoinAcross(std::vector<PixelRect>& regions, const std::vector<PixelRect>& whole) {
    auto inside = [](const PixelRect& a, const PixelRect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    // Each draw sees the regions as already joined for the draws before it. If it touches regions
    // spanning x 0 to 32 and 64 to 96, they become 0 to 96, gap included.
    for (const PixelRect& draw : whole) {
        PixelRect hull;
        int touched = 0;
        for (const PixelRect& r : regions) {
            if (r.Intersect(draw).Empty()) continue;
            hull = touched++ == 0 ? r : hull.Hull(r);
        }
        if (touched < 2) continue;
        // The hull takes the place of the first region it covers, so the order stays stable.
        size_t at = regions.size();
        for (size_t i = 0; i < regions.size(); ++i)
            if (inside(regions[i], hull)) {
                at = i;
                break;
            }
        regions[at] = hull;
        size_t out = 0;
        // Closes the gaps in place; `out` never passes `i`, so no region is overwritten before it
        // is read.
        for (size_t i = 0; i < regions.size(); ++i)
            if (i == at || !inside(regions[i], hull)) regions[out++] = regions[i];
        regions.resize(out);
    }
}

DirtyRegionPlanner::Plan DirtyRegionPlanner::Next(uint64_t base, const std::vector<KeptDraw>& draws,
                                                  int width, int height) {
    Plan plan;
    std::unordered_map<uint64_t, uint32_t> index;
    index.reserve(draws.size());
    std::unordered_set<uint64_t> twice;
    for (uint32_t i = 0; i < draws.size(); ++i)
        if (!index.emplace(draws[i].signature, i).second) twice.insert(draws[i].signature);
    // A repeated signature matches nothing, so a repeat in either frame marks the bounds of its
    // draws in both as changed.
    for (uint64_t sig : twice) index.erase(sig);

    const PixelRect output{0, 0, width, height};
    // Without a usable last frame, or over a different base, the plan keeps its default of a full
    // draw.
    if (m_valid && base == m_lastBase) {
        plan.full = false;
        std::vector<char> matched(m_last.size(), 0);
        // The highest last-frame index reached so far. If A B C becomes B C A, the indices run 1,
        // 2, 0 and only A is dirty; C A B gives 2, 0, 1 and marks both A and B.
        int64_t latest = -1;
        for (uint32_t i = 0; i < draws.size(); ++i) {
            auto was = m_lastIndex.find(draws[i].signature);
            const bool same = was != m_lastIndex.end() && index.count(draws[i].signature);
            // Set even when the order test below fails, so a draw that moved in the order is not
            // added again as a gone one.
            if (same) matched[was->second] = 1;
            // Drawn before something it used to follow: where they overlap, the order changed.
            if (same && int64_t(was->second) > latest) {
                latest = was->second;
                continue;
            }
            plan.dirty.push_back(draws[i].bounds.Intersect(output));
        }
        for (uint32_t j = 0; j < m_last.size(); ++j)
            if (!matched[j]) plan.dirty.push_back(m_last[j].bounds.Intersect(output));
        plan.dirty = Cover(plan.dirty, width, height);
        // Cover's rectangles do not overlap, so no pixel is counted twice. At 1000 by 500, about
        // 300000 changed pixels turn the plan into a full draw.
        int64_t area = 0;
        for (const PixelRect& r : plan.dirty) area += int64_t(r.w) * int64_t(r.h);
        if (float(area) >= kFullShare * float(width) * float(height)) {
            plan.full = true;
            plan.dirty.clear();
        }
    }
    m_last = draws;
    m_lastIndex = std::move(index);
    m_lastBase = base;
    m_valid = true;
    return plan;
}

}  // namespace engine
