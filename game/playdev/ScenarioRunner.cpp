/*
 * Plays a script of commands on one level and writes the boards and a result line. Run reads both
 * texts whole, seeds the random stream, moves the saves to memory, loads the level and parses the
 * script against its shape before it opens the play scene. A Session then executes the commands in
 * script order through a PlayDriver. Steps report trouble as an optional string, where an empty
 * one means success, and Run turns the first message into exit code 2.
 */
#include "game/playdev/ScenarioRunner.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/playdev/CellCodes.h"
#include "game/playdev/HeadlessRun.h"
#include "game/playdev/PlayDriver.h"
#include "game/playdev/ScriptCheck.h"

using namespace engine;

using namespace ScenarioScript;

namespace ScenarioRunner {

namespace {

// Bounds that keep a broken or hostile script from running for ever or eating the machine.
constexpr size_t kMaxScriptBytes = size_t(1) << 20;
constexpr size_t kMaxLevelBytes = size_t(16) << 20;
constexpr double kSettleLimit = 120;   // simulated seconds a step may take to come to rest
constexpr double kPlayableLimit = 30;  // the opening of the level (target popup and all)
constexpr int kTestLevel = 9999;

GameObject* BoosterButton(const Booster& bar, BOOSTER_TYPE kind) {
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return bar.singleBooster.get();
        case BOOSTER_TYPE::ROW_BREAKER:
            return bar.rowBooster.get();
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return bar.columnBooster.get();
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return bar.rainbowBooster.get();
        case BOOSTER_TYPE::OVEN_BREAKER:
            return bar.ovenBooster.get();
        default:
            return nullptr;
    }
}

// --- set-board: pieces and layers of one cell, made the way the board makes them ----------

void SetPiece(Node& n, ITEM_TYPE type) {
    // The links are cut both ways before Destroy, because the old object may live on until the
    // next frame and must not be reached through the node meanwhile.
    if (Item* old = n.item) {
        n.item = nullptr;
        old->node = nullptr;
        engine::Destroy(old->gameObject());
    }
    n.GenerateItem(type);
}

// Ties the layer to the node in one direction; the caller stores it in the node's own field to
// finish the link. Null when the template gives no object.
template <class Layer>
Layer* MakeLayer(Board& b, Node& n, const std::string& path, const char* name) {
    GameObject* obj = Templates::Instantiate(path, n.transform());
    if (!obj) return nullptr;
    obj->name = name;
    obj->transform()->localPosition = b.NodeLocalPosition(n.i, n.j);
    Layer* layer = obj->GetComponent<Layer>();
    if (!layer) layer = obj->AddComponent<Layer>();
    layer->node = &n;
    return layer;
}

// Works by replacement: going from 3 layers to 1 destroys the old waffle and makes a new one from
// the one-layer template, while an equal number keeps the present object.
void SetWaffle(Board& b, Node& n, int layers) {
    int now = n.waffle ? int(n.waffle->type) : 0;
    if (now == layers) return;
    if (Waffle* w = n.waffle) {
        n.waffle = nullptr;
        w->node = nullptr;
        engine::Destroy(w->gameObject());
    }
    // Zero ends here, after the old waffle is gone. The test also keeps the cast to WAFFLE_TYPE
    // below within 1 to 3.
    if (layers < 1 || layers > 3) return;
    const std::string path = layers == 1   ? Configure::Waffle1()
                             : layers == 2 ? Configure::Waffle2()
                                           : Configure::Waffle3();
    if (Waffle* w = MakeLayer<Waffle>(b, n, path, "Waffle")) {
        w->type = WAFFLE_TYPE(layers);
        n.waffle = w;
    }
}

void SetCage(Board& b, Node& n, bool caged) {
    if (caged == (n.cage != nullptr)) return;
    if (Cage* old = n.cage) {
        n.cage = nullptr;
        old->node = nullptr;
        engine::Destroy(old->gameObject());
        return;
    }
    if (Cage* cage = MakeLayer<Cage>(b, n, Configure::Cage1(), "Cage")) {
        cage->type = CAGE_TYPE::CAGE_1;
        n.cage = cage;
    }
}

// --- running -------------------------------------------------------------------------------

class Session {
public:
    Session(Engine& engine, std::ostream& out) : m_engine(engine), m_driver(engine), m_out(out) {}

