// Looks at the play scene's art the way the game draws it (SDL2_image's SVG loader, the
// engine's scene drawer on the software renderer), without a window:
//
//   artview sheet  OUT.png [CELL] [PART]  every picture under content/Art (whose path holds
//                                         PART), labelled, in a grid
//   artview level  N OUT.png [SECONDS] [ZOOM X Y]
//                                        the play scene of level N after SECONDS of play;
//                                        with ZOOM, the 720 x 1280 part around pixel X, Y of
//                                        the scene drawn ZOOM times larger
//   artview effects OUT.png              every effect at a few moments of its animation
//   artview beams  OUT.png AGE           the breakers' beams AGE seconds after they fire
//   artview showcase OUT.png [ZOOM X Y]  a board holding every piece, obstacle and collectible,
//                                        with a notch, cages, waffles and collectible exits
//   artview play   N PREFIX MOVES [AFTER] the bot plays MOVES moves of level N; a picture
//                                        AFTER seconds into each (PREFIX-<move>.png)
//   artview icon   IN.svg OUT.png SIZE   one SVG rasterised to SIZE x SIZE (the menu icons)
//
// Run it from anywhere; it reads the repository's content folder.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/Screenshot.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"
#include "game/playdev/PlayDriver.h"
#include "game/playdev/TiledWriter.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Sheet is the one place that opens this font, and it goes on without it: if the file is not
// installed, the grid is still drawn, just without names.
const char* const kFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// Returns 2 so that main can hand it straight back as the exit status; 1 is kept for work that was
// started and failed.
int Usage() {
    std::fputs(
        "usage: artview sheet OUT.png [CELL] [PART]\n"
        "       artview level N OUT.png [SECONDS] [ZOOM X Y]\n"
        "       artview effects OUT.png\n"
        "       artview beams OUT.png AGE\n"
        "       artview showcase OUT.png [ZOOM X Y]\n"
        "       artview play N PREFIX MOVES [AFTER]\n"
        "       artview icon IN.svg OUT.png SIZE\n",
        stderr);
    return 2;
}

// The surface stays the caller's to free, whether or not the write succeeds. IMG_SavePNG gives 0
// on success, so any other value is reported and turned into false.
bool Save(SDL_Surface* s, const std::string& out) {
    if (IMG_SavePNG(s, out.c_str()) != 0) {
        std::fprintf(stderr, "artview: cannot write %s: %s\n", out.c_str(), IMG_GetError());
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), s->w, s->h);
    return true;
}

// Every SVG of ours, in name order.
std::vector<fs::path> Pictures(const fs::path& art, const std::string& part) {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(art)) {
        if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
        fs::path rel = fs::relative(e.path(), art);
        // The test is on the path relative to Art, so folder names count as well as file names,
        // and a top-level Demo folder is left out whatever PART says. An empty PART is found in
        // any path and so keeps the rest.
        if (*rel.begin() == "Demo" || rel.string().find(part) == std::string::npos) continue;
        out.push_back(rel);
    }
    // Directory iteration has no promised order; sorting keeps a picture's place in the grid the
    // same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Lays the matching pictures out row by row and rasterises them one at a time straight from the
