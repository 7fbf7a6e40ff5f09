#pragma once
// Headless harness: an engine with a seed, time under the test's control, and pointer input
// at world or screen positions. Tests never sleep; they advance simulated time.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace testing_support {

class Harness {
public:
    struct Options {
        uint64_t seed = 1;
        int screenWidth = 720;
        int screenHeight = 1280;
        bool quietLog = true;  // keep stderr clean; lines are still captured
    };
    Harness();
    explicit Harness(Options options);
    ~Harness();

    engine::Engine& engine() { return *m_engine; }
    // The test's own data directory (removed with the harness); PlayerPrefs start in memory.
    const std::filesystem::path& dataDir() const { return m_dataDir; }

    void LoadScene(const std::string& name) { m_engine->LoadScene(name); }

    // Frames of fixed length (1/60 s by default).
    void StepFrames(int frames, float dt = 1.f / 60.f);
    // Frames of `dt` until `seconds` of simulated time have passed.
    void StepSeconds(double seconds, float dt = 1.f / 60.f);
    // Jumps from event to event (a timer firing, a tween ending), frame by frame while a
    // routine polls every frame, until `done` holds or `limitSeconds` of simulated time pass.
    // Returns whether `done` held.
    bool FastForwardUntil(const std::function<bool()>& done, double limitSeconds = 60,
                          float frameDt = 1.f / 60.f);
    // Fast-forward for a span of simulated time.
    void FastForward(double seconds, float frameDt = 1.f / 60.f);

    // Pointer at screen pixels (origin bottom-left) or at a world position via the main camera.
    void PressScreen(engine::Vector2 screen);
    void MoveScreen(engine::Vector2 screen);
    void ReleaseScreen(engine::Vector2 screen);
    void PressWorld(engine::Vector3 world);
    void MoveWorld(engine::Vector3 world);
    void ReleaseWorld(engine::Vector3 world);
    engine::Vector2 WorldToScreen(engine::Vector3 world) const;
    // A key pressed before the next frame.
    void PressKey(engine::KeyCode key);

    // Log lines seen since the harness started (or since ClearLog).
    const std::vector<std::string>& log() const { return m_log; }
    bool LogContains(const std::string& fragment) const;
    void ClearLog() { m_log.clear(); }

private:
    std::unique_ptr<engine::Engine> m_engine;
    std::vector<std::string> m_log;
    int m_listener = 0;
    std::filesystem::path m_dataDir;
};

}  // namespace testing_support
