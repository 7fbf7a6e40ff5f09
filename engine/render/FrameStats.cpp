/*
 * Collects one CPU time and one phase split per frame, then reduces them to percentiles and the
 * average split of the slowest frames. Add drops the warm-up frames and stores the rest in two
 * parallel vectors; AddPresent fills in the present time of the frame just added, so it has to
 * follow that frame's Add. Summarise leaves the records as they are, and Report formats its
 * result.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numeric>

namespace engine {

double ThreadCpuMilliseconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#endif
    // Only the difference between two readings means anything here, since this clock counts from
    // an arbitrary epoch.
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) *
           1e-6;
}

void FrameStats::Add(double ms, const FramePhases& phases) {
    // The first frames rasterise every picture once; they say nothing about the steady cost.
    m_lastKept = m_seen++ >= m_warmUp;
    if (!m_lastKept) return;
    // Both vectors grow together: Summarise uses an index found in m_ms to read m_phases.
    m_ms.push_back(ms);
    m_phases.push_back(phases);
}

void FrameStats::AddPresent(double ms) {
    if (m_lastKept && !m_phases.empty()) m_phases.back().present = ms;
}

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.frames = m_ms.size();
    if (m_ms.empty()) return s;
    std::vector<double> v = m_ms;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest value with at least p% of the frames at or below it.
    auto rank = [&](double p) { return v[size_t(std::max(1.0, std::ceil(p * double(v.size())))) - 1]; };
    // With 590 frames p99 takes ceil(584.1) = 585, the value at index 584; with 4 frames the
    // median is the lower of the middle two.
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = v.back();

    // Indices are sorted rather than times, so each slow frame still leads to its phases.
    std::vector<size_t> order(m_ms.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_ms[a] > m_ms[b]; });
    // 590 frames give n = 5; fewer than 200 give 1.
    const size_t n = std::max<size_t>(1, m_ms.size() / 100);
    for (size_t k = 0; k < n; ++k) {
        const FramePhases& p = m_phases[order[k]];
        s.slowest.update += p.update / double(n);
        s.slowest.rasterise += p.rasterise / double(n);
        s.slowest.text += p.text / double(n);
        s.slowest.collect += p.collect / double(n);
        s.slowest.kept += p.kept / double(n);
        s.slowest.draw += p.draw / double(n);
        s.slowest.present += p.present / double(n);
    }
    return s;
}

std::string FrameStats::Report() const {
    Summary s = Summarise();
    char line[400];
    const FramePhases& p = s.slowest;
    std::snprintf(
        line, sizeof line,
        "frame CPU time over %zu frames (after %d warm-up): median %.3f ms, 99th percentile %.3f ms, "
        "max %.3f ms\n"
        "slowest 1 %% of frames, mean ms: update %.3f, rasterise %.3f, text %.3f, other draw records "
        "%.3f, kept-layer rebuild %.3f, draw %.3f; then present %.3f",
        s.frames, m_warmUp, s.median, s.p99, s.max, p.update, p.rasterise, p.text, p.collect, p.kept, p.draw,
        p.present);
    return line;
}

}  // namespace engine