// SVG text. A picture that fails leaves its square empty and is named on stderr, but does not
// change the exit status.
int Sheet(const fs::path& content, const std::string& out, int cell, const std::string& part) {
    fs::path art = content / "Art";
    auto pictures = Pictures(art, part);
    if (pictures.empty()) {
        std::fprintf(stderr, "artview: no pictures match '%s'\n", part.c_str());
        return 1;
    }
    // The empty case has returned above, so columns is at least 1 and the divisions below are
    // sound. Fewer than 12 pictures make a narrower sheet.
    const int columns = std::min<int>(12, int(pictures.size())), label = 26, pad = 6;
    // With the default cell of 96 a slot is 96 + 12 = 108 wide and 96 + 12 + 26 = 134 high, the
    // extra 26 being the strip for the name.
    const int cw = cell + 2 * pad, ch = cell + 2 * pad + label;
    // Rounds up so a part-filled last row gets its space: 25 pictures in 12 columns give (25 + 11)
    // / 12 = 3 rows.
    const int rows = int((pictures.size() + columns - 1) / columns);
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, columns * cw, rows * ch, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 74, 44, 104, 255));
    TTF_Font* font = TTF_OpenFont(kFont, 10);
    for (size_t k = 0; k < pictures.size(); ++k) {
        // With 12 columns, picture 13 falls in column 1 of row 1, at (108, 134) for the default
        // cell.
        int x = int(k % columns) * cw, y = int(k / columns) * ch;
        // A tile-coloured square behind each picture, like the board.
        SDL_Rect back{x + pad, y + pad, cell, cell};
        SDL_FillRect(sheet, &back, SDL_MapRGBA(sheet->format, 238, 228, 248, 255));
        std::ifstream in(art / pictures[k], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string data = text.str();
        // SDL reads from this memory without copying it, so data must stay alive and unchanged
        // until the stream is closed.
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, cell, cell) : nullptr;
        // The SVG loader does not close the stream it is given, so it is closed here whether
        // loading worked or not.
        if (rw) SDL_RWclose(rw);
        if (s) {
            // The loader keeps the drawing's proportions, so one side may come back shorter than
            // the cell. The surface is centred: one 48 wide in a cell of 96 starts 24 pixels in.
            SDL_Rect dst{x + pad + (cell - s->w) / 2, y + pad + (cell - s->h) / 2, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, sheet, &dst);
            SDL_FreeSurface(s);
        } else {
            std::fprintf(stderr, "artview: %s does not rasterise\n", pictures[k].string().c_str());
        }
        if (font) {
            std::string name = pictures[k].stem().string();
            // Wrapping at cw - 4, drawn from x + 2, leaves 2 pixels free on both sides so that
            // neighbouring names do not touch.
            SDL_Surface* t =
                TTF_RenderUTF8_Blended_Wrapped(font, name.c_str(), {255, 255, 255, 255}, Uint32(cw - 4));
            if (t) {
                SDL_Rect dst{x + 2, y + pad + cell + 2, t->w, t->h};
                SDL_BlitSurface(t, nullptr, sheet, &dst);
                SDL_FreeSurface(t);
            }
        }
    }
    std::printf("%zu pictures\n", pictures.size());
    bool ok = Save(sheet, out);
    if (font) TTF_CloseFont(font);
    SDL_FreeSurface(sheet);
    return ok ? 0 : 1;
}