    PlayDriver& driver() { return m_driver; }
    int turns() const { return m_turns; }

    std::optional<std::string> Settle() {
        // One frame first, so that a swap or tap that just started has locked the board.
        m_engine.Tick(1.f / 60.f);
        if (m_engine.RunUntil([this] { return AtRest(); }, kSettleLimit)) return std::nullopt;
        // A board routine that never ends must not fail the script when the board itself is still.
        if (m_driver.Settled()) return std::nullopt;
        return "the board did not come to rest within 120 seconds of simulated time";
    }

    // Swap and tap let the board settle and print it; booster, wait and set-board return without
    // either, so a script needs print to see their effect.
    std::optional<std::string> Execute(const Command& cmd) {
        Board* b = m_driver.board();
        if (!b) return "the play scene has no board";
        switch (cmd.op) {
            case Op::Swap:
                return Swap(*b, cmd);
            case Op::Tap:
                m_driver.Tap(cmd.r, cmd.c);
                if (auto e = Settle()) return e;
                m_out << m_driver.BoardText();
                return std::nullopt;
            case Op::Booster:
                return PressBooster(*b, cmd);
            case Op::Wait:
                // The condition stays false, so the time limit alone ends the run. The board may
                // still be moving afterwards, and a swap that follows is then refused by its own
                // check.
                if (cmd.seconds > 0) m_engine.RunUntil([] { return false; }, cmd.seconds);
                return std::nullopt;
            case Op::SetBoard:
                SetBoard(*b, cmd.cells);
                return std::nullopt;
            case Op::Print:
                m_out << m_driver.BoardText();
                return std::nullopt;
        }
        return std::nullopt;
    }

private:
    // At rest: stable and waiting for the player with no routine of the board still waiting
    // (the end-of-turn dead-board check runs before the next touch, as it does for a player),
    // or a popup owns the screen.
    bool AtRest() const {
        Board* b = m_driver.board();
        if (!b) return true;
        if (!m_driver.Settled()) return false;
        // Coroutines are not counted under a popup. A finished level is not exempt: if a coroutine
        // goes on there, this stays false until the time limit and Settle's second test decides.
        return b->state == GAME_STATE::OPENING_POPUP || b->RunningCoroutines() == 0;
    }

    static std::string Status(const Board& b) {
        return std::string("state=") + GameStateName(b.state) + " moves=" + std::to_string(b.moveLeft) +
               (b.IsStable() ? "" : ", still moving");
    }

    // The parser has checked that both cells lie on the board, but pieces come and go during play,
    // so they are looked up here, after the tests of the board as a whole.
    std::optional<std::string> Swap(Board& b, const Command& cmd) {
        const std::string what = "swap " + CellName(cmd.r, cmd.c) + " " + cmd.word;
        if (b.booster != BOOSTER_TYPE::NONE)
            return what + ": a booster is armed; tap a cell to use it or press the booster again";
        if (!m_driver.AcceptsSwap()) return what + ": the board cannot accept a swap now (" + Status(b) + ")";
        auto [dr, dc] = PlayDriver::Step(cmd.dir);
        auto movable = [&](int r, int c) {
            Node* n = b.GetNode(r, c);
            return n && n->item && n->item->Movable();
        };
        if (!movable(cmd.r, cmd.c)) return what + ": no movable piece at " + CellName(cmd.r, cmd.c);
        if (!movable(cmd.r + dr, cmd.c + dc))
            return what + ": no movable piece at " + CellName(cmd.r + dr, cmd.c + dc) + " to swap with";
        if (!m_driver.Swap(cmd.r, cmd.c, cmd.dir)) return what + ": the drag did not start a swap";
        // Counted as soon as the drag starts a swap, whether or not it leads to a match, and
        // before Settle can fail.
        ++m_turns;
        if (auto e = Settle()) return e;
        m_out << m_driver.BoardText();
        return std::nullopt;
    }

