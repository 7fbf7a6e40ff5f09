// The desktop host on SDL's dummy video driver: a real window and loop, no display needed.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Sprite.h"
#include "engine/render/DesktopHost.h"
#include "tests/support/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

// Each test opens a DesktopHost on SDL's dummy drivers, drives it through Run and then checks what
// is left behind: input state, picture files, or the mixer's music. The drivers are chosen by
// environment variables, which must be set before Open because SDL reads them as it starts up.
// When Open fails the tests skip rather than fail.
TEST(DesktopHost, RunsFramesTakesInputAndSavesScreenshots) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    testing_support::Harness h({.screenWidth = 720, .screenHeight = 1280});
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    // Size 8 shows 16 units over 320 pixels, so 20 pixels per unit: the 4 x 4 sprite covers 80 x
    // 80 pixels around the centre pixel (90, 160) that is read back below.
    cam->orthographicSize = 8;
    cam->backgroundColor = Color::Hex(0x000000);
    auto* sr = GameObject::Create("Red")->AddComponent<SpriteRenderer>();
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Art/square.svg";
    sprite->size = {4, 4};
    sr->sprite = sprite;
    sr->color = {1, 0, 0, 1};

    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("sweetfall_host_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    HostOptions o;
    o.width = 180;  // the smallest window the host allows
    o.height = 320;
    o.fitToDisplay = false;
    o.contentDir = RENDER_FIXTURES;
    o.screenshotDir = (dir / "shots").string();
    o.screenshotPath = (dir / "last.png").string();
    o.frames = 4;
    o.fixedStep = true;
    o.audio = false;
    DesktopHost host(o);
    if (!host.Open()) GTEST_SKIP() << "no dummy video driver";
    EXPECT_EQ(Screen::width, 180);
    EXPECT_EQ(Screen::height, 320);

    // A click at window point (30, 40) is the engine's screen point (30, 280): y grows upwards.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    // SDL copies the event into its queue, where it waits until Run polls for it.
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&key);

    EXPECT_EQ(host.Run(h.engine()), 0);
    // No button-up was queued, so the button still counts as held after the last frame.
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::mousePosition().x, 30);
    EXPECT_EQ(Input::mousePosition().y, 280);

    SDL_Surface* shot = IMG_Load((dir / "last.png").string().c_str());
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 180);
    EXPECT_EQ(shot->h, 320);
    Uint8 r, g, b;
    // Rows are stepped by pitch, in bytes, because a surface may pad its rows.
    const uint8_t* centre =
        static_cast<const uint8_t*>(shot->pixels) + 160 * shot->pitch + 90 * shot->format->BytesPerPixel;
    uint32_t px = 0;
    std::memcpy(&px, centre, shot->format->BytesPerPixel);
    SDL_GetRGB(px, shot->format, &r, &g, &b);
    EXPECT_EQ(int(r), 255);
    EXPECT_EQ(int(g), 0);
    SDL_FreeSurface(shot);

    int f12Shots = 0;
    std::error_code ec;
    // With an error code a missing folder gives an empty loop and a count of 0, not an exception.
    for (auto& entry : fs::directory_iterator(dir / "shots", ec))
        f12Shots += entry.path().filename().string().rfind("sweetfall-", 0) == 0;
    EXPECT_EQ(f12Shots, 1);
    fs::remove_all(dir);
}

// The window's first frames do not wait for the sound device; music asked for meanwhile starts
// once it is up.
TEST(DesktopHost, MusicAskedForWhileTheSoundOpensStartsOnceItIsUp) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::Harness h({.screenWidth = 180, .screenHeight = 320});
    Audio::Reset();
    Audio::SetContentDirectory(SWEETFALL_CONTENT_DIR);
    HostOptions o;
    o.width = 180;
    o.height = 320;
    o.fitToDisplay = false;
    o.contentDir = RENDER_FIXTURES;
    // One frame per Run, so the loop below can look at the mixer and the clock between frames.
    o.frames = 1;
    o.fixedStep = true;
    o.audio = true;
    {
        DesktopHost host(o);
        if (!host.Open()) GTEST_SKIP() << "no dummy video driver";
        Audio::PlayMusic("music_home");  // before any frame: the device may not be open yet
        // The request is remembered at once, whether or not anything is playing yet.
        EXPECT_EQ(Audio::CurrentMusic(), "music_home");
        // Frames until the device is taken up (the opening is a thread's; give it seconds).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Mix_PlayingMusic() && std::chrono::steady_clock::now() < until) host.Run(h.engine());
        // Tells a device that could not open, which also runs the loop to its time limit, from
        // music that failed to start.
        if (h.LogContains("No sound")) GTEST_SKIP() << "no dummy audio driver";
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Audio::CurrentMusic(), "music_home");
        EXPECT_TRUE(Audio::MusicLooping());
    }
    // Comes after the block so that the host is destroyed before the audio state is reset.
    Audio::Reset();
}
