#include "engine/render/DesktopHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/MixerAudio.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/InputField.h"

namespace engine {
namespace {
constexpr float kMaxFrameSeconds = 0.1f;  // after a stall, time resumes rather than jumping ahead
constexpr float kStep = 1.f / 60.f;
constexpr double kMaxIdleSeconds = 0.25;  // at rest, the longest sleep between two frames
}  // namespace

DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)) {}

DesktopHost::~DesktopHost() {
    m_drawer.reset();  // textures go before their renderer
    if (m_audioOpening) {
        // Still opening at the end (a short run): it finishes, then goes as an open one would.
        std::unique_ptr<AudioOutput> out = m_audioOpening->Take();
        m_audioOpening.reset();
        if (out) {
            m_audio = out.get();
            Audio::SetOutput(std::move(out));
            m_audioOpen = true;
        }
    }
    const bool leaveAudio = m_audioOpen && m_options.programExit;
    if (leaveAudio) LeaveMixerAudioOpen(m_audio);
    if (m_audioOpen) Audio::SetOutput(nullptr);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    IMG_Quit();
    if (leaveAudio)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    else
        SDL_Quit();
}

bool DesktopHost::StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Touch screens also send synthesised mouse events; those are told apart and dropped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

bool DesktopHost::Open() {
    if (!StartVideo()) {
        Debug::LogError(std::string("Cannot open a window: ") + SDL_GetError() +
                        " (use --headless without a display)");
        return false;
    }

    int w = std::max(64, m_options.width), h = std::max(64, m_options.height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable;
    if (m_options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        // Room for the title bar: the usable area counts it, the window size does not.
        const int frame = 40;
        const int roomW = usable.w, roomH = std::max(64, usable.h - frame);
        const auto& saved = m_options.placement;
        if (saved && saved->width >= 64 && saved->height >= 64 && saved->width <= roomW &&
            saved->height <= roomH) {
            w = saved->width;
            h = saved->height;
            SDL_Rect all{};
            bool onScreen = false;
            for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d)
                if (SDL_GetDisplayBounds(d, &all) == 0 && saved->x >= all.x && saved->y >= all.y &&
                    saved->x + 64 <= all.x + all.w && saved->y + 64 <= all.y + all.h)
                    onScreen = true;
            if (onScreen) {
                x = saved->x;
                y = saved->y;
            }
        } else {
            // The largest portrait 9:16 window the display holds.
            h = roomH;
            w = h * 9 / 16;
            if (w > roomW) {
                w = roomW;
                h = w * 16 / 9;
            }
        }
    }
    m_window = SDL_CreateWindow(m_options.title.c_str(), x, y, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Debug::LogError(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
    m_windowed.width = w;
    m_windowed.height = h;
    if (m_options.placement && m_options.placement->fullscreen && m_options.fitToDisplay) ToggleFullscreen();
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    if (!CreateRenderer()) {
        Debug::LogError(std::string("Cannot draw into the window: ") + SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);  // loads SDL_image, now that the window is up
    m_drawer = std::make_unique<SceneDrawer>(m_renderer, m_options.contentDir);
    // The software renderer draws straight into the window's pixels, which stay between
    // frames: only the rectangles the drawer drew again need sending to the display.
    SDL_RendererInfo info{};
    m_partial =
        SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
    UpdateScreen();
    SDL_StopTextInput();  // on only while a text field is being edited

    // The first frames are drawn while the sound device opens; it is taken up when ready.
    if (m_options.audio) m_audioOpening = std::make_unique<MixerAudioOpening>();
    return true;
}

void DesktopHost::TakeAudio() {
    if (!m_audioOpening || !m_audioOpening->Ready()) return;
    std::unique_ptr<AudioOutput> out = m_audioOpening->Take();
    m_audioOpening.reset();
    if (!out) return;
    // Music asked for before the device was up starts now, from its beginning.
    const std::string music = Audio::CurrentMusic();
    const bool loop = Audio::MusicLooping();
    m_audio = out.get();
    Audio::SetOutput(std::move(out));
    m_audioOpen = true;
    if (!music.empty()) Audio::PlayMusic(music, loop);
}

namespace {
// The GL_RENDERER string of the renderer's current context; "" when it has none.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    if (!SDL_GL_GetCurrentContext()) return {};
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* CreateNamed(SDL_Window* window, const std::string& driver) {
    // The software renderer writes into the window's own pixels: they must not go through an
    // OpenGL texture, which on such a machine would be drawn in software again.
    if (driver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int index = -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && driver == info.name) index = i;
    }
    if (index < 0) {
        Debug::LogWarning("No render driver '" + driver + "'; using the default");
        return nullptr;
    }
    return SDL_CreateRenderer(window, index, SDL_RENDERER_PRESENTVSYNC);
}

// Vsync keeps a GPU's frames whole; where it cannot be had the loop paces itself anyway.
SDL_Renderer* CreateDefault(SDL_Window* window) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)) return r;
    return SDL_CreateRenderer(window, -1, 0);
}
}  // namespace

