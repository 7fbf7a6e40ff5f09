// The turn: the per-frame input and drag checks, the choice of the swap, the swap and the
// swap back, and the decision between the resolution loop and a combination.

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Physics2D.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/play/PlayHud.h"
#include "game/play/PlayServices.h"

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

void Board::Update() { InputCheck(); }

void Board::InputCheck() {
    if (state == GAME_STATE::WAITING_USER_SWAP && !lockSwap && moveLeft > 0) {
        GameObject* help = Configure::instance->touchIsSwallowed ? GameObject::Find("Help") : nullptr;
        if (help && help->activeInHierarchy()) {
            // the tutorial's help screen owns the touches this frame
        } else if (booster == BOOSTER_TYPE::NONE) {
            if (Input::GetMouseButtonDown(0)) {
                Item* it = ItemUnderPointer();
                if (it && it->Movable()) {
                    it->drag = true;
                    it->mousePostion = it->GetMousePosition();
                    it->deltaPosition = Vector3::zero();
                    movingGingerbread = generatingGingerbread = skipGenerateGingerbread = false;
                }
            } else if (Input::GetMouseButtonUp(0)) {
                if (Item* it = ItemUnderPointer()) {
                    it->drag = false;
                    it->swapDirection = Vector3::zero();
                }
            }
        } else if (Input::GetMouseButtonDown(0)) {
            if (Item* it = ItemUnderPointer()) DestroyBoosterItems(it);
        }
    }
    if (state == GAME_STATE::DESTROYING_ITEMS && IsStable()) state = GAME_STATE::WAITING_USER_SWAP;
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
    if (std::fabs(dy) < std::fabs(dx) && dx > 0) swapDirection = {1, 0, 0};
    else if (std::fabs(dy) < std::fabs(dx) && dx < 0) swapDirection = {-1, 0, 0};
    else if (dy > 0 && std::fabs(dx) < std::fabs(dy)) swapDirection = {0, 1, 0};
    else if (dy < 0 && std::fabs(dx) < std::fabs(dy)) swapDirection = {0, -1, 0};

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

    if (neighborNode && neighborNode->item && CheckHelpSwapable(direction)) {
        swapItem = neighborNode->item;
        board->touchedItem = this;
        board->swappedItem = swapItem;
        Swap(false);
    } else {
        Reset();
    }
}

bool Item::CheckHelpSwapable(SWAP_DIRECTION direction) const {
    if (!PlayServices::TutorialIsHelp()) return true;
    struct Rule {
        int level, step;
        SWAP_DIRECTION d1;
        int cell1;
        SWAP_DIRECTION d2;
        int cell2;
    };
    using D = SWAP_DIRECTION;
    static const Rule kRules[] = {
        {1, 2, D::BOTTOM, 5, D::TOP, 14},   {2, 1, D::BOTTOM, 22, D::TOP, 31}, {2, 2, D::BOTTOM, 33, D::TOP, 42},
        {3, 1, D::BOTTOM, 14, D::TOP, 22},  {3, 2, D::BOTTOM, 38, D::TOP, 46}, {3, 3, D::BOTTOM, 18, D::TOP, 26},
        {3, 4, D::BOTTOM, 26, D::TOP, 34},  {4, 1, D::RIGHT, 36, D::LEFT, 37}, {4, 2, D::RIGHT, 52, D::LEFT, 53},
        {5, 1, D::RIGHT, 42, D::LEFT, 43},
    };
    int level = LevelLoader::instance ? LevelLoader::instance->level : 0;
    int step = PlayServices::TutorialStep();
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
    SetSortingOrder(1);
    if (AudioManager::instance) AudioManager::instance->SwapAudio();
    board->lockSwap = true;
    board->HideHint();
    board->dropTime = 1;
    PlayServices::TutorialHide();
}

void Item::OnCompleteSwap(bool forced) {
    Item* other = swapItem.get();
    SetSortingOrder(0);
    if (!other || !neighborNode) {
        // The partner vanished mid-swap (only possible if something outside the turn removed it).
        Reset();
        board->lockSwap = false;
        return;
    }
    SwapItem();
    bool found = false;
    size_t a = node->FindMatches(FIND_DIRECTION::NONE, 3, &found).size();
    size_t b = other->node->FindMatches(FIND_DIRECTION::NONE, 3, &found).size();

    bool special = (type == ITEM_TYPE::COOKIE_RAINBOW &&
                    (other->IsCookie() || IsBreaker(other->type) || other->type == ITEM_TYPE::COOKIE_RAINBOW)) ||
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
            return;
        }
    }

    if (!forced) {
        board->moveLeft -= 1;
        if (auto* top = board->uiTop.get()) top->DecreaseMoves(false);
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
    PlayServices::TutorialHideOnSwapBack();
}

void Item::OnCompleteSwapBack() {
    SetSortingOrder(0);
    SwapItemBack();
    transform()->localPosition = board->NodeLocalPosition(node->i, node->j);
    Reset();
    board->lockSwap = false;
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
    drag = false;
    swapDirection = Vector3::zero();
    neighborNode = nullptr;
    swapItem.reset();
}

void Board::FindMatches() { StartCoroutine(DestroyMatches()); }
