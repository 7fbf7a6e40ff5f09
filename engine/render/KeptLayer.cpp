#include "engine/render/KeptLayer.h"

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
    m_haveKept = false;
    m_kept.clear();
}

// The kept texture still shows part of this frame exactly when every kept draw is still made,
// in the same order, and nothing that is not kept comes before a kept draw it overlaps.
bool KeptLayerPlanner::StillValid(const std::vector<KeptDraw>& draws, std::vector<uint32_t>& kept) const {
    kept.clear();
    int64_t previous = -1;
    for (uint64_t sig : m_kept) {
        auto it = m_index.find(sig);
        if (it == m_index.end() || int64_t(it->second) <= previous) return false;
        previous = it->second;
        kept.push_back(it->second);
    }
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
                drawnOver.push_back(d.bounds);
            }
        }
    }
    const bool worth = steadyArea >= kWorthKeeping * outputArea;
    float keptArea = 0;
    for (uint32_t i : plan.kept) keptArea += draws[i].area;
    const bool grown =
        valid && m_framesSinceBuild >= kGrowAfter && steady.size() > plan.kept.size() &&
        (steady.size() >= plan.kept.size() + kGrowBy || steadyArea - keptArea >= kGrowByArea * outputArea);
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

}  // namespace engine