// Draws the engine's current scene into a software surface and saves it.
// With `crop`, only that part of the drawing is saved.
bool Snapshot(Engine& engine, const fs::path& content, int w, int h, const std::string& out,
              const SDL_Rect* crop = nullptr) {
    // This format carries no alpha, so the saved picture is opaque.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "artview: no software renderer: %s\n", SDL_GetError());
        return false;
    }
    bool ok = false;
    {
        // The drawer is built on the renderer, so this inner block ends its life before
        // SDL_DestroyRenderer is called below.
        SceneDrawer drawer(renderer, content.string());
        // A few frames: sizes first seen while animating are rasterised over the next ones.
        for (int k = 0; k < 3; ++k) drawer.Draw(engine, w, h);
        // SDL may hold drawing commands back in a batch. The pixels are read from the surface
        // directly, not through the renderer, so the batch has to be carried out first.
        SDL_RenderFlush(renderer);
        if (crop) {
            SDL_Surface* part =
                SDL_CreateRGBSurfaceWithFormat(0, crop->w, crop->h, 32, SDL_PIXELFORMAT_RGB888);
            SDL_Rect from = *crop;
            SDL_BlitSurface(surface, &from, part, nullptr);
            ok = Save(part, out);
            SDL_FreeSurface(part);
        } else {
            ok = Save(surface, out);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

// Needs a live Engine. The content root comes first because the later steps load from it, and
// EnsureControllers comes before LevelLoader::instance is used. The level is loaded before the
// scene that plays it, and the wait at the end lets the opening run until moves are possible.
void OpenLevel(Engine& engine, const fs::path& content, int level) {
    Resources::SetContentRoot(content);
    PlayScene::Register();
    PlayScene::EnsureControllers();
    LevelLoader::instance->level = level;
    LevelLoader::instance->LoadLevel(false);
    engine.LoadScene(PlayScene::kName);
    PlayDriver(engine).WaitUntilPlayable();
}

// Zooming draws the whole scene on a canvas ZOOM times larger and cuts a 720 x 1280 window out of
// it, so the detail is drawn at that size instead of being stretched from a small picture.
int Level(const fs::path& content, int level, const std::string& out, double seconds, int zoom, int cx,
          int cy) {
    PlayerPrefs::UseMemory();
    const int w = 720 * zoom, h = 1280 * zoom;
    // The first option is the random seed, fixed here so that it does not vary between runs.
    Engine engine(Engine::Options{1, w, h});
    OpenLevel(engine, content, level);
    // Time passes in game frames of 1/60 second, not in one long step. With 0 seconds no frame
    // runs and the picture shows the level as soon as it is playable.
    for (double t = 0; t < seconds; t += 1.0 / 60) engine.Tick(1.f / 60);
    if (auto* cam = Camera::main()) cam->backgroundColor = Color::Hex(0x4a2c68);
    if (zoom <= 1) return Snapshot(engine, content, w, h, out) ? 0 : 1;
    // X and Y are in unzoomed scene pixels, and the clamp keeps the window inside the canvas. At
    // ZOOM 2 the point (100, 640) becomes (200, 1280); the left edge 200 - 360 = -160 is raised to
    // 0, and the top is 1280 - 640 = 640.
    SDL_Rect crop{std::clamp(cx * zoom - 360, 0, w - 720), std::clamp(cy * zoom - 640, 0, h - 1280), 720,
                  1280};
    return Snapshot(engine, content, w, h, out, &crop) ? 0 : 1;
}

// Rows of effects, each shown at several ages: a copy is started every `step` seconds, so the
// last frame holds one of each age.
int Effects(const fs::path& content, const std::string& out) {
    PlayerPrefs::UseMemory();
    Engine engine(Engine::Options{1, 1280, 1280});
    Resources::SetContentRoot(content);
    PlayScene::EnsureControllers();
    PlayScene::RegisterTemplates();
    // No scene is loaded here, so the camera has to be made by hand.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 12.f;
    camera->backgroundColor = Color::Hex(0x4a2c68);
    std::vector<std::string> rows;
    // Steps from colour 1 straight to colour 6, giving two groups of three rows. The scaling below
    // finds the "Explosion" rows by position (1 and 4), so a change to this order or count must be
    // made there too.
    for (int c = 1; c <= 6; c += 5) {
        rows.push_back(Configure::EffectByColor("Cookie Explosion", c));
        rows.push_back(Configure::EffectByColor("Explosion", c));
        rows.push_back(Configure::EffectByColor("Striped", c));
    }
    for (auto p : {Configure::RingExplosion(), Configure::MarshmallowExplosion(),
                   Configure::ChocolateExplosion(), Configure::RainbowExplosion(), Configure::BoosterActive(),
                   Configure::StarExplode(), Configure::CoinExplode()})
        rows.push_back(p);
    const int ages = 7;
    const float step = 0.1f;
    // Oldest first: the copies of a = 6 go in the leftmost column and live through all seven
    // rounds of 6 frames, 0.7 seconds. Those of a = 0 go rightmost and are 0.1 seconds old in the
    // picture.
    for (int a = ages - 1; a >= 0; --a) {
        for (size_t r = 0; r < rows.size(); ++r) {
            GameObject* e = Templates::Instantiate(rows[r]);
            // An effect with no template leaves its place empty; the others keep their positions.
            if (!e) continue;
            float x = -10.5f + float(ages - 1 - a) * 3.4f, y = 11.f - float(r) * 1.7f;
            e->transform()->localPosition = {x, y, 0};
            if (r < 6 && (r % 3) == 1)
                e->transform()->localScale = {0.5f, 0.5f, 1};  // the blast is 3 cells wide
        }
        for (int f = 0; f < int(step * 60); ++f) engine.Tick(1.f / 60);
    }
    return Snapshot(engine, content, 1280, 1280, out) ? 0 : 1;
}

// Writes a made-up board as level 1 of a temporary content folder and opens it through the same
// path as a real level, so the pieces are set up by the game's own loader.
int Showcase(const fs::path& content, const std::string& out, int zoom, int cx, int cy) {
    LevelDraft draft;
    // Nine rows of nine codes separated by spaces; keep the count when swapping a code for
    // another.
    draft.rows = {
        "B G O P R Y Bc Gc Oc",           "Pc Rc Yc Br Gr Or Pr Rr Yr",         "Bb Gb Ob Pb Rb Yb Bx Gx Ox",
        "Px Rx Yx * M g1 g2 g3 g4",       "g5 g6 C1 C2 C3 C4 C5 C6 K1",         "K2 K3 K4 K5 K6 L1 L2 L3 L4",
        "L5 L6 L7 L8 L9 L10 L11 L12 L13", "L14 L15 L16 L17 L18 L19 L20 B# G~2", "x O~1 P~3 R#~1 Y B G x x",
    };
    draft.cookies = "1,1,1,1,1,1";
    draft.targets[1] = "5,3,1";
    draft.extra["collectible_collect_marker"] = "1,2,3,4,5,6";
    std::string error;
    std::string doc = TiledWriter::Write(draft, &error);
    // Checked before anything is put on disk, so a rejected draft leaves no folder behind.
    if (!error.empty()) {
        std::fprintf(stderr, "artview: %s\n", error.c_str());
        return 1;
    }
    // The process id keeps two runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("artview-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Levels");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before OpenLevel reads it.
    std::ofstream(dir / "Levels" / "1.json") << doc;
    PlayerPrefs::UseMemory();
    const int w = 720 * zoom, h = 1280 * zoom;
    Engine engine(Engine::Options{1, w, h});
    // Only the level comes from the temporary folder. Snapshot below is given the real content
    // folder, because the art is there.
    OpenLevel(engine, dir, 1);
    if (auto* cam = Camera::main()) cam->backgroundColor = Color::Hex(0x4a2c68);
    SDL_Rect crop{std::clamp(cx * zoom - 360, 0, w - 720), std::clamp(cy * zoom - 640, 0, h - 1280), 720,
                  1280};
    bool ok = Snapshot(engine, content, w, h, out, zoom > 1 ? &crop : nullptr);
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up cannot hide the result of the
    // snapshot.
    fs::remove_all(dir, ec);
    return ok ? 0 : 1;
}

// Stopping before MOVES moves is not an error: the pictures made so far stay and the result is 0.
// Only a picture that cannot be saved gives 1.
int Play(const fs::path& content, int level, const std::string& prefix, int moves, double after) {
    PlayerPrefs::UseMemory();
    Engine engine(Engine::Options{1, 720, 1280});
    OpenLevel(engine, content, level);
    if (auto* cam = Camera::main()) cam->backgroundColor = Color::Hex(0x4a2c68);
    PlayDriver driver(engine);
    AutoPlay::Chooser bot(1);
    for (int m = 1; m <= moves; ++m) {
        // Finishes the animation that the last picture caught midway, then checks that the board
        // still takes a swap, which ends the loop once play is over.
        if (!driver.RunUntilSettled() || !driver.AcceptsSwap()) break;
        auto move = bot.ChooseMove(*driver.board());
        // The empty move is tested first, since the swap reads through it.
        if (!move || !driver.Swap(move->r, move->c, move->dir)) break;
        for (double t = 0; t < after; t += 1.0 / 60) engine.Tick(1.f / 60);
        // Which effects are showing, so the interesting pictures are easy to pick out.
        std::set<std::string> showing;
        for (SpriteRenderer* sr : SpriteRenderer::All()) {
            // Skips renderers that add nothing to the picture: no sprite, switched off, or fully
            // transparent.
            if (!sr->sprite || !sr->isActiveAndEnabled() || sr->color.a <= 0) continue;
            const std::string& path = sr->sprite->path;
            if (path.find("Effects/") != std::string::npos || path.find("StripeAnim/") != std::string::npos)
                showing.insert(fs::path(path).stem().string());
        }
        std::string list;
        for (const auto& name : showing) list += " [" + name + "]";
        std::printf("move %d:%s\n", m, list.c_str());
        if (!Snapshot(engine, content, 720, 1280, prefix + "-" + std::to_string(m) + ".png")) return 1;
    }
    return 0;
}

// A column, a row, a big column and the two diagonals of an X breaker, fired together over a
// board of tiles, AGE seconds later.
int Beams(const fs::path& content, const std::string& out, float age) {
    PlayerPrefs::UseMemory();
    Engine engine(Engine::Options{1, 720, 1280});
    Resources::SetContentRoot(content);
    PlayScene::EnsureControllers();
    PlayScene::RegisterTemplates();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.f;
    camera->backgroundColor = Color::Hex(0x4a2c68);
    const float cell = Board::NodeSize();
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            // Neighbours differ by one in i + j, which gives the chequered pattern; the corner (0,
            // 0) is light.
            bool dark = (i + j) % 2 == 1;
            GameObject* t =
                Templates::Instantiate(dark ? Configure::DarkTilePrefab() : Configure::LightTilePrefab());
            // Puts the middle tile (4, 4) at the origin and row 0 at the top: tile (0, 0) lies 4
            // cells left and 4 cells up.
            if (t) t->transform()->localPosition = {(float(j) - 4) * cell, (4 - float(i)) * cell, 0};
        }
    struct Shot {
        std::string path;
        float x, y, rotation;
    };
    // Offsets are whole cells from the middle tile, so beams start on tile centres. The row is the
    // column's animation turned by 90 degrees, and both diagonals share one starting tile.
    const Shot shots[] = {
        {Configure::StripeAnim("StripeAnim", 1), -3 * cell, 0, 0},
        {Configure::StripeAnim("StripeAnim", 5), 0, 3 * cell, 90},
        {Configure::StripeAnim("BigStripeAnim", 2), 2 * cell, 0, 0},
        {Configure::XBreakerAnimation1(), -1 * cell, -2 * cell, -45},
        {Configure::XBreakerAnimation2(), -1 * cell, -2 * cell, 45},
    };
    for (const Shot& s : shots) {
        if (GameObject* e = Templates::Instantiate(s.path)) {
            e->transform()->localPosition = {s.x, s.y, 0};
            e->transform()->localRotation = s.rotation;
        }
    }
    // The beams were all created before the first frame, so they have the same age here; an AGE of
    // 0 shows them unplayed.
    for (float t = 0; t < age; t += 1.f / 60) engine.Tick(1.f / 60);
    return Snapshot(engine, content, 720, 1280, out) ? 0 : 1;
}

}  // namespace

