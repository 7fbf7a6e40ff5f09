/*
 * Runs an engine without a window for one test and gives the test control of time, input and log.
 * The constructor redirects the global log, data directory and preferences before it creates the
 * engine, and the destructor undoes this after the engine is gone. Pointer and key calls only
 * queue events, so a test has to advance time afterwards. Because that state is global, harnesses
 * should not overlap.
 */
#include "tests/support/Harness.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Camera.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"

namespace testing_support {
using namespace engine;

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options o) {
    Debug::SetStderr(!o.quietLog);
    // Registered before the engine exists, so lines logged during its construction are captured
    // too.
    m_listener =
        Debug::AddListener([this](Debug::Level, std::string_view line) { m_log.emplace_back(line); });
    // A data directory of the test's own, so no test reads or writes the player's real one.
    static int counter = 0;
    // The process id keeps test processes running side by side apart, the counter the harnesses
    // within one process.
    m_dataDir = std::filesystem::temp_directory_path() /
                ("sweetfall-test-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    SetDataDirectory(m_dataDir);
    PlayerPrefs::UseMemory();
    m_engine = std::make_unique<Engine>(Engine::Options{o.seed, o.screenWidth, o.screenHeight});
}

Harness::~Harness() {
    // The engine goes first, while its data directory and the log listener are still in place.
    m_engine.reset();
    SetDataDirectory({});
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_dataDir, ec);
    Debug::RemoveListener(m_listener);
    Debug::SetStderr(true);
}

void Harness::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) m_engine->Tick(dt);
}

void Harness::StepSeconds(double seconds, float dt) {
    // The small margin keeps rounding in the summed frame times from adding one more, almost empty
    // frame.
    double end = Time::timeAsDouble + seconds - 1e-9;
    // The last frame is shortened to land on the end: 0.04 s at 1/60 s gives two full frames and
    // one of about 0.0067 s.
    while (Time::timeAsDouble < end)
        m_engine->Tick(float(std::min<double>(dt, end + 1e-9 - Time::timeAsDouble)));
}

bool Harness::FastForwardUntil(const std::function<bool()>& done, double limitSeconds, float frameDt) {
    return m_engine->RunUntil(done, limitSeconds, frameDt, true);
}

void Harness::FastForward(double seconds, float frameDt) {
    double end = Time::timeAsDouble + seconds;
    // The span is also the limit, so a timer just beyond it is not run early.
    FastForwardUntil([&] { return Time::timeAsDouble >= end - 1e-9; }, seconds, frameDt);
}

void Harness::PressScreen(Vector2 s) {
    m_engine->input().QueuePointer({PointerEvent::Type::Press, s});
}
void Harness::MoveScreen(Vector2 s) {
    m_engine->input().QueuePointer({PointerEvent::Type::Move, s});
}
void Harness::ReleaseScreen(Vector2 s) {
    m_engine->input().QueuePointer({PointerEvent::Type::Release, s});
}

Vector2 Harness::WorldToScreen(Vector3 world) const {
    Camera* cam = Camera::main();
    // Without a main camera the world x and y are taken as screen pixels.
    if (!cam) return {world.x, world.y};
    return cam->WorldToScreenPoint(world).xy();
}

void Harness::PressWorld(Vector3 w) {
    PressScreen(WorldToScreen(w));
}
void Harness::MoveWorld(Vector3 w) {
    MoveScreen(WorldToScreen(w));
}
void Harness::ReleaseWorld(Vector3 w) {
    ReleaseScreen(WorldToScreen(w));
}

bool Harness::LogContains(const std::string& fragment) const {
    return std::any_of(m_log.begin(), m_log.end(),
                       [&](auto& l) { return l.find(fragment) != std::string::npos; });
}

}  // namespace testing_support

void testing_support::Harness::PressKey(engine::KeyCode key) {
    m_engine->input().QueueKey(key);
}