bool DesktopHost::CreateRenderer() {
    // A named driver is used as is (software for pictures that must match exactly).
    const std::string asked = RequestedRenderDriver(m_options.renderDriver, SDL_getenv("SDL_RENDER_DRIVER"));
    std::string why;
    if (!asked.empty()) {
        m_renderer = CreateNamed(m_window, asked);
        why = "asked for";
    }
    if (!m_renderer) {
        m_renderer = CreateDefault(m_window);
        if (!m_renderer) return false;
        const std::string gl = GlRendererName();
        if (asked.empty() && IsSoftwareRasteriser(gl)) {
            SDL_DestroyRenderer(m_renderer);
            m_renderer = CreateNamed(m_window, "software");
            why = "instead of OpenGL on " + gl;
            if (!m_renderer) m_renderer = CreateDefault(m_window);
            if (!m_renderer) return false;
        } else if (!gl.empty()) {
            why = "on " + gl;
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    Debug::Log(std::string("Renderer: ") + (info.name ? info.name : "?") +
               (why.empty() ? "" : " (" + why + ")"));
    return true;
}

void DesktopHost::UpdateScreen() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    SDL_GetWindowSize(m_window, &ww, &wh);
    if (ow <= 0 || oh <= 0) return;
    m_pointScaleX = ww > 0 ? float(ow) / float(ww) : 1.f;
    m_pointScaleY = wh > 0 ? float(oh) / float(wh) : 1.f;
    Screen::width = ow;
    Screen::height = oh;
    float inset = std::clamp(float(m_options.safeAreaTopInset) * m_pointScaleY, 0.f, float(oh) / 2);
    Screen::safeArea = {0, 0, float(ow), float(oh) - inset};
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::dpi = ddpi;
}

void DesktopHost::ToggleFullscreen() {
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    ReportPlacement();
}

void DesktopHost::ReportPlacement() {
    if (!m_window) return;
    if (!m_fullscreen) {
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.width, &m_windowed.height);
    }
    WindowPlacement p = m_windowed;
    p.fullscreen = m_fullscreen;
    if (m_options.onPlacementChanged) m_options.onPlacementChanged(p);
}

