// Scenario scripts: the runner plays a level file through the real play scene and prints what
// the play scene shows; broken scripts and level files end in a message naming the fault.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/playdev/PlayDriver.h"
#include "game/playdev/ScenarioRunner.h"
#include "game/playdev/TiledWriter.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;
using testing_support::Harness;

namespace {

// The status starts at -1, which is neither of the two exit codes the tests expect (0 for a
// finished run, 2 for a refused one), so an Outcome that was not filled in fails the status
// checks.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, not an error; the expected-output test checks for that before it looks at the last line.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline at the end adds no empty line: "a\nb\n" gives two lines and "" gives none. The tests
// that demand exactly one message line count on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The boards of a run's output: each a status line and the rows after it.
std::vector<std::string> Boards(const std::string& out) {
    std::vector<std::string> boards;
    for (const std::string& line : Lines(out)) {
        // rfind with position 0 looks at the start of the line alone, so this is a prefix test. A
        // status line opens a new board, and the result line ends the search.
        if (line.rfind("moves=", 0) == 0)
            boards.emplace_back();
        else if (line.rfind("result:", 0) == 0)
            break;
        // Lines before the first status line belong to no board and are dropped. The newline that
        // Lines took off is put back, so a board can be compared with a literal such as kBoardOk.
        if (!boards.empty()) boards.back() += line + "\n";
    }
    return boards;
}

// A small board: rock candy on top keeps refills out; (2, 4) has no tile; swapping 1 1 down
// lines up three blues in row 1 and three greens in row 2, and swapping 3 2 down three
// oranges in row 4 stays possible after it (a board without moves would be reshuffled).
LevelDraft SmallLevel(int moves = 10) {
    LevelDraft d;
    // "x" is the level-data code for a cell without a tile; the printed board and set-board write
    // the same cell as ".". A change here needs the same change in kBoardOk.
    d.rows = {"K6 K6 K6 K6 K6", "B G B O P", "G B G P x", "O P O G B", "P O R O G"};
    d.moves = moves;
    // The status line shows this target as 100000. The plays on this board expect scores of 120 at
    // most, far below it, so the target stays unmet while the scripts run.
    d.targets[0] = "1,100000";
    return d;
}

// Gives each test a folder of its own for level files, and the helpers that write a level, run a
// script on it and hand back status and output.
class ScenarioTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's files.
        dir = fs::temp_directory_path() / ("sweetfall-scenario-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name of a parameterised test holds a slash, as in
        // NameTheLineAndExitWithTwo/UnknownCommand, so several nested folders may have to be made
        // at once.
        fs::create_directories(dir);
        engine::Audio::Reset();
    }
    void TearDown() override {
        // PlayDirectly points the content root into this test's folder and can return early while
        // it is still there. The root goes back to the shipped content before the folder is
        // removed.
        engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
        // With an error code remove_all does not throw, so a file that cannot be deleted does not
        // fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps zero bytes and line endings as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string WriteLevel(const LevelDraft& draft, const std::string& name = "level.json") {
        std::string error;
        std::string doc = TiledWriter::Write(draft, &error);
        // A draft the writer rejects fails the test here, with its reason, and not later as a
        // puzzling message from the runner. EXPECT lets the helper go on and return a path.
        EXPECT_TRUE(error.empty()) << error;
        return Write(name, doc);
    }

    // One run in an engine of its own, as the program makes one.
    static Outcome Run(const std::string& level, const std::string& script, uint64_t seed = 1) {
        // The engine ends with this function, so a caller gets text alone. A test that wants to
        // look at the board's objects after the run makes its own Harness and calls RunIn.
        Harness h;
        return RunIn(h, level, script, seed);
    }
    static Outcome RunIn(Harness& h, const std::string& level, const std::string& script, uint64_t seed = 1) {
        std::istringstream in(script);
        std::ostringstream out, err;
        Outcome o;
        // "test.txt" is the script name put before each script fault, which is why the tests look
        // for "test.txt:<line>: ". Faults in a level file start with the level's path instead.
        o.status = ScenarioRunner::Run(h.engine(), level, seed, in, out, err, "test.txt");
        o.out = out.str();
        o.err = err.str();
        return o;
    }
};

// --- scripts ---------------------------------------------------------------------------------