    // A press and release on the bar's button, as a finger makes them; the button answers
    // after its press animation.
    std::optional<std::string> PressBooster(Board& b, const Command& cmd) {
        const std::string what = "booster " + cmd.word;
        if (b.state != GAME_STATE::WAITING_USER_SWAP || !b.IsStable())
            return what + ": the board cannot take a booster now (" + Status(b) + ")";
        if (b.booster != BOOSTER_TYPE::NONE && b.booster != cmd.booster)
            return what + ": another booster is armed; press it again to put it back first";
        Booster* bar = Booster::instance;
        GameObject* button = bar ? BoosterButton(*bar, cmd.booster) : nullptr;
        if (!button) return what + ": the play screen has no booster bar";
        if (!button->activeInHierarchy())
            return what + ": level " + std::to_string(b.LevelName) + " does not show it (it comes at level " +
                   std::to_string(Booster::ShownFromLevel(cmd.booster)) + ")";
        // The press needs something to arm, so an empty stock gets one piece, saved and shown on
        // the bar. The saves are in memory by now, so the player's own stock stays as it was.
        if (Booster::Stock(cmd.booster) < 1) {
            Booster::SaveStock(cmd.booster, 1);
            bar->ShowStock(cmd.booster, 1);
        }
        // Remembered because the press works both ways: arming takes NONE to the booster, and
        // putting back takes it to NONE. The wait below looks for a change from this value and so
        // covers both.
        const BOOSTER_TYPE before = b.booster;
        Rect r = ui::RectTransform::Of(button)->GetScreenRect();
        Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        m_engine.input().QueuePointer({PointerEvent::Type::Press, centre});
        m_engine.Tick(1.f / 60.f);
        m_engine.input().QueuePointer({PointerEvent::Type::Release, centre});
        m_engine.Tick(1.f / 60.f);
        if (!m_engine.RunUntil([&] { return b.booster != before; }, 1.0))
            return what + ": the button did not answer the press";
        return std::nullopt;
    }

    // The codes run row by row, so with 9 columns cell 2 3 is number 2 * 9 + 3 = 21. Cells that
    // cannot store a piece are passed over but keep their place in the list.
    void SetBoard(Board& b, const std::vector<CellCode>& cells) {
        b.HideHint();
        for (int r = 0; r < b.row(); ++r)
            for (int c = 0; c < b.column(); ++c) {
                Node* n = b.GetNode(r, c);
                size_t k = size_t(r * b.column() + c);
                if (!n || !n->CanStoreItem() || k >= cells.size()) continue;
                SetPiece(*n, cells[k].item);
                SetWaffle(b, *n, cells[k].waffle);
                SetCage(b, *n, cells[k].cage);
            }
        // One frame, so the replaced objects are gone before the next touch looks for a piece.
        m_engine.Tick(1.f / 60.f);
    }

    Engine& m_engine;
    PlayDriver m_driver;
    std::ostream& m_out;
    int m_turns = 0;
};

// A short last read sets the stream's fail state yet leaves bytes in gcount, which is why both are
// tested: 20000 bytes arrive as 16384 and then 3616. A text of exactly the limit is accepted. A
// read error also ends the loop with what came so far, so ReadLevelFile asks bad() afterwards.
std::optional<std::string> ReadAll(std::istream& in, size_t limit) {
    std::string text;
    char buffer[16384];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > limit) return std::nullopt;
    }
    return text;
}

// The reason the loader logged, without its own prefix.
std::string Reason(const std::string& logged) {
    if (logged.empty()) return "refused";
    const std::string prefix = "Can not load level data";
    // From "Can not load level data (x): no rows" this keeps "no rows": the 3 skips the bracket,
    // the colon and the blank. A line of another form is returned whole.
    size_t colon = logged.find("): ");
    if (logged.compare(0, prefix.size(), prefix) == 0 && colon != std::string::npos)
        return logged.substr(colon + 3);
    return logged;
}

}  // namespace

