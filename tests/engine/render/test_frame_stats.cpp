#include <gtest/gtest.h>

#include "engine/render/FrameStats.h"

using namespace engine;

TEST(FrameStats, SlowestFramesAreSplitByPhase) {
    FrameStats stats(2);
    stats.Add(1000, {.rasterise = 1000});  // warm-up: neither counted nor given its present
    stats.AddPresent(1000);
    stats.Add(1000, {.rasterise = 1000});
    for (int i = 0; i < 200; ++i) {
        // Frame i takes i ms; the slow ones are slow in text, the others in drawing.
        FramePhases p;
        p.update = 0.5;
        (i >= 198 ? p.text : p.draw) = i;
        stats.Add(double(i), p);
        stats.AddPresent(i == 199 ? 4.0 : 0.0);
    }
    FrameStats::Summary s = stats.Summarise();
    EXPECT_EQ(s.frames, 200u);
    EXPECT_DOUBLE_EQ(s.max, 199);
    // The slowest 1 %: frames 198 and 199.
    EXPECT_DOUBLE_EQ(s.slowest.text, 198.5);
    EXPECT_DOUBLE_EQ(s.slowest.draw, 0);
    EXPECT_DOUBLE_EQ(s.slowest.rasterise, 0);
    EXPECT_DOUBLE_EQ(s.slowest.update, 0.5);
    EXPECT_DOUBLE_EQ(s.slowest.present, 2.0);
    EXPECT_NE(stats.Report().find("text 198.500"), std::string::npos) << stats.Report();
}
