/*
 * Plays the board from outside through pointer events, reads its state back, and picks moves for
 * the bot. A turn goes ChooseMove, Swap, RunUntilSettled: the chooser only names a move, Swap
 * queues the gesture with a tick of 1/60 s after each event, and the wait runs the engine until
 * the board is at rest or the limit passes. The board is looked up through Board::Instance on each
 * use, and having none is an ordinary case with its own answer. Random picks draw on the chooser's
 * m_state.
 */
#include "game/playdev/PlayDriver.h"
#include "game/playdev/ScriptCheck.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/services/Services.h"
#include "game/play/Board.h"
#include "game/play/HintSearch.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/playdev/CellCodes.h"

using namespace engine;

Board* PlayDriver::board() const {
    return Board::Instance;
}

bool PlayDriver::AcceptsSwap() const {
    Board* b = board();
    return b && b->AcceptsInput();
}

bool PlayDriver::Settled() const {
    Board* b = board();
    // With no board there is nothing to wait for, so a wait ends at once. AcceptsSwap answers
    // false in the same case.
    if (!b) return true;
    if (!b->IsStable()) return false;
    // The turn is over although no swap is awaited; without this case a wait could use up its
    // whole limit once a popup opens.
    if (b->state == GAME_STATE::OPENING_POPUP) return true;
    // The dead-board check after a turn runs before the next swap, so a dead board is
    // reshuffled before anyone looks for a move on it.
    return b->state == GAME_STATE::WAITING_USER_SWAP && b->checkHintCall <= 0;
}

bool PlayDriver::WaitUntilPlayable(double limitSeconds) {
    return m_engine.RunUntil(
        [this] {
            Board* b = board();
            // Stricter than Settled about the board: a missing one or one with a popup opening
            // does not count, since neither can be played.
            return b && b->state == GAME_STATE::WAITING_USER_SWAP && b->IsStable();
        },
        limitSeconds);
}

bool PlayDriver::RunUntilSettled(double limitSeconds) {
    // One frame first, so that a swap that just started has locked the board.
    m_engine.Tick(1.f / 60.f);
    return m_engine.RunUntil([this] { return Settled(); }, limitSeconds);
}

void PlayDriver::PointerAtCell(int r, int c, int type, Vector3 offset) {
    Board* b = board();
    Camera* cam = Camera::main();
    if (!b || !cam) return;
    // The offset is added in the board's local space, before the transform, so it points toward
    // the neighbour cell wherever the board stands on screen.
    Vector3 world = b->transform()->TransformPoint(b->NodeLocalPosition(r, c) + offset);
    Vector2 screen = cam->WorldToScreenPoint(world).xy();
    m_engine.input().QueuePointer({PointerEvent::Type(type), screen});
}

bool PlayDriver::Swap(int r, int c, SWAP_DIRECTION dir) {
    Board* b = board();
    if (!b) return false;
    Vector3 toward;
    switch (dir) {
        case SWAP_DIRECTION::TOP:
            toward = {0, 0.5f, 0};
            break;
        case SWAP_DIRECTION::BOTTOM:
            toward = {0, -0.5f, 0};
            break;
        case SWAP_DIRECTION::LEFT:
            toward = {-0.5f, 0, 0};
            break;
        case SWAP_DIRECTION::RIGHT:
            toward = {0.5f, 0, 0};
            break;
        default:
            return false;
    }
    int dropBefore = b->dropTime;
    // Read before the gesture, so that a lock already in place is not taken for this swap's.
    bool lockedBefore = b->lockSwap;
    PointerAtCell(r, c, int(PointerEvent::Type::Press));
    m_engine.Tick(1.f / 60.f);
    PointerAtCell(r, c, int(PointerEvent::Type::Move), toward);
    m_engine.Tick(1.f / 60.f);
    PointerAtCell(r, c, int(PointerEvent::Type::Release), toward);
    m_engine.Tick(1.f / 60.f);
    (void)dropBefore;
    // The swap counts as taken when the lock goes from off to on over the three ticks. A board
    // that was locked beforehand gives false whatever the gesture did.
    return !lockedBefore && b->lockSwap;
}

// Press and release fall on the same point with no move between them, which makes a click and not
// a drag.
void PlayDriver::Tap(int r, int c) {
    PointerAtCell(r, c, int(PointerEvent::Type::Press));
    m_engine.Tick(1.f / 60.f);
    PointerAtCell(r, c, int(PointerEvent::Type::Release));
    m_engine.Tick(1.f / 60.f);
}