// The same loader the game draws with, so the menu icon looks like the game's art.
int Icon(const std::string& in, const std::string& out, int size) {
    SDL_RWops* rw = SDL_RWFromFile(in.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    // Covers both a file that cannot be opened and one that cannot be parsed; SDL_image shares
    // SDL's error text, so the message fits either case.
    if (!s) {
        std::fprintf(stderr, "artview: cannot rasterise %s: %s\n", in.c_str(), IMG_GetError());
        return 1;
    }
    // A drawing that is not square comes back short on one side, for example 64 x 32 when 64 is
    // asked for. The size is tested before Save, so no file is written for it and the result is 1.
    bool ok = s->w == size && s->h == size && Save(s, out);
    if (s->w != size || s->h != size) std::fprintf(stderr, "artview: %s is not square\n", in.c_str());
    SDL_FreeSurface(s);
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    fs::path content = SWEETFALL_CONTENT_DIR;
    // Has to be set before SDL starts. The dummy driver needs no display, so the tool also runs on
    // a machine without a screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "artview: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 2;
    if (args[0] == "sheet" && args.size() >= 2) {
        rc = Sheet(content, args[1], args.size() > 2 ? std::stoi(args[2]) : 96,
                   args.size() > 3 ? args[3] : "");
    } else if (args[0] == "level" && args.size() >= 3) {
        // ZOOM, X and Y count only when all three are given; otherwise the zoom is 1 and the whole
        // scene is saved. A ZOOM below 1 is raised to 1.
        int zoom = args.size() > 6 ? std::max(1, std::stoi(args[4])) : 1;
        rc = Level(content, std::stoi(args[1]), args[2], args.size() > 3 ? std::stod(args[3]) : 0.0, zoom,
                   zoom > 1 ? std::stoi(args[5]) : 0, zoom > 1 ? std::stoi(args[6]) : 0);
    } else if (args[0] == "effects" && args.size() >= 2) {
        rc = Effects(content, args[1]);
    } else if (args[0] == "showcase" && args.size() >= 2) {
        int zoom = args.size() > 4 ? std::max(1, std::stoi(args[2])) : 1;
        rc = Showcase(content, args[1], zoom, zoom > 1 ? std::stoi(args[3]) : 0,
                      zoom > 1 ? std::stoi(args[4]) : 0);
    } else if (args[0] == "play" && args.size() >= 4) {
        rc = Play(content, std::stoi(args[1]), args[2], std::stoi(args[3]),
                  args.size() > 4 ? std::stod(args[4]) : 0.4);
    } else if (args[0] == "icon" && args.size() >= 4) {
        rc = Icon(args[1], args[2], std::max(1, std::stoi(args[3])));
    } else if (args[0] == "beams" && args.size() >= 3) {
        rc = Beams(content, args[1], std::stof(args[2]));
    } else {
        rc = Usage();
    }
    // The commands have closed their fonts and surfaces by the time they return, so the libraries
    // can be shut down here, SDL_ttf before the SDL it rests on.
    TTF_Quit();
    SDL_Quit();
    return rc;
}