void DesktopHost::PollEvents(Engine& engine) {
    InputState& input = engine.input();
    auto mousePixel = [&](int x, int y) {
        return Vector2{float(x) * m_pointScaleX, float(Screen::height) - float(y) * m_pointScaleY};
    };
    auto fingerPixel = [&](float x, float y) {
        return Vector2{x * float(Screen::width), float(Screen::height) - y * float(Screen::height)};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        m_pacing.Input();  // whatever it is, the next pictures come at the full rate
        switch (e.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
                m_drawer->OnRenderReset(false);
                break;
            case SDL_RENDER_DEVICE_RESET:
                m_drawer->OnRenderReset(true);
                break;
            case SDL_WINDOWEVENT:
                // The window's pixels may be gone: the next frame is drawn even if unchanged.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    m_drawer->ForgetShown();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreen();
                if (e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_MOVED)
                    ReportPlacement();
                if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    m_pacing.SetShown(false);
                else if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                         e.window.event == SDL_WINDOWEVENT_RESTORED ||
                         e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    m_pacing.SetShown(true);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                input.QueueWheel(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                m_mouseDown = true;
                input.QueuePointer({PointerEvent::Type::Press, mousePixel(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
                    break;
                m_mouseDown = false;
                input.QueuePointer({PointerEvent::Type::Release, mousePixel(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || m_finger >= 0) break;
                input.QueuePointer({PointerEvent::Type::Move, mousePixel(e.motion.x, e.motion.y)});
                break;
            case SDL_FINGERDOWN:
                if (m_finger >= 0 || m_mouseDown) break;
                m_finger = int64_t(e.tfinger.fingerId);
                input.QueuePointer({PointerEvent::Type::Press, fingerPixel(e.tfinger.x, e.tfinger.y)});
                break;
            case SDL_FINGERMOTION:
                if (int64_t(e.tfinger.fingerId) != m_finger) break;
                input.QueuePointer({PointerEvent::Type::Move, fingerPixel(e.tfinger.x, e.tfinger.y)});
                break;
            case SDL_FINGERUP:
                if (int64_t(e.tfinger.fingerId) != m_finger) break;
                m_finger = -1;
                input.QueuePointer({PointerEvent::Type::Release, fingerPixel(e.tfinger.x, e.tfinger.y)});
                break;
            case SDL_TEXTINPUT:
                if (ui::WantsTextInput()) ui::TextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                // While a field is edited, its keys go to the field (held Backspace repeats).
                if (ui::WantsTextInput()) {
                    switch (e.key.keysym.sym) {
                        case SDLK_BACKSPACE:
                            ui::EditKeyInput(ui::EditKey::Backspace);
                            break;
                        case SDLK_RETURN:
                        case SDLK_KP_ENTER:
                            if (!e.key.repeat) ui::EditKeyInput(ui::EditKey::Return);
                            break;
                        case SDLK_ESCAPE:
                            if (!e.key.repeat) ui::EditKeyInput(ui::EditKey::Escape);
                            break;
                        default:
                            break;
                    }
                    break;
                }
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        input.QueueKey(KeyCode::Escape);
                        break;
                    case SDLK_F11:
                        ToggleFullscreen();
                        input.QueueKey(KeyCode::F11);
                        break;
                    case SDLK_F12:
                        m_screenshotRequested = true;
                        input.QueueKey(KeyCode::F12);
                        break;
                    case SDLK_SPACE:
                        input.QueueKey(KeyCode::Space);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        input.QueueKey(KeyCode::Return);
                        break;
                    case SDLK_LEFT:
                        input.QueueKey(KeyCode::Left);
                        break;
                    case SDLK_RIGHT:
                        input.QueueKey(KeyCode::Right);
                        break;
                    case SDLK_UP:
                        input.QueueKey(KeyCode::Up);
                        break;
                    case SDLK_DOWN:
                        input.QueueKey(KeyCode::Down);
                        break;
                    case SDLK_h:
                        input.QueueKey(KeyCode::H);
                        break;
                    case SDLK_1:
                    case SDLK_KP_1:
                        input.QueueKey(KeyCode::Alpha1);
                        break;
                    case SDLK_2:
                    case SDLK_KP_2:
                        input.QueueKey(KeyCode::Alpha2);
                        break;
                    case SDLK_3:
                    case SDLK_KP_3:
                        input.QueueKey(KeyCode::Alpha3);
                        break;
                    case SDLK_4:
                    case SDLK_KP_4:
                        input.QueueKey(KeyCode::Alpha4);
                        break;
                    case SDLK_5:
                    case SDLK_KP_5:
                        input.QueueKey(KeyCode::Alpha5);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

double DesktopHost::FramePeriod() const {
    SDL_DisplayMode mode{};
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate >= 30 &&
        mode.refresh_rate <= 360)
        return 1.0 / mode.refresh_rate;
    return kStep;
}

int DesktopHost::Run(Engine& engine) {
    if (!m_renderer) return 1;
    const double freq = double(SDL_GetPerformanceFrequency());
    auto seconds = [&](Uint64 a, Uint64 b) { return double(b - a) / freq; };
    // Paced by our own clock, whatever the driver says about vsync: the software renderer
    // claims it and returns at once.
    const double period = FramePeriod();
    m_pacing = FramePacing(period);
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 deadline = last;
    double longestWait = kMaxFrameSeconds;
    int exitCode = 0;
    bool first = true;
    int frameSteps = 1;  // display frames the last wait stood for
    for (int64_t frame = 0; !m_quit; ++frame) {
        if (m_options.frames >= 0 && frame >= m_options.frames) break;
        Uint64 start = SDL_GetPerformanceCounter();
        const double cpuStart = ThreadCpuMilliseconds();
        PollEvents(engine);
        if (m_quit || engine.QuitRequested()) break;
        TakeAudio();
        // Text input (and an on-screen keyboard where there is one) only while a field wants it.
        const bool wantText = ui::WantsTextInput();
        if (wantText != bool(SDL_IsTextInputActive())) wantText ? SDL_StartTextInput() : SDL_StopTextInput();
        const double elapsed =
            m_options.fixedStep || first ? kStep : std::min(longestWait, seconds(last, start));
        first = false;
        last = start;
        // A wait through several frames (decoration at its slow rate) steps each of them, as
        // many as really passed: input cuts such a wait short.
        const int steps = std::clamp(int(std::lround(elapsed / period)), 1, frameSteps);
        for (int i = 0; i < steps; ++i) engine.Tick(float(elapsed / steps));
        m_pacing.Skipped(steps - 1);
        frameSteps = 1;
        const Uint64 ticked = SDL_GetPerformanceCounter();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        const bool lastFrame = m_options.frames >= 0 && frame + 1 >= m_options.frames;
        const bool picture = (lastFrame && !m_options.screenshotPath.empty()) || m_screenshotRequested;
        // Counted runs draw every frame: the same pictures whatever the machine.
        const bool draw = m_options.fixedStep || picture || m_pacing.DrawThisFrame();
        // The software renderer's output is the window's surface (made again on a resize).
        if (draw && m_partial) m_drawer->SetOutputSurface(SDL_GetWindowSurface(m_window));
        // A frame that would show what is on screen already is not drawn again.
        const bool changed = draw && (m_drawer->Prepare(engine, w, h) || picture);
        if (draw)
            m_pacing.FrameDone(true, changed, changed && m_drawer->ChangeIsDecoration());
        else
            m_pacing.FrameDone(false, false, false);
        FramePhases phases = draw ? m_drawer->phases() : FramePhases{};
        if (changed) {
            m_drawer->Render();
            const Uint64 flushing = SDL_GetPerformanceCounter();
            SDL_RenderFlush(m_renderer);  // batched commands run here, so they count as drawing
            phases = m_drawer->phases();
            phases.draw += seconds(flushing, SDL_GetPerformanceCounter()) * 1000.0;
        }
        phases.update = seconds(start, ticked) * 1000.0;
        m_stats.Add(ThreadCpuMilliseconds() - cpuStart, phases);

        if (lastFrame && !m_options.screenshotPath.empty() &&
            !SaveScreenshot(m_renderer, m_options.screenshotPath))
            exitCode = 1;
        if (m_screenshotRequested) {
            m_screenshotRequested = false;
            SaveScreenshot(m_renderer, NextScreenshotPath(
                                           m_options.screenshotDir.empty() ? "." : m_options.screenshotDir));
        }
        if (changed) {
            const Uint64 presenting = SDL_GetPerformanceCounter();
            Present();
            m_stats.AddPresent(seconds(presenting, SDL_GetPerformanceCounter()) * 1000.0);
        }
        if (m_options.fixedStep) continue;  // counted runs go as fast as they can
        // The next frame is due one period after this one was. At rest (or out of sight) with
        // nothing scheduled before a later time, the wait stretches to it; decoration at its
        // slow rate sleeps to its next picture; input ends any wait at once.
        double wait = period;
        if ((draw && !changed) || !m_pacing.shown()) {
            double next = engine.TimeToNextEvent();
            if (next > period) wait = std::min(next, kMaxIdleSeconds);
        } else if (m_pacing.Slowed()) {
            frameSteps = m_pacing.FramesToNextPicture();
            wait = period * frameSteps;
        }
        longestWait = std::max<double>(kMaxFrameSeconds, wait + period);
        deadline += Uint64(wait * freq);
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > deadline + Uint64(period * freq)) deadline = now;  // fell behind: no catching up
        WaitUntil(deadline, freq);
    }
    ReportPlacement();
    if (m_options.frameStats) std::printf("%s\n", m_stats.Report().c_str());
    return exitCode;
}

void DesktopHost::Present() {
    const auto& damage = m_drawer->shownRegions();
    if (!m_partial || damage.empty()) {
        SDL_RenderPresent(m_renderer);
        return;
    }
    // What SDL_RenderPresent does for the software renderer, but for the changed rectangles
    // only rather than the whole window.
    SDL_RenderFlush(m_renderer);
    m_presentRects.clear();
    for (const PixelRect& d : damage) m_presentRects.push_back({d.x, d.y, d.w, d.h});
    if (SDL_UpdateWindowSurfaceRects(m_window, m_presentRects.data(), int(m_presentRects.size())) != 0)
        SDL_RenderPresent(m_renderer);
}

void DesktopHost::WaitUntil(Uint64 deadline, double freq) {
    for (;;) {
        Uint64 now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        // One wake per wait: the frame's clock measures what really passed, so starting within
        // half a millisecond of the deadline is as good as a second, shorter sleep.
        const int ms = int(std::lround(double(deadline - now) / freq * 1000.0));
        if (ms < 1) return;
        // Wakes early for an event: it is handled at once, in a frame of its own.
        if (SDL_WaitEventTimeout(nullptr, ms) == 1) return;
    }
}

}  // namespace engine