struct ScriptFault {
    const char* name;
    std::string script;
    int line;
    const char* message;  // a part of the message
};
// GoogleTest finds this overload by the parameter's type and shows the name in its output in place
// of the raw bytes of the struct.
void PrintTo(const ScriptFault& f, std::ostream* os) {
    *os << f.name;
}

// SmallLevel as a script writes it and as print shows it. The fault table below is built from this
// string, so it must stay defined before it. Its last newline lets "end" follow on a line of its
// own.
const std::string kBoardOk = "K6 K6 K6 K6 K6\nB G B O P\nG B G P .\nO P O G B\nP O R O G\n";

const ScriptFault kScriptFaults[] = {
    {"UnknownCommand", "print\nswp 1 1 down\n", 2, "unknown command 'swp'"},
    {"RowOutside", "# a comment\n\n   \nswap 5 0 up\n", 4, "cell 5 0 is outside the board"},
    {"ColumnOutside", "tap 0 5\n", 1, "cell 0 5 is outside the board"},
    {"HugeNumber", "tap 99999999999999999999 0\n", 1, "outside the board"},
    {"NegativeRow", "swap -1 0 up\n", 1, "row '-1' is not a number"},
    {"ColumnNotANumber", "swap 1 x down\n", 1, "column 'x' is not a number"},
    {"BadDirection", "swap 1 1 sideways\n", 1, "'sideways' is not a direction"},
    {"SwapOffTheBoard", "swap 0 0 up\n", 1, "leaves the board"},
    {"SwapMissingDirection", "swap 1 1\n", 1, "swap wants a row, a column and a direction"},
    {"SwapExtraWord", "swap 1 1 down now\n", 1, "swap wants"},
    {"TapMissingColumn", "tap 1\n", 1, "tap wants a row and a column"},
    {"UnknownBooster", "booster hammer\n", 1, "'hammer' is not a booster"},
    {"WaitTooLong", "wait 3601\n", 1, "longer than 3600 seconds"},
    {"WaitNegative", "wait -1\n", 1, "'-1' is not a number of seconds"},
    {"WaitNotANumber", "wait nan\n", 1, "is not a number of seconds"},
    {"WaitExponent", "wait 1e3\n", 1, "is not a number of seconds"},
    {"WaitsAddUp", "wait 2000\nwait 1600.5\n", 2, "add up to more than 3600"},
    {"PrintTakesNothing", "print all\n", 1, "print takes nothing"},
    {"EndAlone", "end\n", 1, "end without set-board"},
    {"Garbage",
     "\x01"
     "a\xff\n",
     1, "unknown command '?a?'"},
    {"SetBoardWithoutEnd", "print\nset-board\n" + kBoardOk, 2, "set-board without end"},
    {"SetBoardShortRow", "set-board\nK6 K6 K6 K6 K6\nB G B O\n", 3,
     "a row of 4 cells; the board has 5 columns"},
    {"SetBoardUnknownCode", "set-board\nK6 K6 K6 K6 K6\nB G Q O P\n", 3, "'Q' (cell 1 2) is not a cell code"},
    {"SetBoardRandomCookie", "set-board\nK6 K6 K6 K6 K6\nB G ? O P\n", 3, "'?' (cell 1 2) is for level data"},
    {"SetBoardPieceWithoutTile", "set-board\nK6 K6 K6 K6 K6\nB G B O P\nG B G P B\n", 4,
     "cell 2 4 holds no pieces in this level"},
    {"SetBoardLayerWithoutTile", "set-board\nK6 K6 K6 K6 K6\nB G B O P\nG B G P .~1\n", 4,
     "cell 2 4 holds no pieces"},
    {"SetBoardTooFewRows", "set-board\nK6 K6 K6 K6 K6\nB G B O P\nend\n", 4,
     "set-board has 2 rows; the board has 5"},
    {"SetBoardTooManyRows", "set-board\n" + kBoardOk + "O P O G B\nend\n", 7, "end expected"},
    {"SetBoardAfterAMove", "wait 1\ntap 1 1\nset-board\n" + kBoardOk + "end\n", 3,
     "set-board must come before the first swap, tap or booster (line 2)"},
    {"SwapWithoutMoves", "swap 1 1 down\nswap 3 0 right\n", 2,
     "the board cannot accept a swap now (state=OPENING_POPUP"},
    {"SwapIntoAHole", "swap 1 4 down\n", 1, "no movable piece at 2 4 to swap with"},
    {"SwapRockCandy", "swap 1 0 up\n", 1, "no movable piece at 0 0 to swap with"},
    {"SwapWithAnArmedBooster", "booster single\nswap 1 1 down\n", 2, "a booster is armed"},
    {"SwapACagedPiece",
     "set-board\nK6 K6 K6 K6 K6\nB G# B O P\nG B G P .\nO P O G B\nP O R O G\nend\nswap 1 1 down\n", 8,
     "no movable piece at 1 1"},
};

