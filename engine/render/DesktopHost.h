#pragma once
// The desktop platform: a resizable portrait window, SDL input turned into engine input, sound
// output, and the frame loop (events, Engine::Tick, draw, present).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/FramePacing.h"
#include "engine/render/FrameStats.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

class Engine;
class SceneDrawer;
class AudioOutput;
class MixerAudioOpening;

// Where the window stands, as the player left it.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;  // the windowed size and position, in window points
    bool fullscreen = false;
};

struct HostOptions {
    std::string title = "Sweetfall";
    int width = 720, height = 1280;  // wanted window size in pixels
    // The largest 9:16 window that fits the display's usable area (or `placement`, when it still
    // fits); otherwise width x height as given.
    bool fitToDisplay = true;
    std::optional<WindowPlacement> placement;  // the last run's window
    // Called when the player moved, resized or toggled fullscreen (F11), and once at the end.
    std::function<void(const WindowPlacement&)> onPlacementChanged;
    std::string contentDir = "content";
    std::string screenshotDir;   // where F12 saves pictures ("" = current directory)
    std::string screenshotPath;  // save the picture after `frames` frames, then quit
    int frames = -1;             // stop after this many frames (-1: until the window closes)
    bool fixedStep = false;      // 1/60 s per frame whatever the clock says: same frames, same picture
    bool frameStats = false;     // print frame CPU times on exit
    bool audio = true;
    std::string renderDriver;  // an SDL render driver by name; "" = SDL_RENDER_DRIVER or the default
    // The host goes as the program ends: sound and the display are left to the process's exit
    // rather than waited for.
    bool programExit = false;
    int safeAreaTopInset = 0;  // pixels at the top outside the safe area (a simulated notch)
};

class DesktopHost {
public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // SDL's video, the connection to the display: the longest step of Open, which the program
    // may overlap with work of its own. Logs nothing (Open says why, when it is not up).
    static bool StartVideo();
    // Window, renderer and sound. False (with a log line) when there is no display.
    bool Open();
    // Runs frames until the window closes, Quit is asked or the frame count is reached.
    // Returns the process exit code (non-zero when a requested screenshot failed).
    int Run(Engine& engine);
    void Quit() { m_quit = true; }

    const FrameStats& frameStats() const { return m_stats; }

private:
    bool CreateRenderer();
    void PollEvents(Engine& engine);
    void UpdateScreen();
    void Present();
    // Takes the sound output up once its opening has ended.
    void TakeAudio();
    void ToggleFullscreen();
    void ReportPlacement();
    double FramePeriod() const;
    // Sleeps until the performance counter reaches `deadline`, or an event arrives.
    void WaitUntil(uint64_t deadline, double freq);

    HostOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SceneDrawer> m_drawer;
    FrameStats m_stats;
    FramePacing m_pacing;
    bool m_partial = false;  // draws and presents only what changed (software renderer)
    std::vector<SDL_Rect> m_presentRects;
    bool m_quit = false;
    bool m_audioOpen = false;
    AudioOutput* m_audio = nullptr;  // owned by Audio while m_audioOpen
    std::unique_ptr<MixerAudioOpening> m_audioOpening;
    bool m_screenshotRequested = false;
    int64_t m_finger = -1;  // the touch that drives the pointer; others are ignored
    bool m_mouseDown = false;
    bool m_fullscreen = false;
    WindowPlacement m_windowed;                  // the last windowed placement (kept while fullscreen)
    float m_pointScaleX = 1, m_pointScaleY = 1;  // window points to output pixels
};

}  // namespace engine
