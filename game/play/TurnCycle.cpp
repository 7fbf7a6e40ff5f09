// The turn, in the order it runs: the per-frame input and drag checks, the choice of the swap,
// the swap and the swap back, the resolution loop (destroy, fall, look again) and the end of
// the turn. Also the count of running turn work that decides when input opens again.

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Physics2D.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {
Item* ItemUnderPointer() {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Vector3 world = cam->ScreenToWorldPoint(Input::mousePosition());
    Collider2D* hit = Physics2D::OverlapPoint(world.xy());
    return hit ? hit->gameObject()->GetComponent<Item>() : nullptr;
}
}  // namespace

// --- turn work: one owner of "a turn is running" ---------------------------------------------

TurnWork::TurnWork(Board* board) : m_board(board), m_held(board != nullptr) {
    if (board) board->BeginTurnWork();
}

TurnWork::TurnWork(TurnWork&& other) noexcept : m_board(other.m_board), m_held(other.m_held) {
    other.m_held = false;
}

TurnWork& TurnWork::operator=(TurnWork&& other) noexcept {
    if (this != &other) {
        Release();
        m_board = other.m_board;
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

void TurnWork::Release() {
    if (!m_held) return;
    m_held = false;
    if (Board* b = m_board.get()) b->EndTurnWork();
}

void Board::BeginTurnWork() {
    turnWork += 1;
    lockSwap = true;
}

void Board::EndTurnWork() {
    if (turnWork > 0) turnWork -= 1;
    if (turnWork > 0) return;
    lockSwap = false;
    SetUpdating(true);  // the board looks at input and its state again from the next frame
    // The last part ended without a loop to close the turn (a growing breaker destroyed before
    // it fired): one more loop finds nothing and ends the turn.
    if (m_bEndOfTurnPending && !m_bShuttingDown) FindMatches();
}

bool Board::IsStable() const {
    // lockSwap is held exactly while any turn work runs (BeginTurnWork / EndTurnWork).
    return !lockSwap && destroyingItems == 0 && droppingItems == 0 && flyingItems == 0 && matching == 0;
}

bool Board::AcceptsInput() const {
    return state == GAME_STATE::WAITING_USER_SWAP && moveLeft > 0 && IsStable();
}

// --- input ---------------------------------------------------------------------------------

void Board::Update() {
    InputCheck();
    ShowPicking();
    // While a turn runs input is shut and the board is not stable, so with nothing picked up
    // and no cursor shown there is nothing to look at until its last part ends (EndTurnWork).
    if (turnWork > 0 && !selectedItem && cursorRow < 0) SetUpdating(false);
}

void Board::InputCheck() {
    if (AcceptsInput()) {
        GameObject* help = Configure::instance->touchIsSwallowed ? GameObject::Find("Help") : nullptr;
        if (help && help->activeInHierarchy()) {
            // the tutorial's help screen owns the touches (and keys) this frame
        } else {
            PointerCheck();
            KeyCheck();
        }
    }
    if (state == GAME_STATE::DESTROYING_ITEMS && IsStable()) SetState(GAME_STATE::WAITING_USER_SWAP);
}

void Board::PointerCheck() {
    if (booster != BOOSTER_TYPE::NONE) {
        if (Input::GetMouseButtonDown(0))
            if (Item* it = ItemUnderPointer()) DestroyBoosterItems(it);
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        Item* it = ItemUnderPointer();
        m_pressedItem = it;
        cursorRow = cursorColumn = -1;  // the mouse took over from the keys
        if (it && it->Movable()) {
            it->SetDrag(true);
            it->mousePostion = it->GetMousePosition();
            it->deltaPosition = Vector3::zero();
            movingGingerbread = generatingGingerbread = skipGenerateGingerbread = false;
        } else if (it) {
            ShakeItem(it);  // caged, chocolate, rock candy: it cannot go anywhere
        }
    } else if (Input::GetMouseButtonUp(0)) {
        Item* it = ItemUnderPointer();
        // A click: released over the piece it was pressed on, which has not begun a swap.
        const bool click =
            it && it == m_pressedItem.get() && it->drag && it->swapDirection == Vector3::zero();
        m_pressedItem.reset();
        if (it) {
            it->SetDrag(false);
            it->swapDirection = Vector3::zero();
        }
        // A click picks a piece up; the next click swaps it with a neighbour, and a click on
        // it again, beside it or beside the pieces puts it down.
        Item* picked = selectedItem.get();
        if (!click || !it->Movable()) {
            if (!it || !it->Movable()) ClearSelection();
        } else if (!picked) {
            SelectItem(it);
        } else if (picked == it || !SwapSelectedWith(it->node)) {
            ClearSelection();
        }
    }
}

void Item::Update() {
    if (!drag) return;
    deltaPosition = mousePostion - GetMousePosition();
    if (swapDirection == Vector3::zero()) SwapDirection(deltaPosition);
}

Vector3 Item::GetMousePosition() const {
    Camera* cam = Camera::main();
    if (!cam) return {};
    Vector3 world = cam->ScreenToWorldPoint(Input::mousePosition());
    Vector3 local = board ? board->transform()->InverseTransformPoint(world) : world;
    local.z = 0;
    return local;
}

void Item::SwapDirection(Vector3 delta) {
    deltaPosition = delta;
    if (delta.Magnitude() <= 0.1f) return;  // still inside the dead zone: the drag goes on
    float dx = delta.x, dy = delta.y;
    if (std::fabs(dy) < std::fabs(dx) && dx > 0)
        swapDirection = {1, 0, 0};
    else if (std::fabs(dy) < std::fabs(dx) && dx < 0)
        swapDirection = {-1, 0, 0};
    else if (dy > 0 && std::fabs(dx) < std::fabs(dy))
        swapDirection = {0, 1, 0};
    else if (dy < 0 && std::fabs(dx) < std::fabs(dy))
        swapDirection = {0, -1, 0};

    // The finger moves opposite to delta.
    SWAP_DIRECTION direction = SWAP_DIRECTION::NONE;
    Node* neighbour = nullptr;
    if (swapDirection.x > 0) {
        direction = SWAP_DIRECTION::LEFT;
        neighbour = node->LeftNeighbor();
    } else if (swapDirection.x < 0) {
        direction = SWAP_DIRECTION::RIGHT;
        neighbour = node->RightNeighbor();
    } else if (swapDirection.y > 0) {
        direction = SWAP_DIRECTION::BOTTOM;
        neighbour = node->BottomNeighbor();
    } else if (swapDirection.y < 0) {
        direction = SWAP_DIRECTION::TOP;
        neighbour = node->TopNeighbor();
    }
    neighborNode = neighbour && neighbour->item && neighbour->item->Movable() ? neighbour : nullptr;

    // A drag begun on a still board may go on into a reshuffle; it swaps only while input is open.
    if (neighborNode && neighborNode->item && board->AcceptsInput() && CheckHelpSwapable(direction)) {
        swapItem = neighborNode->item;
        board->touchedItem = this;
        board->swappedItem = swapItem;
        Swap(false);
    } else {
        Reset();
    }
}

bool Item::CheckHelpSwapable(SWAP_DIRECTION direction) const {
    if (!engine::Tutorial::Current().IsHelp()) return true;
    struct Rule {
        int level, step;
        SWAP_DIRECTION d1;
        int cell1;
        SWAP_DIRECTION d2;
        int cell2;
    };
    using D = SWAP_DIRECTION;
    static const Rule kRules[] = {
        {1, 2, D::BOTTOM, 5, D::TOP, 14},  {2, 1, D::BOTTOM, 22, D::TOP, 31},
        {2, 2, D::BOTTOM, 33, D::TOP, 42}, {3, 1, D::BOTTOM, 14, D::TOP, 22},
        {3, 2, D::BOTTOM, 38, D::TOP, 46}, {3, 3, D::BOTTOM, 18, D::TOP, 26},
        {3, 4, D::BOTTOM, 26, D::TOP, 34}, {4, 1, D::RIGHT, 36, D::LEFT, 37},
        {4, 2, D::RIGHT, 52, D::LEFT, 53}, {5, 1, D::RIGHT, 42, D::LEFT, 43},
    };
    int level = LevelLoader::instance ? LevelLoader::instance->level : 0;
    int step = engine::Tutorial::Current().Step();
    int cell = node->OrderOnBoard();
    for (const Rule& r : kRules)
        if (r.level == level && r.step == step)
            return (direction == r.d1 && cell == r.cell1) || (direction == r.d2 && cell == r.cell2);
    return true;
}

void Item::Swap(bool forced) {
    Item* other = swapItem.get();
    if (swapDirection == Vector3::zero() || !neighborNode || !other) return;
    float t = Configure::instance->swapTime;
    Vector3 mine = transform()->localPosition, theirs = other->transform()->localPosition;
    Tween::MoveTo(gameObject(), theirs, t, Ease::Linear)
        .OnStart([this] { OnStartSwap(); })
        .OnComplete([this, forced] { OnCompleteSwap(forced); });
    Tween::MoveTo(other->gameObject(), mine, t, Ease::Linear);
}

void Item::OnStartSwap() {
    board->ClearSelection();
    SetSortingOrder(1);
    if (AudioManager::instance) AudioManager::instance->SwapAudio();
    swapWork = TurnWork(board);
    board->HideHint();
    board->dropTime = 1;
    engine::Tutorial::Current().Hide();
}

void Item::OnCompleteSwap(bool forced) {
    Item* other = swapItem.get();
    SetSortingOrder(0);
    if (!other || !neighborNode) {
        // The partner vanished mid-swap (only possible if something outside the turn removed it).
        Reset();
        swapWork.Release();
        return;
    }
    SwapItem();
    bool found = false;
    size_t a = node->FindMatches(FIND_DIRECTION::NONE, 3, &found).size();
    size_t b = other->node->FindMatches(FIND_DIRECTION::NONE, 3, &found).size();

    bool special = (type == ITEM_TYPE::COOKIE_RAINBOW && (other->IsCookie() || IsBreaker(other->type) ||
                                                          other->type == ITEM_TYPE::COOKIE_RAINBOW)) ||
                   (other->type == ITEM_TYPE::COOKIE_RAINBOW && (IsCookie() || IsBreaker(type))) ||
                   (IsBreaker(type) && IsBreaker(other->type));

    if (a < 1 && b < 1 && !special) {
        if (!forced && Configure::instance->checkSwap) {
            float t = Configure::instance->swapTime;
            Vector3 mine = transform()->localPosition, theirs = other->transform()->localPosition;
            Tween::MoveTo(gameObject(), theirs, t, Ease::Linear)
                .OnStart([this] { OnStartSwapBack(); })
                .OnComplete([this] { OnCompleteSwapBack(); });
            Tween::MoveTo(other->gameObject(), mine, t, Ease::Linear);
            return;  // the swap's work goes on until the swap back ends
        }
    }

    if (!forced) {
        board->moveLeft -= 1;
        if (PlayView* v = board->view.get()) v->MovesDecreased(false);
    }

    if (special) {
        RainbowDestroy(this, other);
        TwoColRowBreakerDestroy(this, other);
        TwoBombBreakerDestroy(this, other);
        TwoXBreakerDestory(this, other);
        ColRowBreakerAndBombBreakerDestroy(this, other);
        ColRowBreakerAndXBreakerDestroy(this, other);
        BombBreakerAndXBreakerDestroy(this, other);
    } else {
        if (a == 4 && b == 4) {
            board->m_iMark1PosColRowBreak = node->OrderOnBoard();
            board->m_iMark2PosColRowBreak = other->node->OrderOnBoard();
        } else if (a == 4) {
            board->m_iMark1PosColRowBreak = node->OrderOnBoard();
        } else if (b == 4) {
            board->m_iMark2PosColRowBreak = other->node->OrderOnBoard();
        } else if (a >= 5) {
            next = ITEM_TYPE::COOKIE_RAINBOW;
        } else if (b >= 5) {
            other->next = ITEM_TYPE::COOKIE_RAINBOW;
        }
        board->FindMatches();
    }
    Reset();
    // The loop or combination started above holds its own work by now.
    swapWork.Release();
}

void Item::SwapItem() {
    Item* other = swapItem.get();
    Node* oldCell = node;
    oldCell->item = other;
    neighborNode->item = this;
    node = neighborNode;
    other->node = oldCell;
    transform()->SetParent(node->transform());
    other->transform()->SetParent(oldCell->transform());
}

void Item::OnStartSwapBack() {
    SetSortingOrder(1);
    if (AudioManager::instance) AudioManager::instance->SwapBackAudio();
    engine::Tutorial::Current().HideOnSwapBack();
}

void Item::OnCompleteSwapBack() {
    SetSortingOrder(0);
    SwapItemBack();
    transform()->localPosition = board->NodeLocalPosition(node->i, node->j);
    Reset();
    swapWork.Release();
    board->StartCoroutine(board->ShowHint());
}

void Item::SwapItemBack() {
    Item* other = swapItem.get();
    if (!other) return;
    Node* first = other->node;  // the cell this item started from
    first->item = this;
    neighborNode->item = other;
    node = first;
    other->node = neighborNode;
    transform()->SetParent(node->transform());
    other->transform()->SetParent(neighborNode->transform());
    other->transform()->localPosition = board->NodeLocalPosition(other->node->i, other->node->j);
}

void Item::Reset() {
    SetDrag(false);
    swapDirection = Vector3::zero();
    neighborNode = nullptr;
    swapItem.reset();
}

// --- the resolution loop ------------------------------------------------------------------

void Board::FindMatches() {
    StartCoroutine(DestroyMatches());
}

namespace {
AudioManager* Audio() {
    return AudioManager::instance;
}
}  // namespace

Routine Board::WaitForZero(const int* counter) {
    while (*counter > 0) co_await WaitForSeconds(0.1f);
    co_await WaitForEndOfFrame();
}

Routine Board::DestroyMatches() {
    TurnWork work(this);
    matching += 1;
    for (;;) {
        MatchList lists = GetMatches(FIND_DIRECTION::NONE, 3);
        const size_t m = lists.size();
        // The row runs as they stand: only a piece starting its destruction changes them (the
        // marks below set what pieces become, not what matches), and a run of n cells is listed
        // n times, so most lists find them as the one before left them.
        MatchList rows;
        bool rowsKnown = false;
        auto rowRuns = [&]() -> const MatchList& {
            if (!rowsKnown) rows = GetMatches(FIND_DIRECTION::ROW, 3);
            rowsKnown = true;
            return rows;
        };
        for (auto& c : lists) {
            if ((c.size() == 3 || c.size() == 4) && (m == 5 || m == 6)) {
                SetBombBreakerOrXBreakerCombine(rowRuns());
            } else if (c.size() == 3 && m >= 4 && m_iMark1PosColRowBreak == -1 &&
                       m_iMark2PosColRowBreak == -1) {
                SetBombBreakerOrXBreakerCombine(rowRuns());
            } else if (c.size() == 4) {
                SetColRowBreakerCombine(c);
            } else if (c.size() >= 5) {
                SetRainbowCombine(c);
            }
            for (Item* it : c) {
                if (!it) continue;
                const bool was = it->destroying;
                it->Destroy(false);
                if (it->destroying != was) rowsKnown = false;
            }
        }
        co_await WaitForZero(&destroyingItems);
        Drop();
        co_await WaitForZero(&droppingItems);
        if (HasMatches() || CollectCollectible()) {
            dropTime += 1;
            if (Audio()) Audio()->HitAudio(dropTime);
            continue;
        }
        break;
    }
    co_await WaitForZero(&flyingItems);
    if (turnWork > 1) {
        // Another part of the turn still runs (a rainbow list, a booster, a second loop); the
        // last of them ends the turn.
        m_bEndOfTurnPending = true;
        matching -= 1;
        co_return;
    }
    do {
        m_bEndOfTurnPending = false;
        co_await EndOfTurn();
        // Loops that the end of the turn started (a gingerbread step) end before this one, so
        // their results are judged too.
        while (turnWork > 1) co_await WaitForSeconds(0.1f);
    } while (m_bEndOfTurnPending && state == GAME_STATE::WAITING_USER_SWAP);
    m_bEndOfTurnPending = false;
    matching -= 1;
    if (dropTime >= Configure::instance->encouragingPopup && state == GAME_STATE::WAITING_USER_SWAP)
        ShowInspiringPopup();
    co_await WaitForSeconds(0.2f);
}

Routine Board::EndOfTurn() {
    if (state != GAME_STATE::WAITING_USER_SWAP) co_return;
    if (moveLeft > 0 && IsLevelCompleted()) {
        StartCoroutine(PreWinAutoPlay());
    } else if (moveLeft > 0) {
        if (MoveGingerbread()) {
            co_await WaitForSeconds(Configure::instance->swapTime);
            co_await WaitForSeconds(0.2f);
            FindMatches();
        }
        if (GenerateGingerbread()) {
            co_await WaitForSeconds(0.2f);
            FindMatches();
        }
        if (engine::Tutorial::Current().IsHelp()) {
            engine::Tutorial::Current().ShowOnGamePlay();
        } else {
            StartCoroutine(CheckNoMatch());
        }
        if (auto* video = objBtnVideo5Move.get()) {
            if (moveLeft > 5)
                video->SetActive(false);
            else if (moveLeft == 5)
                video->SetActive(m_iTimeCountVideo5Move <= 2);
        }
    } else if (moveLeft == 0) {
        if (auto* video = objBtnVideo5Move.get()) video->SetActive(false);
        bool completed = IsLevelCompleted();
        SetState(GAME_STATE::OPENING_POPUP);
        if (completed) {
            StartCoroutine(ShowWinPopup(0.6f));
            SaveLevelInfo(false);
            if (Audio()) Audio()->PopupWinAudio();
        } else {
            OpenLosePopup();
            if (Audio()) Audio()->PopupLoseAudio();
        }
    }
}