class ScriptFaults : public ScenarioTest, public ::testing::WithParamInterface<ScriptFault> {};

TEST_P(ScriptFaults, NameTheLineAndExitWithTwo) {
    const ScriptFault& f = GetParam();
    // One move is what SwapWithoutMoves needs: its first swap spends it, and the second then meets
    // a board that has left play for a popup.
    Outcome o = Run(WriteLevel(SmallLevel(1)), f.script);
    EXPECT_EQ(o.status, 2) << o.out;
    auto lines = Lines(o.err);
    ASSERT_EQ(lines.size(), 1u) << o.err;
    EXPECT_EQ(lines[0].rfind("test.txt:" + std::to_string(f.line) + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(f.message), std::string::npos) << lines[0];
    // Boards may have been printed before a fault that shows up during play, as in
    // SwapWithoutMoves, so the output need not be empty. It must just not end like a finished run.
    EXPECT_EQ(o.out.find("result:"), std::string::npos) << "no result after a fault";
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptFaults, ::testing::ValuesIn(kScriptFaults),
                         [](const ::testing::TestParamInfo<ScriptFault>& p) {
                             // Without this function the tests would be numbered 0, 1, 2 and so
                             // on, and adding a row in the middle of the table would rename those
                             // after it.
                             return std::string(p.param.name);
                         });

TEST_F(ScenarioTest, FaultsFoundBeforeThePlayPrintNothing) {
    // A typo at the end must not cost a whole run first.
    Outcome o = Run(WriteLevel(SmallLevel()), "print\nswap 1 1 down\nprint\nswp\n");
    EXPECT_EQ(o.status, 2);
    // The first line is a valid print, so the empty output shows that the whole script is parsed
    // before its first command runs.
    EXPECT_EQ(o.out, "");
}

TEST_F(ScenarioTest, AScriptOverOneMebibyteIsRefusedUnread) {
    // 1 << 21 is 2,097,152 bytes, twice the limit of 1,048,576. Blank lines are valid in a script,
    // so the size is the one thing that can be refused here. The message carries no line number.
    Outcome o = Run(WriteLevel(SmallLevel()), std::string(size_t(1) << 21, '\n'));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "test.txt: longer than 1 MiB; not a scenario script\n");
}

TEST_F(ScenarioTest, StepsPrintTheirBoardsAndTheRunEndsWithTheResultLine) {
    Outcome o = Run(WriteLevel(SmallLevel()),
                    "print   # before\n"
                    "wait 2.5\n"
                    "swap 1 1 down\r\n"  // a line ending from another system
                    "tap 3 3\n"
                    "booster row\n"
                    "booster row         # pressed again: put back\n"
                    "swap 3 3 right      # no match: the pieces go back, no move is spent\n",
                    7);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    auto boards = Boards(o.out);
    // The wait and the two booster presses print no board of their own, so seven commands give
    // four boards.
    ASSERT_EQ(boards.size(), 4u) << o.out;  // print, swap, tap, swap
    EXPECT_EQ(boards[0], "moves=10 score=0 state=WAITING_USER_SWAP targets=100000,0,0,0\n" + kBoardOk);
    // The swap lines up three blues and three greens. Six pieces make 120 points, which agrees
    // with the 20 points for one hammered piece in the booster test.
    EXPECT_EQ(Lines(boards[1])[0], "moves=9 score=120 state=WAITING_USER_SWAP targets=100000,0,0,0");
    EXPECT_EQ(boards[2], boards[1]) << "a tap without a booster changes nothing";
    EXPECT_EQ(boards[3], boards[1]) << "a swap back";
    auto lines = Lines(o.out);
    // Two turns stand beside one spent move (10 to 9), so a turn can be counted without costing a
    // move. The comparison stops at "board=" and leaves the hash and what follows open.
    EXPECT_EQ(
        lines.back().rfind(
            "result: level=9999 seed=7 turns=2 score=120 moves_left=9 state=WAITING_USER_SWAP board=", 0),
        0u)
        << lines.back();
}

