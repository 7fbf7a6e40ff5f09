// Camera sizes by aspect ratio and the safe-area cut.

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "game/app/CameraFitting.h"
#include "game/play/Configure.h"
#include "tests/support/Harness.h"

using namespace engine;

// Checks the lookup of camera sizes by aspect ratio as a plain function, and the safe-area cut as
// a component on a live camera. Outside its table the lookup gives the end value, near an entry
// that entry, and elsewhere a point on the line between two entries. The cut shows both in the
// camera's height and in Configure.
TEST(CameraResolution, LookupTakesEntriesInterpolatesAndClamps) {
    const auto& map = CameraResolution::MapSizes();
    struct Case {
        // For 0.5, between 0.4864 and 0.5555, the line from 9.13 down to 7.96 gives about 8.90.
        float aspect, expected;
    } cases[] = {
        {0.40f, 9.58f},    // below the table
        {0.80f, 5.84f},    // above it
        {0.5625f, 7.87f},  // an entry
        {0.5629f, 7.87f},  // within 0.001 of one
        {0.5f, 9.13f + (0.5f - 0.4864f) * (7.96f - 9.13f) / (0.5555f - 0.4864f)},
        {0.72f, 5.84f},  // past the second-last: the last
    };
    for (auto& c : cases) EXPECT_NEAR(CameraResolution::aiken(c.aspect, map), c.expected, 1e-4) << c.aspect;
    EXPECT_FLOAT_EQ(CameraResolution::aiken(0.6f, CameraResolution::PlaySizes()), 7.71f);
    EXPECT_FLOAT_EQ(CameraResolution::aiken(0.6f, CameraResolution::TopBarHeights()), 1083);
}

TEST(SafeAreaCamera, CutsOnlyBeyondTheTolerance) {
    for (float shorter : {20.f, 21.f}) {
        testing_support::Harness h;
        GameObject::Create("Configure")->AddComponent<Configure>();
        // Set before the component is added: no frame is stepped, so the cut happens while adding
        // it.
        Screen::safeArea = {0, 0, 720, 1280 - shorter};
        GameObject* camObj = GameObject::Create("Main Camera");
        auto* cam = camObj->AddComponent<Camera>();
        camObj->AddComponent<SafeAreaCamera>();
        bool cut = shorter > 20;
        // The cut is a fixed 92, not the inset itself: an inset of 21 leaves 1188, not 1259.
        EXPECT_FLOAT_EQ(cam->pixelHeight(), cut ? 1280 - 92 : 1280) << shorter;
        EXPECT_FLOAT_EQ(Configure::instance->m_fScreenHeight, cut ? 1280 - 92 : 1280);
    }
}