std::string PlayDriver::BoardText() const {
    Board* b = board();
    if (!b) return "no board\n";
    std::ostringstream out;
    out << "moves=" << b->moveLeft << " score=" << b->score << " state=" << GameStateName(b->state)
        << " targets=" << b->target1Left << "," << b->target2Left << "," << b->target3Left << ","
        << b->target4Left << "\n";
    for (int r = 0; r < b->row(); ++r) {
        for (int c = 0; c < b->column(); ++c) {
            Node* n = b->GetNode(r, c);
            std::string code = ".";
            // A missing node and a node without an item both print as ".", but a cage or waffle
            // still shows on the latter, as in ".#~1".
            if (n) {
                int waffle = n->waffle ? int(n->waffle->type) : 0;
                code =
                    CellCodes::Format(n->item ? n->item->type : ITEM_TYPE::NONE, n->cage != nullptr, waffle);
            }
            out << (c ? " " : "") << code;
        }
        out << "\n";
    }
    return out.str();
}

uint64_t PlayDriver::BoardHash() const {
    uint64_t h = 1469598103934665603ULL;
    // Takes the value byte by byte from the low end, so the hash does not depend on the machine's
    // byte order.
    auto mix = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            h ^= (v >> (8 * k)) & 0xff;
            h *= 1099511628211ULL;
        }
    };
    if (Board* b = board())
        for (Node* n : b->nodes) {
            // Empty cells are mixed in as zeros, which makes position count: the same piece in
            // another cell changes the hash. Cages, waffles, score and moves are left out, so
            // boards that differ only there hash alike.
            mix(n && n->item ? uint32_t(n->item->type) : 0u);
            mix(n && n->item ? uint32_t(n->item->color) : 0u);
        }
    return h;
}

std::pair<int, int> PlayDriver::Step(SWAP_DIRECTION dir) {
    return ScenarioScript::Step(dir);
}

std::optional<SWAP_DIRECTION> PlayDriver::ParseDirection(const std::string& w) {
    return ScenarioScript::ParseDirection(w);
}