TEST_F(ScenarioTest, TheLevelNumberComesFromTheFileNameWhenItIsOne) {
    struct Case {
        const char* path;
        int level;
    } cases[] = {{"content/Levels/12.json", 12},
                 {"/tmp/3000.json", 3000},
                 {"12", 12},
                 {"scenarios/rainbow.json", 9999},
                 {"0.json", 9999},
                 {"12345.json", 9999},
                 {"-3.json", 9999},
                 {"", 9999},
                 {"1e3.json", 9999}};
    // The table fixes the rule by its edges: 3000 is taken, while 0, the five digits of 12345, a
    // sign, an exponent, a word and an empty path fall back to 9999.
    for (const Case& c : cases) EXPECT_EQ(ScenarioRunner::LevelNumberFor(c.path), c.level) << c.path;
    std::string path = WriteLevel(SmallLevel(), "12.json");
    // An empty script is a valid one and still ends in a result line, which is enough to see the
    // number that the whole run used.
    EXPECT_NE(Run(path, "").out.find("result: level=12 "), std::string::npos);
}

// --- boosters ------------------------------------------------------------------------------

int Pieces(const std::string& board) {
    int n = 0;
    auto lines = Lines(board);
    for (size_t k = 1; k < lines.size(); ++k) {
        std::istringstream in(lines[k]);
        for (std::string cell; in >> cell;) n += cell != ".";
    }
    return n;
}

TEST_F(ScenarioTest, BoostersArePressedOnTheBarAndUsedByATapWithoutSpendingAMove) {
    Outcome o = Run(WriteLevel(SmallLevel()),
                    "print\n"
                    "booster single   # no stock: one is given first\n"
                    "tap 3 3\n"
                    "booster oven\n"
                    "tap 1 0\n"
                    "tap 1 4\n");
    ASSERT_EQ(o.status, 0) << o.err;
    auto boards = Boards(o.out);
    ASSERT_EQ(boards.size(), 4u) << o.out;
    // The count falls by exactly one because the rock candy in the top row keeps refills out; a
    // refilled board would show no difference.
    EXPECT_EQ(Pieces(boards[1]), Pieces(boards[0]) - 1) << "the hammer takes one piece\n" << boards[1];
    EXPECT_EQ(Lines(boards[1])[0], "moves=10 score=20 state=WAITING_USER_SWAP targets=100000,0,0,0");
    EXPECT_EQ(boards[2], boards[1]) << "the oven's first tap only picks a piece";
    // Index 0 is the status line and index 1 is board row 0, so index 2 is board row 1, where both
    // oven taps land.
    std::string before = Lines(boards[2])[2], after = Lines(boards[3])[2];
    // Keeps the text between the first and last character and swaps the ends: "B G B O P" would
    // become "P G B O B". This needs one-letter codes in both end cells.
    EXPECT_EQ(after, "P" + before.substr(1, before.size() - 2) + "B") << "the oven swaps the two pieces";
    EXPECT_EQ(Lines(boards[3])[0].rfind("moves=10 ", 0), 0u);
}

TEST_F(ScenarioTest, BoosterFaultsNameTheLine) {
    struct Case {
        const char* file;
        int moves;
        const char* script;
        const char* message;
    } cases[] = {
        {"6.json", 10, "print\nbooster single\n",
         "test.txt:2: booster single: level 6 does not show it (it comes at level 7)"},
        {"level.json", 10, "booster column\nbooster column\nbooster single\nbooster row\n",
         "test.txt:4: booster row: another booster is armed"},
        {"level.json", 1, "swap 1 1 down\nbooster oven\n",
         "test.txt:2: booster oven: the board cannot take a booster now (state=OPENING_POPUP"},
    };
    for (const Case& c : cases) {
        Outcome o = Run(WriteLevel(SmallLevel(c.moves), c.file), c.script);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    }
}

// --- level files -----------------------------------------------------------------------------

