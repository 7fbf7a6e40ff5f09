/*
 * Copies a renderer's current output into a memory surface, writes it as a PNG and loads that file
 * again before reporting success. One `ok` flag carries the outcome along, so a failed read or
 * write skips the later steps while the surface is still freed. The naming function creates no
 * file, so two calls within one second return the same path unless a save comes between them.
 */
#include "engine/render/Screenshot.h"

#include <SDL_image.h>

#include <ctime>
#include <filesystem>

#include "engine/core/Debug.h"

namespace engine {

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        Debug::LogError(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    // RGB: the window's alpha channel means nothing and would make the picture see-through.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        Debug::LogError(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    // The surface's pitch is passed because SDL pads rows to four bytes: at w = 101 a row holds
    // 303 bytes but takes 304.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0;
    if (!ok) Debug::LogError(std::string("Screenshot failed: ") + SDL_GetError());
    if (ok) {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        ok = IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok) Debug::LogError("Screenshot '" + path + "' could not be written: " + IMG_GetError());
    }
    if (ok) {
        // The saver does not report a short write (a full disk, /dev/full): read the picture back.
        SDL_Surface* back = IMG_Load(path.c_str());
        ok = back && back->w == w && back->h == h;
        if (back) SDL_FreeSurface(back);
        if (!ok) Debug::LogError("Screenshot '" + path + "' was not written in full");
    }
    SDL_FreeSurface(s);
    if (ok) Debug::Log("Screenshot saved to " + path);
    return ok;
}

std::string NextScreenshotPath(const std::string& directory) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    namespace fs = std::filesystem;
    fs::path base = fs::path(directory) / (std::string("sweetfall-") + stamp);
    fs::path p = base.string() + ".png";
    std::error_code ec;
    // The first name has no number, so a second picture in the same second gets "-2". A failed
    // existence check counts as free and ends the loop.
    for (int n = 2; fs::exists(p, ec); ++n) p = base.string() + "-" + std::to_string(n) + ".png";
    return p.string();
}

}  // namespace engine