namespace AutoPlay {

namespace {
bool MakesMatch(Node* n) {
    // One buffer for each thread, reused because the fallback search in ChooseMove may call this
    // twice for each swap it tries.
    thread_local MatchRun run;
    return n->FindMatchesInto(FIND_DIRECTION::NONE, 3, run) >= 3;
}
bool SpecialPair(const Item* a, const Item* b) {
    auto rainbowWith = [](const Item* r, const Item* o) {
        return r->type == ITEM_TYPE::COOKIE_RAINBOW &&
               (o->IsCookie() || Item::IsBreaker(o->type) || o->type == ITEM_TYPE::COOKIE_RAINBOW);
    };
    // Either item may be the rainbow, so that test is made both ways round. A rainbow next to a
    // piece that is no cookie, breaker or rainbow is not a special pair.
    return rainbowWith(a, b) || rainbowWith(b, a) || (Item::IsBreaker(a->type) && Item::IsBreaker(b->type));
}
}  // namespace

uint32_t Chooser::Below(uint32_t n) {
    // splitmix64: small and good enough to pick among a few dozen moves.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The result lies in 0 … n - 1. For n = 0 it is 0, which avoids a division by zero, and the
    // state has still moved on.
    return n ? uint32_t(z % n) : 0;
}

// Row numbers grow downward, so from row 3 to row 2 is TOP. The row is compared first and the
// column only within one row; the nodes are expected to be neighbours.
static SWAP_DIRECTION Toward(const Node* from, const Node* to) {
    if (to->i < from->i) return SWAP_DIRECTION::TOP;
    if (to->i > from->i) return SWAP_DIRECTION::BOTTOM;
    return to->j < from->j ? SWAP_DIRECTION::LEFT : SWAP_DIRECTION::RIGHT;
}

namespace {
// The one swap the tutorial allows now, when it allows only one.
std::optional<Move> ForcedSwap(const Board& board) {
    if (!engine::Tutorial::Current().IsHelp()) return std::nullopt;
    std::optional<Move> allowed;
    bool refused = false;
    for (Node* n : board.nodes) {
        if (!n->item || !n->item->Movable()) continue;
        for (auto [dir, other] : {std::pair{SWAP_DIRECTION::RIGHT, n->RightNeighbor()},
                                  std::pair{SWAP_DIRECTION::LEFT, n->LeftNeighbor()},
                                  std::pair{SWAP_DIRECTION::BOTTOM, n->BottomNeighbor()},
                                  std::pair{SWAP_DIRECTION::TOP, n->TopNeighbor()}}) {
            if (!other || !other->item || !other->item->Movable()) continue;
            if (n->item->CheckHelpSwapable(dir)) {
                // The first allowed swap is kept. The scan goes on, since a refused one may still
                // turn up.
                if (!allowed) allowed = Move{n->i, n->j, dir};
            } else {
                refused = true;
            }
        }
    }
    // An allowed swap is forced only if some other was refused; when the tutorial refuses nothing,
    // the bot chooses freely. If all were refused, allowed is empty and ChooseMove goes on to its
    // own search as well.
    return refused ? allowed : std::nullopt;
}
}  // namespace

// Tries its sources in a fixed order and returns the first hit; the random pick at the end is
// reached only when the others give nothing. No move at all means that no swap passed these tests,
// which callers treat as a dead board or the end of the run.
std::optional<Move> Chooser::ChooseMove(const Board& board) {
    // A tutorial step that allows one swap only: the bot makes it, as the hand shows.
    if (auto forced = ForcedSwap(board)) return forced;
    // The moves the hint would show, in the hint's order: a rainbow, two breakers side by side,
    // then a line of three in a colour order of the bot's own drawing.
    if (auto m = HintSearch::Rainbow(board)) {
        // The hint names only the rainbow; swap it with its best partner: another rainbow or
        // a breaker, else the plain cookie of the colour with the most pieces.
        Node* at = m->mover->node;
        Node* best = nullptr;
        int bestScore = -1;
        for (Node* n : {at->LeftNeighbor(), at->RightNeighbor(), at->TopNeighbor(), at->BottomNeighbor()}) {
            if (!n || !n->item || !n->item->Movable() || !SpecialPair(m->mover, n->item)) continue;
            // A plain cookie scores the number of pieces of its colour: with 12 red pieces on the
            // board a red cookie scores 12, below a breaker's 1000 and a rainbow's 2000. Only a
            // higher score replaces the best, so a tie keeps the earlier neighbour in the order
            // left, right, top, bottom.
            int score = 0;
            if (n->item->type == ITEM_TYPE::COOKIE_RAINBOW)
                score = 2000;
            else if (Item::IsBreaker(n->item->type))
                score = 1000;
            else
                for (Node* x : board.nodes) score += x->item && x->item->color == n->item->color ? 1 : 0;
            if (score > bestScore) {
                best = n;
                bestScore = score;
            }
        }
        // A rainbow with no fitting partner beside it is passed over, and the search goes on with
        // the breakers.
        if (best) return Move{at->i, at->j, Toward(at, best)};
    }
    if (auto m = HintSearch::Breaker(board)) {
        Node* at = m->mover->node;
        return Move{at->i, at->j, Toward(at, m->target)};
    }
    // A copy, so that the shuffle leaves the loader's own list in its order.
    std::vector<int> colors = LevelLoader::instance ? LevelLoader::instance->usingColors : std::vector<int>{};
    // Fisher-Yates shuffle: each step swaps the last of the first k entries with one drawn from
    // those k. Four colours take three draws, for k = 4, 3 and 2; none or one takes no draw.
    for (size_t k = colors.size(); k > 1; --k) std::swap(colors[k - 1], colors[Below(uint32_t(k))]);
    if (auto m = HintSearch::Color(board, colors)) {
        Node* at = m->mover->node;
        return Move{at->i, at->j, Toward(at, m->target)};
    }

    // Nothing the hint knows: any swap that makes a match or a special pair.
    std::vector<Move> moves;
    for (Node* n : board.nodes) {
        if (!n->item || !n->item->Movable()) continue;
        // Right and bottom are enough to meet each pair once: the swap between columns 3 and 4 of
        // a row is found from column 3.
        for (auto [dir, other] : {std::pair{SWAP_DIRECTION::RIGHT, n->RightNeighbor()},
                                  std::pair{SWAP_DIRECTION::BOTTOM, n->BottomNeighbor()}}) {
            if (!other || !other->item || !other->item->Movable()) continue;
            bool good = SpecialPair(n->item, other->item);
            if (!good) {
                // Try the swap on the cells only; the items keep their own cell pointers.
                std::swap(n->item, other->item);
                // Either of the two moved pieces may complete a line, so both cells are tested.
                good = MakesMatch(n) || MakesMatch(other);
                // Must be undone before anything else reads the cells. The board is const here but
                // its nodes are not, so a swap left in place would stay in the live game.
                std::swap(n->item, other->item);
            }
            if (good) moves.push_back({n->i, n->j, dir});
        }
    }
    if (moves.empty()) return std::nullopt;
    // The list is not empty here, so the index is in range: five moves give 0 … 4.
    return moves[Below(uint32_t(moves.size()))];
}

}  // namespace AutoPlay