TEST_F(ScenarioTest, BrokenLevelFilesAreRefusedWithTheReason) {
    std::string valid = TiledWriter::Write(SmallLevel());
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    std::string noTiles = valid;
    // 8 is the length of "layers" with its two quotes. Renaming the key leaves the document valid
    // JSON, so the refusal comes from the absent layers and not from a syntax error.
    noTiles.replace(noTiles.find("\"layers\""), 8, "\"nolayer\"");
    // The binary case gives its length of 8 because its first byte is zero, and a string made from
    // the bare literal would be empty.
    std::vector<Case> cases = {
        {"missing", (dir / "missing.json").string(), "cannot read: No such file or directory"},
        {"folder", dir.string(), "cannot read: it is a folder"},
        {"empty", Write("empty.json", ""), "not a usable level: "},
        {"object", Write("object.json", "{}"), "not a usable level: "},
        {"array", Write("array.json", "[1, 2, 3]"), "not a usable level: "},
        {"truncated", Write("truncated.json", valid.substr(0, valid.size() / 2)), "not a usable level: "},
        {"no layers", Write("nolayers.json", noTiles), "not a usable level: "},
        {"binary", Write("binary.json", std::string("\0\x01\x89PNG\r\n", 8)), "not a usable level: "},
        {"no name", "", "no level file given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = Run(c.path, "print\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        auto lines = Lines(o.err);
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_EQ(lines[0].rfind(c.path, 0), 0u) << "names the file: " << lines[0];
        size_t at = lines[0].find(c.message);
        ASSERT_NE(at, std::string::npos) << lines[0];
        // A message that ends in a space is just the start of the expected text. The line must
        // then be longer, so that a reason follows "not a usable level: ". For the empty path the
        // prefix test above passes with any line.
        if (std::string(c.message).back() == ' ') {
            EXPECT_GT(lines[0].size(), at + std::strlen(c.message)) << "says why: " << lines[0];
        }
    }
}

// --- set-board -------------------------------------------------------------------------------

TEST_F(ScenarioTest, SetBoardReplacesPiecesAndMakesOrRemovesCagesAndWaffles) {
    // The two layouts differ so that layers are made, kept and removed. The cage at (1, 0) goes,
    // the one at (2, 2) stays, and (3, 0) and (3, 2) get new ones. The waffles at (1, 1) and (3,
    // 4) go, (2, 2) changes from 3 to 1, and (1, 2) and (3, 0) are new. That leaves three of each.
    LevelDraft d = SmallLevel();
    d.rows = {"K6 K6 K6 K6 K6", "B# G~2 B O P", "G B G#~3 P x", "O P O G B~1", "P O R O G"};
    const std::string rows =
        "K6 K6 K6 K6 K6\n"
        "Rc G Bb~3 * M\n"
        "C2 L3 g4#~1 Yx .\n"
        ".#~2 K1 O# G Px\n"
        "P O R O G\n";
    // Held here so that the board is still alive for the checks after the run; Run would have
    // ended the engine with it.
    Harness h;
    Outcome o = RunIn(h, WriteLevel(d), "set-board\n" + rows + "end\nprint\n");
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(Boards(o.out).size(), 1u);
    EXPECT_EQ(Boards(o.out)[0], "moves=10 score=0 state=WAITING_USER_SWAP targets=100000,0,0,0\n" + rows);

    // The cells hold exactly the layer objects their codes name, with the right kinds.
    Board* b = Board::Instance;
    ASSERT_NE(b, nullptr);
    int cages = 0, waffles = 0, items = 0;
    // Counts the child objects by name and not the nodes' pointers, so a replaced piece or removed
    // layer whose object stayed in the scene makes a count too high.
    for (Node* n : b->nodes) {
        for (engine::Transform* child : n->transform()->children()) {
            const std::string& name = child->gameObject()->name;
            cages += name == "Cage";
            waffles += name == "Waffle";
            items += name == "Item";
        }
    }
    EXPECT_EQ(cages, 3);
    EXPECT_EQ(waffles, 3);
    EXPECT_EQ(items, 5 + 5 + 4 + 4 + 5);  // every cell with a piece, no left-over objects
    Node* cell = b->GetNode(2, 2);
    ASSERT_TRUE(cell->cage && cell->waffle && cell->item);
    EXPECT_EQ(cell->waffle->type, WAFFLE_TYPE::WAFFLE_1);
    EXPECT_EQ(cell->item->node, cell);
    EXPECT_EQ(cell->item->type, ItemKind::Gingerbread(4));
    EXPECT_EQ(b->GetNode(1, 2)->waffle->type, WAFFLE_TYPE::WAFFLE_3);
    // The level had a cage here and the new code is "Rc", so the node's pointer must be cleared as
    // well as the object removed.
    EXPECT_EQ(b->GetNode(1, 0)->cage, nullptr);
    EXPECT_EQ(b->GetNode(3, 0)->item, nullptr);
}

TEST_F(ScenarioTest, ASwapAfterSetBoardPlaysTheNewLayout) {
    // The level's own pieces make nothing there; the layout set makes four reds and a breaker.
    Outcome o = Run(WriteLevel(SmallLevel()),
                    "set-board\n"
                    "K6 K6 K6 K6 K6\n"
                    "R R G R P\n"
                    "G B R P .\n"
                    "O P O G B\n"
                    "P O R O G\n"
                    "end\n"
                    "swap 2 2 up\n");
    ASSERT_EQ(o.status, 0) << o.err;
    auto boards = Boards(o.out);
    ASSERT_EQ(boards.size(), 1u);
    // The red from (2, 2) fills the gap in "R R G R", and the four score 4 x 20 = 80. The breaker
    // stays at (1, 2), where the moved red landed. The other three cells stay empty because the
    // rock candy above lets no refill in.
    EXPECT_EQ(boards[0],
              "moves=9 score=80 state=WAITING_USER_SWAP targets=100000,0,0,0\n"
              "K6 K6 K6 K6 K6\n"
              ". . Rc . P\n"
              "G B G P .\n"
              "O P O G B\n"
              "P O R O G\n");
}

// --- the same game as the play scene ---------------------------------------------------------

// What the play scene shows for a level loaded as "Levels/<n>", swapped through the driver by
// a player who looks at the board for a few seconds after each turn.
std::vector<std::string> PlayDirectly(const fs::path& levelFile, int level, uint64_t seed,
                                      const std::vector<AutoPlay::Move>& moves, const fs::path& root) {
    // Builds a small content folder with the level stored under its number, plays the moves there
    // and returns one board per swap. The starting board is not returned, so a caller whose script
    // begins with print must skip that one.
    Harness::Options opt;
    opt.seed = seed;
    Harness h(opt);
    fs::create_directories(root / "Levels");
    fs::copy_file(levelFile, root / "Levels" / (std::to_string(level) + ".json"),
                  fs::copy_options::overwrite_existing);
    // The shared tileset the level names travels with it.
    fs::create_directories(root / "Tilesets");
    fs::copy_file(fs::path(SWEETFALL_CONTENT_DIR) / "Tilesets" / "sweetfall.json",
                  root / "Tilesets" / "sweetfall.json", fs::copy_options::overwrite_existing);
    // The root has to move before LoadLevel, so that the number is looked up in the copied folder
    // and not among the shipped levels.
    engine::Resources::SetContentRoot(root);
    PlayScene::Register();
    PlayScene::EnsureControllers();
    LevelLoader::instance->level = level;
    LevelLoader::instance->LoadLevel(false);
    h.LoadScene(PlayScene::kName);
    PlayDriver driver(h.engine());
    std::vector<std::string> boards;
    if (!driver.WaitUntilPlayable()) return boards;
    h.FastForward(3);
    for (const AutoPlay::Move& m : moves) {
        // A refused swap or a board that does not settle ends the list early. The caller then sees
        // fewer boards than moves and its comparison fails.
        if (!driver.Swap(m.r, m.c, m.dir) || !driver.RunUntilSettled()) break;
        // The pause comes before the board is read, so anything that happens while the player
        // waits is part of the text.
        h.FastForward(3);
        boards.push_back(driver.BoardText());
    }
    engine::Resources::SetContentRoot(SWEETFALL_CONTENT_DIR);
    return boards;
}

// Turns a direction into the word a script uses. Row 0 is the top row, so TOP is "up", towards
// smaller row numbers.
const char* DirectionWord(SWAP_DIRECTION d) {
    switch (d) {
        case SWAP_DIRECTION::TOP:
            return "up";
        case SWAP_DIRECTION::BOTTOM:
            return "down";
        case SWAP_DIRECTION::LEFT:
            return "left";
        default:
            return "right";
    }
}

TEST_F(ScenarioTest, AShippedLevelPlaysAsInThePlaySceneWithTheSameSeedAndMoves) {
    // The bot picks six swaps on level 1 (random cookies, refills); the script replays them.
    const fs::path level = fs::path(SWEETFALL_CONTENT_DIR) / "Levels" / "1.json";
    const uint64_t seed = 42;
    std::vector<AutoPlay::Move> moves;
    {
        // The block ends this engine before the two compared plays start theirs. The seed is the
        // same as theirs, since refills and random cookies must come out alike for the recorded
        // moves to fit.
        Harness::Options opt;
        opt.seed = seed;
        Harness h(opt);
        PlayScene::Register();
        PlayScene::EnsureControllers();
        LevelLoader::instance->level = 1;
        LevelLoader::instance->LoadLevel(false);
        h.LoadScene(PlayScene::kName);
        PlayDriver driver(h.engine());
        ASSERT_TRUE(driver.WaitUntilPlayable());
        h.FastForward(3);
        AutoPlay::Chooser bot(seed);
        while (moves.size() < 6 && driver.AcceptsSwap()) {
            auto m = bot.ChooseMove(*driver.board());
            if (!m || !driver.Swap(m->r, m->c, m->dir) || !driver.RunUntilSettled()) break;
            h.FastForward(3);
            // A move is kept after its swap was accepted and the board settled, so the list holds
            // moves that can be replayed in order.
            moves.push_back(*m);
        }
    }
    ASSERT_EQ(moves.size(), 6u);
    // The script has no print, so it gives one board per swap, just as PlayDirectly does, and the
    // two lists can be compared whole.
    std::string script;
    for (const auto& m : moves)
        script +=
            "swap " + std::to_string(m.r) + " " + std::to_string(m.c) + " " + DirectionWord(m.dir) + "\n";

    std::vector<std::string> direct = PlayDirectly(level, 1, seed, moves, dir / "content");
    Outcome o = Run(level.string(), script, seed);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Boards(o.out), direct) << script;
}

