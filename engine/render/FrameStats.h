#pragma once
// Per-frame CPU times (update + draw, without the wait for the display) and their summary.

#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    explicit FrameStats(int warmUpFrames = 10) : m_warmUp(warmUpFrames) {}
    void Add(double milliseconds);

    struct Summary {
        size_t frames = 0;  // measured, after the warm-up
        double median = 0, p99 = 0, max = 0;
    };
    Summary Summarise() const;
    // One line, e.g. "frame CPU time over 590 frames: median 0.84 ms, 99th percentile 1.31 ms, ..."
    std::string Report() const;

private:
    int m_warmUp;
    int m_seen = 0;
    std::vector<double> m_ms;
};

}  // namespace engine
