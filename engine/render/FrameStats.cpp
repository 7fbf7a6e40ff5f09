#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameStats::Add(double ms) {
    // The first frames rasterise every picture once; they say nothing about the steady cost.
    if (m_seen++ < m_warmUp) return;
    m_ms.push_back(ms);
}

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.frames = m_ms.size();
    if (m_ms.empty()) return s;
    std::vector<double> v = m_ms;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest value with at least p% of the frames at or below it.
    auto rank = [&](double p) { return v[size_t(std::max(1.0, std::ceil(p * double(v.size())))) - 1]; };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = v.back();
    return s;
}

std::string FrameStats::Report() const {
    Summary s = Summarise();
    char line[200];
    std::snprintf(
        line, sizeof line,
        "frame CPU time over %zu frames (after %d warm-up): median %.3f ms, 99th percentile %.3f ms, "
        "max %.3f ms",
        s.frames, m_warmUp, s.median, s.p99, s.max);
    return line;
}

}  // namespace engine