TEST_F(ScenarioTest, ExampleScenarioPlaysAsInThePlayScene) {
    const fs::path folder = fs::path(SWEETFALL_CONTENT_DIR) / "scenarios";
    for (const char* name : {"row-breaker", "rainbow"}) {
        SCOPED_TRACE(name);
        std::vector<AutoPlay::Move> moves;
        std::string script = ReadFile(folder / (std::string(name) + ".txt"));
        for (const std::string& line : Lines(script)) {
            std::istringstream in(line);
            std::string word, dirWord;
            AutoPlay::Move m;
            // Skips comments, blank lines and other commands. Both the pauses and any boosters are
            // therefore absent from the direct play, which suits examples whose play consists of
            // swaps.
            if (!(in >> word) || word != "swap" || !(in >> m.r >> m.c >> dirWord)) continue;
            m.dir = *PlayDriver::ParseDirection(dirWord);
            moves.push_back(m);
        }
        ASSERT_EQ(moves.size(), 2u);
        // 9999 is the number the runner gives to a file whose name is not a number, so both plays
        // run under the same level number.
        std::vector<std::string> direct =
            PlayDirectly(folder / (std::string(name) + ".json"), 9999, 1, moves, dir / "content");
        Outcome o = Run((folder / (std::string(name) + ".json")).string(), script, 1);
        ASSERT_EQ(o.status, 0) << o.err;
        auto boards = Boards(o.out);
        ASSERT_EQ(boards.size(), 3u);  // print, swap, swap
        // The first board comes from the script's print, and PlayDirectly has no counterpart for
        // it.
        EXPECT_EQ(std::vector<std::string>(boards.begin() + 1, boards.end()), direct);
    }
}

