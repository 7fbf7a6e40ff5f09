#pragma once
// Per-frame CPU times (update + draw, without the wait for the display) and their summary,
// with where the slowest frames spent their time.

#include <string>
#include <vector>

namespace engine {

// One frame's time by phase, in milliseconds. Rasterising and text happen while the frame's
// draws are worked out; the kept-layer rebuild and drawing while they are made.
struct FramePhases {
    double update = 0;     // the engine's tick
    double rasterise = 0;  // pictures made at new sizes
    double text = 0;       // labels laid out and lines rendered
    double collect = 0;    // the rest of working out the frame's draws
    double kept = 0;       // the kept texture drawn again
    double draw = 0;       // the frame's own draws, up to the flush
    double present = 0;    // handing the frame to the display (not in the frame's CPU time)
};

// CPU time of the calling thread so far, in milliseconds (the wall clock where the system has
// no per-thread clock). A frame measured this way does not grow when the machine is busy and
// the thread waits for a core.
double ThreadCpuMilliseconds();

class FrameStats {
public:
    explicit FrameStats(int warmUpFrames = 10) : m_warmUp(warmUpFrames) {}
    void Add(double milliseconds, const FramePhases& phases = {});
    // The present of the frame added last (measured after it was counted).
    void AddPresent(double milliseconds);

    struct Summary {
        size_t frames = 0;  // measured, after the warm-up
        double median = 0, p99 = 0, max = 0;
        FramePhases slowest;  // the mean split of the slowest 1 % of frames (at least one)
    };
    Summary Summarise() const;
    // Two lines, e.g. "frame CPU time over 590 frames: median 0.84 ms, 99th percentile 1.31 ms, ..."
    // then the split of the slowest frames.
    std::string Report() const;

private:
    int m_warmUp;
    int m_seen = 0;
    bool m_lastKept = false;
    std::vector<double> m_ms;
    std::vector<FramePhases> m_phases;
};

}  // namespace engine
