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

using namespace engine;

namespace ScenarioRunner {

namespace {

// Bounds that keep a broken or hostile script from running for ever or eating the machine.
constexpr size_t kMaxScriptBytes = size_t(1) << 20;
constexpr size_t kMaxLevelBytes = size_t(16) << 20;
constexpr size_t kMaxCommands = 10000;
constexpr double kMaxWait = 3600;      // one wait, and all the waits of a script together
constexpr double kSettleLimit = 120;   // simulated seconds a step may take to come to rest
constexpr double kPlayableLimit = 30;  // the opening of the level (target popup and all)
constexpr int kTestLevel = 9999;

enum class Op { Swap, Tap, Booster, Wait, SetBoard, Print };

struct Command {
    Op op = Op::Print;
    int line = 0;
    int r = 0, c = 0;
    SWAP_DIRECTION dir = SWAP_DIRECTION::NONE;
    std::string word;  // the direction or booster name as written, for messages
    BOOSTER_TYPE booster = BOOSTER_TYPE::NONE;
    double seconds = 0;
    std::vector<CellCode> cells;  // set-board, row after row
};

struct Failure {
    int line = 0;  // 0: not about a line of the script
    std::string message;
};

// What the script checks against before anything runs: the grid and the cells that hold pieces.
struct Shape {
    int rows = 0, columns = 0;
    std::vector<bool> stores;
    bool Inside(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < columns; }
    bool Stores(int r, int c) const { return Inside(r, c) && stores[size_t(r * columns + c)]; }
};

// A word of the script quoted for a message: printable, and short.
std::string Quote(std::string_view s) {
    std::string out = "'";
    size_t n = 0;
    for (unsigned char ch : s) {
        if (++n > 32) {
            out += "...";
            break;
        }
        out += ch >= 0x20 && ch < 0x7f ? char(ch) : '?';
    }
    return out + "'";
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The words of a line up to a word that starts with '#'.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool AllDigits(std::string_view w) {
    if (w.empty()) return false;
    for (char ch : w)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Plain decimals only ("2", "0.5"): no sign, exponent, infinity or not-a-number.
std::optional<double> ParseSeconds(std::string_view w) {
    size_t dot = w.find('.');
    std::string_view whole = w.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view("0") : w.substr(dot + 1);
    if (!(AllDigits(whole) || (whole.empty() && !fraction.empty())) || !AllDigits(fraction))
        return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<BOOSTER_TYPE> ParseBooster(std::string_view w) {
    if (w == "single") return BOOSTER_TYPE::SINGLE_BREAKER;
    if (w == "row") return BOOSTER_TYPE::ROW_BREAKER;
    if (w == "column") return BOOSTER_TYPE::COLUMN_BREAKER;
    if (w == "rainbow") return BOOSTER_TYPE::RAINBOW_BREAKER;
    if (w == "oven") return BOOSTER_TYPE::OVEN_BREAKER;
    return std::nullopt;
}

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

std::string Count(int n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string CellName(int r, int c) {
    return std::to_string(r) + " " + std::to_string(c);
}

// Reads the whole script, checks every line against the board's shape and returns the
// commands, or the first fault.
class Parser {
public:
    explicit Parser(const Shape& shape) : m_shape(shape) {}

    std::optional<Failure> Parse(std::string_view text, std::vector<Command>& out) {
        int line = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            ++line;
            auto fault = Line(line, Words(text.substr(pos, end - pos)), out);
            if (fault) return Failure{line, *fault};
            pos = end + 1;
        }
        if (m_block) return Failure{m_block->line, "set-board without end"};
        return std::nullopt;
    }

private:
    std::optional<std::string> Line(int line, const std::vector<std::string_view>& w,
                                    std::vector<Command>& out) {
        if (w.empty()) return std::nullopt;
        if (m_block) return BoardRow(w, out);

        const std::string_view name = w[0];
        const size_t args = w.size() - 1;
        Command cmd;
        cmd.line = line;
        auto arity = [&](size_t n, const char* usage) -> std::optional<std::string> {
            if (args == n) return std::nullopt;
            return std::string(usage);
        };
        if (name == "swap") {
            if (auto e = arity(3, "swap wants a row, a column and a direction: swap R C up|down|left|right"))
                return e;
            if (auto e = Cell(w[1], w[2], cmd)) return e;
            auto dir = PlayDriver::ParseDirection(std::string(w[3]));
            if (!dir) return Quote(w[3]) + " is not a direction (up, down, left, right)";
            auto [dr, dc] = PlayDriver::Step(*dir);
            if (!m_shape.Inside(cmd.r + dr, cmd.c + dc))
                return "swap " + CellName(cmd.r, cmd.c) + " " + std::string(w[3]) + " leaves the board";
            cmd.op = Op::Swap;
            cmd.dir = *dir;
            cmd.word = std::string(w[3]);
        } else if (name == "tap") {
            if (auto e = arity(2, "tap wants a row and a column: tap R C")) return e;
            if (auto e = Cell(w[1], w[2], cmd)) return e;
            cmd.op = Op::Tap;
        } else if (name == "booster") {
            if (auto e = arity(1, "booster wants a name: single, row, column, rainbow or oven")) return e;
            auto kind = ParseBooster(w[1]);
            if (!kind) return Quote(w[1]) + " is not a booster (single, row, column, rainbow, oven)";
            cmd.op = Op::Booster;
            cmd.booster = *kind;
            cmd.word = std::string(w[1]);
        } else if (name == "wait") {
            if (auto e = arity(1, "wait wants a number of seconds: wait 1.5")) return e;
            auto s = ParseSeconds(w[1]);
            if (!s) return Quote(w[1]) + " is not a number of seconds";
            if (*s > kMaxWait) return "wait " + Quote(w[1]) + " is longer than 3600 seconds";
            m_waited += *s;
            if (m_waited > kMaxWait) return "the waits of the script add up to more than 3600 seconds";
            cmd.op = Op::Wait;
            cmd.seconds = *s;
        } else if (name == "set-board") {
            if (auto e = arity(0, "set-board stands alone; the rows follow on the next lines")) return e;
            if (m_firstMove)
                return "set-board must come before the first swap, tap or booster (line " +
                       std::to_string(m_firstMove) + ")";
            cmd.op = Op::SetBoard;
            m_block = cmd;
            m_blockRows = 0;
            return std::nullopt;
        } else if (name == "print") {
            if (auto e = arity(0, "print takes nothing")) return e;
            cmd.op = Op::Print;
        } else if (name == "end") {
            return "end without set-board";
        } else {
            return "unknown command " + Quote(name) + " (swap, tap, booster, wait, set-board, print)";
        }
        if ((cmd.op == Op::Swap || cmd.op == Op::Tap || cmd.op == Op::Booster) && !m_firstMove)
            m_firstMove = line;
        return Push(std::move(cmd), out);
    }

    std::optional<std::string> BoardRow(const std::vector<std::string_view>& w, std::vector<Command>& out) {
        Command& block = *m_block;
        if (w.size() == 1 && w[0] == "end") {
            if (m_blockRows != m_shape.rows)
                return "set-board has " + Count(m_blockRows, "row") + "; the board has " +
                       std::to_string(m_shape.rows);
            Command done = std::move(block);
            m_block.reset();
            return Push(std::move(done), out);
        }
        if (m_blockRows == m_shape.rows)
            return "set-board has all " + std::to_string(m_shape.rows) + " rows of the board; end expected";
        if (int(w.size()) != m_shape.columns)
            return "a row of " + Count(int(w.size()), "cell") + "; the board has " +
                   Count(m_shape.columns, "column");
        const int r = m_blockRows;
        for (int c = 0; c < m_shape.columns; ++c) {
            std::string_view word = w[size_t(c)];
            auto code = CellCodes::Parse(word);
            if (!code) return Quote(word) + " (cell " + CellName(r, c) + ") is not a cell code";
            if (code->item == ITEM_TYPE::COOKIE_RAMDOM)
                return "'?' (cell " + CellName(r, c) + ") is for level data: write the piece";
            if (!m_shape.Stores(r, c) && word != ".")
                return "cell " + CellName(r, c) + " holds no pieces in this level: write '.'";
            block.cells.push_back(*code);
        }
        ++m_blockRows;
        return std::nullopt;
    }

    std::optional<std::string> Cell(std::string_view row, std::string_view column, Command& cmd) const {
        if (!AllDigits(row)) return "row " + Quote(row) + " is not a number";
        if (!AllDigits(column)) return "column " + Quote(column) + " is not a number";
        std::string where = "cell " + std::string(row) + " " + std::string(column);
        if (row.size() > 6 || column.size() > 6) return where.substr(0, 48) + " is outside the board";
        std::from_chars(row.data(), row.data() + row.size(), cmd.r);
        std::from_chars(column.data(), column.data() + column.size(), cmd.c);
        if (!m_shape.Inside(cmd.r, cmd.c))
            return where + " is outside the board (rows 0-" + std::to_string(m_shape.rows - 1) +
                   ", columns 0-" + std::to_string(m_shape.columns - 1) + ")";
        return std::nullopt;
    }

    std::optional<std::string> Push(Command cmd, std::vector<Command>& out) {
        if (out.size() >= kMaxCommands) return "more than " + std::to_string(kMaxCommands) + " commands";
        out.push_back(std::move(cmd));
        return std::nullopt;
    }

    const Shape& m_shape;
    std::optional<Command> m_block;  // the set-board being read
    int m_blockRows = 0;
    int m_firstMove = 0;  // line of the first swap, tap or booster
    double m_waited = 0;
};

// --- set-board: pieces and layers of one cell, made the way the board makes them ----------

void SetPiece(Node& n, ITEM_TYPE type) {
    if (Item* old = n.item) {
        n.item = nullptr;
        old->node = nullptr;
        engine::Destroy(old->gameObject());
    }
    n.GenerateItem(type);
}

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

void SetWaffle(Board& b, Node& n, int layers) {
    int now = n.waffle ? int(n.waffle->type) : 0;
    if (now == layers) return;
    if (Waffle* w = n.waffle) {
        n.waffle = nullptr;
        w->node = nullptr;
        engine::Destroy(w->gameObject());
    }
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
        return b->state == GAME_STATE::OPENING_POPUP || b->RunningCoroutines() == 0;
    }

    static std::string Status(const Board& b) {
        return std::string("state=") + GameStateName(b.state) + " moves=" + std::to_string(b.moveLeft) +
               (b.IsStable() ? "" : ", still moving");
    }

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
        if (Booster::Stock(cmd.booster) < 1) {
            Booster::SaveStock(cmd.booster, 1);
            bar->ShowStock(cmd.booster, 1);
        }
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
    size_t colon = logged.find("): ");
    if (logged.compare(0, prefix.size(), prefix) == 0 && colon != std::string::npos)
        return logged.substr(colon + 3);
    return logged;
}

}  // namespace

std::optional<std::string> CheckScript(std::string_view text, int rows, int columns,
                                       const std::vector<bool>& stores) {
    Shape shape;
    shape.rows = rows;
    shape.columns = columns;
    shape.stores = stores;
    shape.stores.resize(size_t(std::max(0, rows)) * size_t(std::max(0, columns)));
    std::vector<Command> commands;
    auto fault = Parser(shape).Parse(text, commands);
    if (!fault) return std::nullopt;
    return std::to_string(fault->line) + ": " + fault->message;
}

std::optional<std::string> ReadLevelFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (path.empty()) {
        error = "no level file given";
        return std::nullopt;
    }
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
    int listener = Debug::AddListener([&](Debug::Level lv, std::string_view line) {
        if (lv == Debug::Level::Error && logged.empty()) logged = std::string(line);
    });
    bool loaded = loader->LoadLevelText(*document);
    Debug::RemoveListener(listener);
    if (!loaded) return fail({0, levelFile + ": not a usable level: " + Reason(logged)});

    Shape shape;
    shape.rows = loader->row;
    shape.columns = loader->column;
    shape.stores.resize(size_t(shape.rows * shape.columns));
    for (size_t k = 0; k < shape.stores.size(); ++k) {
        TILE_TYPE t = k < loader->tileLayerData.size() ? loader->tileLayerData[k] : TILE_TYPE::NONE;
        shape.stores[k] = t == TILE_TYPE::LIGHT_TILE || t == TILE_TYPE::DARD_TILE;
    }
    std::vector<Command> commands;
    if (auto fault = Parser(shape).Parse(*text, commands)) return fail(*fault);

    engine.LoadScene(PlayScene::kName);
    Session session(engine, out);
    if (!session.driver().WaitUntilPlayable(kPlayableLimit) || session.Settle())
        return fail({0, levelFile + ": the board did not become playable"});
    for (const Command& cmd : commands)
        if (auto fault = session.Execute(cmd)) return fail({cmd.line, *fault});
    out << HeadlessRun::ResultLine(session.driver(), level, seed, session.turns()) << "\n";
    return 0;
}

}  // namespace ScenarioRunner