std::string UpToBoardHash(const std::string& resultLine) {
    // The search for the end starts one past the space before "board=". For "x=1 board=ab coins=3"
    // that space is at 3 and the next at 12, which gives "x=1 board=ab". With no space after the
    // hash, or no hash, the whole line is kept.
    size_t at = resultLine.find(" board=");
    return at == std::string::npos ? resultLine : resultLine.substr(0, resultLine.find(' ', at + 1));
}

// Each example under content/scenarios/ prints what its .expected file holds. After a change
// to the rules made on purpose, SWEETFALL_UPDATE_SCENARIOS=1 writes the new output instead.
TEST_F(ScenarioTest, ExampleScenariosPrintTheirExpectedOutput) {
    const fs::path folder = fs::path(SWEETFALL_CONTENT_DIR) / "scenarios";
    // Tests whether the variable exists and not what it holds, so setting it to 0 also rewrites
    // the files.
    const bool update = std::getenv("SWEETFALL_UPDATE_SCENARIOS") != nullptr;
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        ++examples;
        fs::path level = fs::path(entry.path()).replace_extension(".json");
        fs::path expected = fs::path(entry.path()).replace_extension(".expected");
        SCOPED_TRACE(entry.path().filename().string());
        Outcome o = Run(level.string(), ReadFile(entry.path()), 1);
        EXPECT_EQ(o.status, 0) << o.err;
        // The temporary stream closes at the end of the statement, so the file read back below
        // already holds the new output.
        if (update) std::ofstream(expected, std::ios::binary) << o.out;
        // Boards exactly, and the result line up to the board's hash: what follows it comes
        // from the progress store (coins and such), not from the play.
        auto got = Lines(o.out), want = Lines(ReadFile(expected));
        ASSERT_FALSE(got.empty());
        ASSERT_FALSE(want.empty()) << expected;
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 1),
                  std::vector<std::string>(want.begin(), want.end() - 1));
        EXPECT_EQ(UpToBoardHash(got.back()), UpToBoardHash(want.back()));
    }
    // An empty folder would skip the loop and pass without having compared anything.
    EXPECT_GE(examples, 2);
}