std::optional<std::string> ReadLevelFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (path.empty()) {
        error = "no level file given";
        return std::nullopt;
    }
    // Tested before opening, since on some platforms a folder opens as a stream and fails later,
    // at the first read. The error_code form does not throw; a missing path gives false and is
    // reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": cannot read: it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    auto text = ReadAll(in, kMaxLevelBytes);
    if (!text) {
        error = path + ": larger than 16 MiB; not a level document";
        return std::nullopt;
    }
    if (in.bad()) {
        error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

// "0012.json" plays as 12, while "0.json", "12345.json" and "level12.json" play as 9999. At most
// four digits reach from_chars, so the value fits int.
int LevelNumberFor(const std::string& levelFile) {
    std::string stem = std::filesystem::path(levelFile).stem().string();
    if (!AllDigits(stem) || stem.size() > 4) return kTestLevel;
    int n = 0;
    std::from_chars(stem.data(), stem.data() + stem.size(), n);
    return n >= 1 ? n : kTestLevel;
}

int Run(Engine& engine, const std::string& levelFile, uint64_t seed, std::istream& script, std::ostream& out,
        std::ostream& err, const std::string& scriptName) {
    auto fail = [&](const Failure& f) {
        if (f.line > 0)
            err << scriptName << ":" << f.line << ": " << f.message << "\n";
        else
            err << f.message << "\n";
        return 2;
    };

    std::string error;
    auto document = ReadLevelFile(levelFile, error);
    if (!document) return fail({0, error});
    auto text = ReadAll(script, kMaxScriptBytes);
    if (!text) return fail({0, scriptName + ": longer than 1 MiB; not a scenario script"});

    // Same seed, same game; and saves in memory, so the player's progress plays no part.
    Random::InitState(seed);
    PlayerPrefs::UseMemory();
    PlayScene::Register();
    PlayScene::EnsureControllers();

    LevelLoader* loader = LevelLoader::instance;
    if (!loader) return fail({0, "no level loader"});
    const int level = LevelNumberFor(levelFile);
    loader->level = level;
    std::string logged;
    // LoadLevelText answers with a bool, so the reason is taken from the log: the first error line
    // during the load is kept. The listener refers to locals of Run and is removed right after the
    // load, before the early return.
    int listener = Debug::AddListener([&](Debug::Level lv, std::string_view line) {
        if (lv == Debug::Level::Error && logged.empty()) logged = std::string(line);
    });
    bool loaded = loader->LoadLevelText(*document);
    Debug::RemoveListener(listener);
    if (!loaded) return fail({0, levelFile + ": not a usable level: " + Reason(logged)});

    // What the parser needs to know of the level: its size and which cells take pieces. A cell
    // past the end of the tile data takes none.
    Shape shape;
    shape.rows = loader->row;
    shape.columns = loader->column;
    shape.stores.resize(size_t(shape.rows * shape.columns));
    for (size_t k = 0; k < shape.stores.size(); ++k) {
        TILE_TYPE t = k < loader->tileLayerData.size() ? loader->tileLayerData[k] : TILE_TYPE::NONE;
        shape.stores[k] = t == TILE_TYPE::LIGHT_TILE || t == TILE_TYPE::DARD_TILE;
    }
    // The whole script is parsed before the scene loads, so a mistake on its last line still stops
    // the run with no board printed.
    std::vector<Command> commands;
    if (auto fault = ParseScript(*text, shape, commands)) return fail(*fault);

    engine.LoadScene(PlayScene::kName);
    Session session(engine, out);
    if (!session.driver().WaitUntilPlayable(kPlayableLimit) || session.Settle())
        return fail({0, levelFile + ": the board did not become playable"});
    // The first command that fails ends the run under its own script line. Boards printed by
    // earlier commands stay in the output, and the result line is left out.
    for (const Command& cmd : commands)
        if (auto fault = session.Execute(cmd)) return fail({cmd.line, *fault});
    out << HeadlessRun::ResultLine(session.driver(), level, seed, session.turns()) << "\n";
    return 0;
}

}  // namespace ScenarioRunner