// --- garbled input ---------------------------------------------------------------------------

// Seeded mutations of a good script and of a good level document: every run ends with 0 or 2
// (and then one message line), never a crash or a hang.
TEST_F(ScenarioTest, GarbledScriptsAndLevelsNeverCrash) {
    const std::string good = "print\nwait 0.5\nset-board\n" + kBoardOk +
                             "end\nswap 1 1 down\ntap 3 3\nbooster oven\ntap 1 0\ntap 1 1\nbooster single\n"
                             "tap 3 0\nprint\n";
    const std::vector<std::string> words = {
        "swap", "tap",        "booster", "wait", "set-board", "end", "print", "#",   "up", "left", "-1", "0",
        "3",    "4294967296", "0.0001",  "B#~3", "K6",        "*",   "Rc",    "L20", "C7", "~",    "\t"};
    // A fixed seed repeats the same mutations on each run. pick uses the remainder instead of a
    // standard distribution, whose results may differ between libraries.
    std::mt19937 rng(20240611);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    auto mutate = [&](std::string s, int edits) {
        // An erase can empty the text, and pick(0) would divide by zero, so the edits stop there.
        // An erase that reaches past the end is cut to what is left.
        for (int k = 0; k < edits && !s.empty(); ++k) {
            size_t at = pick(s.size());
            switch (pick(4)) {
                case 0:
                    s[at] = char(rng() & 0xff);
                    break;
                case 1:
                    s.erase(at, 1 + pick(8));
                    break;
                case 2:
                    s.insert(at, " " + words[pick(words.size())] + " ");
                    break;
                default:
                    s.insert(at, "\n");
                    break;
            }
        }
        return s;
    };

    const std::string level = WriteLevel(SmallLevel(3));
    int faults = 0, runs = 0;
    for (int k = 0; k < 30; ++k) {
        std::string script = mutate(good, 1 + int(pick(6)));
        SCOPED_TRACE(script);
        Outcome o = Run(level, script, uint64_t(k));
        ++runs;
        ASSERT_TRUE(o.status == 0 || o.status == 2) << o.status;
        // Mutations that leave a valid script must still end in a result line; those that break it
        // must give a single message.
        if (o.status == 2) {
            ++faults;
            EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
        } else {
            EXPECT_EQ(Lines(o.out).back().rfind("result:", 0), 0u);
        }
    }
    const std::string doc = TiledWriter::Write(SmallLevel());
    for (int k = 0; k < 12; ++k) {
        // Every third document (k = 0, 3, 6, 9) is cut short, possibly to nothing, since the
        // length picked is below the full size. The other eight get 1 to 20 edits.
        std::string garbled = k % 3 == 0 ? doc.substr(0, pick(doc.size())) : mutate(doc, 1 + int(pick(20)));
        Outcome o = Run(Write("garbled.json", garbled), "swap 1 1 down\nprint\n", uint64_t(k));
        ++runs;
        ASSERT_TRUE(o.status == 0 || o.status == 2) << o.err;
        if (o.status == 2) {
            EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
        }
    }
    EXPECT_EQ(runs, 42);
    // Counts refused scripts alone, not refused level files. If the mutations became too mild to
    // break a script, the loop above would still pass, and this line would show it.
    EXPECT_GT(faults, 5) << "the mutations reach the checks";
}

}  // namespace
