#pragma once
// The play field: owns the cells, runs the turn (input, swap, matching, falls, destruction,
// breakers) and keeps the counters through which its routines wait for each other.
// One class spread over files by subject, in the order a turn takes them:
//   BoardGeometry.cpp  cells, positions, state names
//   Construction.cpp   building the level, start boosters, the opening popup
//   TurnCycle.cpp      input, the swap, the resolution loop, the end of the turn, turn work
//   Matching.cpp       runs of a colour
//   Breakers.cpp       which shapes make special pieces, what they destroy when they fire
//   Destruction.cpp    one piece's life: hit, layers, replacement
//   Collection.cpp     targets counted, flights to the top bar, collectibles leaving
//   Gravity.cpp        falls, slides and refill
//   Picking.cpp        clicks and keys: a picked-up piece, the keyboard cursor, the shake
//   Gingerbread.cpp, Hints.cpp, Boosters.cpp, LevelEnd.cpp  the later stages of a level

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "game/play/ItemType.h"
#include "game/play/Node.h"
#include "game/play/PlayView.h"
#include "game/play/TurnWork.h"

class Node;
class Item;
class Tile;
class Waffle;
class Cage;
namespace engine::ui {
class Text;
}

enum class GAME_STATE : int32_t {
    PREPARING_LEVEL = 0,
    WAITING_USER_SWAP = 1,
    PRE_WIN_AUTO_PLAYING = 2,
    OPENING_POPUP = 3,
    NO_MATCHES_REGENERATING = 4,
    DESTROYING_ITEMS = 5,
};
const char* GameStateName(GAME_STATE s);

enum class BOOSTER_TYPE : int32_t {
    NONE = 0,
    SINGLE_BREAKER = 1,
    COLUMN_BREAKER = 2,
    ROW_BREAKER = 3,
    RAINBOW_BREAKER = 4,
    OVEN_BREAKER = 5,
    BEGIN_FIVE_MOVES = 6,
    BEGIN_RAINBOW_BREAKER = 7,
    BEGIN_BOMB_BREAKER = 8,
};

using MatchList = std::vector<std::vector<Item*>>;

class Board : public engine::Behaviour {
public:
    static inline Board* Instance = nullptr;

    // Model.
    std::vector<Node*> nodes;
    engine::Vector3 firstNodePosition;
    GAME_STATE state = GAME_STATE::PREPARING_LEVEL;
    bool lockSwap = false;
    int moveLeft = 0;
    int dropTime = 0;
    int score = 0;
    int star = 0;
    int target1Left = 0, target2Left = 0, target3Left = 0, target4Left = 0;
    BOOSTER_TYPE booster = BOOSTER_TYPE::NONE;
    std::vector<engine::Handle<Item>> boosterItems;
    engine::Handle<Item> ovenTouchItem;
    int destroyingItems = 0;
    int droppingItems = 0;
    int flyingItems = 0;
    int matching = 0;
    int turnWork = 0;  // running parts of the turn (TurnWork), see TurnCycle.cpp
    // Rainbow and changing lists may overlap; the board shows DESTROYING_ITEMS while any runs
    // and gets back the state the first one found when the last ends.
    int destroyingLists = 0;
    GAME_STATE stateBeforeLists = GAME_STATE::WAITING_USER_SWAP;
    bool movingGingerbread = false;
    bool generatingGingerbread = false;
    bool skipGenerateGingerbread = false;
    int skipGingerbreadCount = 0;
    std::vector<engine::Handle<Item>> changingList;
    std::vector<engine::Handle<Item>> sameColorList;
    engine::Handle<Item> touchedItem;
    engine::Handle<Item> swappedItem;
    int m_iMark1PosColRowBreak = -1;
    int m_iMark2PosColRowBreak = -1;
    int m_iBonusStatus = -1;
    int m_iHintCount = 2;
    int m_iHintReward = 10;
    int LevelName = 0;

    // Construction and the opening of the level.
    int m_iCurBestScore = 0;
    int checkHintCall = 0;
    bool m_bIsOpenTargetPopup = false;
    engine::Handle<engine::GameObject> objCanvasUITop;

    // The play screen around the board (none in headless rule runs), and the scene objects
    // the rules move themselves (filled by the scene).
    engine::Handle<PlayView> view;
    engine::Handle<engine::GameObject> target1, target2, target3, target4;
    engine::Handle<engine::GameObject> objBtnVideo5Move;
    engine::Handle<engine::GameObject> objTapToSkip;
    engine::Handle<engine::GameObject> objHelpPanel;
    int m_iTimeCountVideo5Move = 0;
    std::string targetPopup = "Prefabs/PlayScene/UI/TargetPopup";
    std::string losePopup = "Prefabs/PlayScene/UI/LosePopup";

    // Decorations attached to a piece turned into a special piece (index colour − 1).
    std::vector<std::string> pArrObj_BoomEffects, pArrObj_CollumEffects, pArrObj_RowEffects, pArrObj_XEffects;
    std::string pObj_RainBowEffect;

    // Hints (their rules come with the hint subsystem).
    std::vector<engine::Handle<Item>> hintItems;

    // --- hints and dead boards (Hints.cpp) ---------------------------------------------
    int showHintCall = 0;
    int checkHintPress = 0;
    engine::Handle<engine::ui::Text> txHintTime;
    engine::Handle<engine::GameObject> objHintGroup;
    std::string objEffHint = "Effects/Hint";
    std::vector<engine::Handle<engine::GameObject>> EffHintList;
    std::string noMatchesPopup = "Prefabs/PlayScene/UI/NoMatchesdPopup";
    bool m_bNoMoveGivenUp = false;  // recolouring found no move; retried after the next action
    void Hint();
    bool GetHintByRainbowItem();
    bool GetHintByBreaker();
    bool GetHintByColor();
    std::vector<int>& Shuffle(std::vector<int>& list);
    void NoMoveRegenerate();
    void OnClick_ShowHint();
    engine::Routine IEShowHintPress();
    void OnCompleteShowHint(Item* item);
    void ShowEffHint(engine::GameObject* piece);
    void DestroyEffHint();
    void UpdateHintTime();
    void SetRewardHintTime();

    // --- boosters (Boosters.cpp) ---------------------------------------------------------
    std::string objHamerAnim = "Prefabs/PlayScene/Booster/HammerAnim";
    std::string objCollum = "Prefabs/PlayScene/Booster/ColumnAnim";
    std::string objRow = "Prefabs/PlayScene/Booster/RowAnim";
    std::string objRainBow = "Prefabs/PlayScene/Booster/RainbowAnim";
    engine::Routine DestroySingleBooster(engine::Handle<Item> boosterItem);
    engine::Routine DestroyColumnBooster(engine::Handle<Item> boosterItem);
    engine::Routine DestroyRowBooster(engine::Handle<Item> boosterItem);
    engine::Routine DestroyRainbowBooster(engine::Handle<Item> boosterItem);
    engine::Routine DestroyOvenBooster(engine::Handle<Item> boosterItem);

    // --- gingerbread (Gingerbread.cpp) ---------------------------------------------------
    bool IsGingerbreadTarget() const;
    std::vector<Item*> GingerbreadOnBoard() const;
    Item* GetUpperItem(Node* node) const;

    // --- level end (LevelEnd.cpp) ------------------------------------------------------
    bool m_bSkipedLevelCompleteProgress = false;
    int m_iLevelScoreIfSkip = 0;
    bool m_bIsShowedWinUI = false;
    std::string objEffBonus = "Effects/BonusFly";
    std::string objCreatJewelEff = "Effects/JewelCreatEndGame";
    std::string objPlus5MovesPopup = "Prefabs/PlayScene/UI/Plus5Moves";
    engine::Handle<engine::GameObject> objCoinBar;
    std::string completedPopup = "Prefabs/PlayScene/UI/CompletedPopup";
    std::string winPopup = "Prefabs/PlayScene/UI/WinPopup";
    std::string ratePopup = "Prefabs/Popups/MenuRate";
    std::string rewardShowPopup = "Prefabs/Popups/RewardShowing";
    std::string freeVideoCoinsPopup = "Prefabs/Popups/FreeCoinByVideo";
    void ProgressTaptoSkip();
    std::vector<Item*> GetRandomItems(int number);
    std::vector<Item*> GetAllSpecialItems() const;
    void BonusFlyEff(engine::Transform* transEndPos);
    engine::Routine CreatSpecialJewelAtBonusTime(engine::Handle<Item> item);
    engine::Routine FlyPlus5moveToTopBar(engine::Handle<engine::GameObject> objTransOfTopMove);
    std::string GetString_TargetLeft() const;
    bool IsShowRateAtLevel() const;
    void ShowMenuRate();
    engine::Routine IEShowMenuRate();
    void ShowRewardShowPopup();
    void ShowFreeVideoCoinsPopup();
    // Back to play after a loss with exactly Configure::plusMoves moves (the lose popup's
    // continues); closes the lose popup.
    void ContinueAfterLose();

    // --- geometry ---------------------------------------------------------------------
    int row() const { return m_row; }
    int column() const { return m_column; }
    int NodeOrder(int i, int j) const { return j + i * column(); }
    Node* GetNode(int r, int c) const {
        if (r < 0 || c < 0 || r >= m_row || c >= m_column) return nullptr;
        size_t order = size_t(c + r * m_column);
        return order < nodes.size() ? nodes[order] : nullptr;
    }
    static float NodeSize() { return 0.96f; }
    // Asked for every piece of every fall: kept inline.
    [[gnu::always_inline]] engine::Vector3 NodeLocalPosition(int i, int j) {
        // (0, 0, 0) means "not computed yet"; the grid never puts its first cell exactly there.
        if (firstNodePosition == engine::Vector3::zero()) [[unlikely]]
            firstNodePosition = CalculateFirstNodePosition();
        return {firstNodePosition.x + float(j) * NodeSize(), firstNodePosition.y - float(i) * NodeSize(), 0};
    }
    engine::Vector3 NodeLocalPosition(int order);
    std::pair<int, int> NodeRowColumn(int order) const { return {order / column(), order % column()}; }
    engine::Vector3 CalculateFirstNodePosition() const;
    engine::Vector3 ColumnFirstItemPosition(int i, int j);

    // --- construction -----------------------------------------------------------------
    void GenerateBoard();
    void GenerateTileLayer();
    void GenerateTileBorder();
    void GenerateWaffleLayer();
    void GenerateItemLayer();
    void GenerateCageLayer();
    void GenerateCollectibleBoxByColumn();
    void GenerateCollectibleBoxByNode();
    void DisableMaskItems();
    void EnableMaskItems();
    void GenerateNoMatches();
    void CheckStartTargetPopup();
    engine::Routine IECheckStartTargetPopup();
    void TargetPopup();
    engine::Routine StartTargetPopup();

    // --- turn -------------------------------------------------------------------------
    // Nothing of a turn runs: no swap, loop, rainbow list, booster, reshuffle, fall,
    // destruction or flight.
    bool IsStable() const;
    // The one rule for input: a swap, a tap, a booster or a hint is taken now.
    bool AcceptsInput() const;
    // The only writer of `state`.
    void SetState(GAME_STATE s) { state = s; }
    void BeginTurnWork();
    void EndTurnWork();
    void FindMatches();
    engine::Routine DestroyMatches();
    // Gingerbread, win or loss, the dead-board check: once the last running part has ended.
    engine::Routine EndOfTurn();

    // --- clicks and keys (Picking.cpp) ---------------------------------------------------
    // Besides a drag: a click picks a piece up (a ring shows it) and a click on a neighbour
    // swaps the two; the arrow keys move a cursor, Space or Return picks up the piece under it
    // and an arrow then swaps. Every swap goes through Item::SwapDirection, like a drag, and
    // only while AcceptsInput holds.
    engine::Handle<Item> selectedItem;
    int cursorRow = -1, cursorColumn = -1;  // the keyboard cursor's cell; -1 while hidden
    void SelectItem(Item* item);
    void ClearSelection();
    // Swaps the picked-up piece with the piece in `neighbour` (a cell next to it).
    bool SwapSelectedWith(Node* neighbour);
    // An arrow key: moves the cursor one cell, or swaps the picked-up piece that way.
    void CursorKey(int dRow, int dColumn);
    // Space or Return: picks up (or puts down) the piece under the cursor; with a booster
    // armed, applies it there.
    void CursorPick();
    // A small shake of a piece that cannot move.
    static void ShakeItem(Item* item);
    // Puts a picked-up piece down and hides the cursor; answers whether there was one (the
    // back key does this before anything else).
    bool PutDown();

    // --- matching ---------------------------------------------------------------------
    MatchList GetMatches(FIND_DIRECTION direction = FIND_DIRECTION::NONE, int matches = 3) const;
    bool HasMatches() const;  // GetMatches(NONE, 3) is not empty, without building the lists
    bool AnyRun(FIND_DIRECTION direction, int matches) const;

    // --- gravity ----------------------------------------------------------------------
    void Drop();
    void SetDropTargets();
    void GenerateNewItems(bool IsDrop, engine::Vector3 pos);
    void Move();
    void DropItems();
    std::vector<ITEM_TYPE> CheckGenerateCollectible() const;
    bool CheckGenerateMarshmallow() const;
    int CollectibleOnBoard(int color) const;
    static ITEM_TYPE ColorToCollectible(int color);
    int MarshmallowOnBoard() const;

    // --- destruction and collection ------------------------------------------------------
    void DestroyNeighborItems(Item* item);
    void CollectItem(Item* item);
    void CollectWaffle(Waffle* waffle);
    void CollectCage(Cage* cage);
    bool CollectCollectible();
    engine::Routine CollectItemAnim(engine::Handle<engine::GameObject> obj, int order);
    bool IsLevelCompleted() const;
    engine::Routine WaitForZero(const int* counter);

    // --- breakers ---------------------------------------------------------------------
    void SetBombBreakerOrXBreakerCombine(const MatchList& lists);
    void SetColRowBreakerCombine(const std::vector<Item*>& combine);
    void SetRainbowCombine(const std::vector<Item*>& combine);
    std::vector<Item*> ItemAround(Node* node) const;
    std::vector<Item*> XCrossItems(Node* node) const;
    std::vector<Item*> ColumnItems(int col) const;
    std::vector<Item*> RowItems(int r) const;
    void DoubleRainbowDestroy();
    engine::Routine StartDestroySameColorList();
    void BeginDestroyingList();
    void EndDestroyingList();
    engine::Routine StartDestroyChangingList();
    engine::Routine DestroyWholeBoard();

    // --- the later stages of a level; these call into their own subsystems -------------
    void HideHint();
    engine::Routine ShowHint();
    engine::Routine CheckNoMatch();
    void BeginBooster();
    void DestroyBoosterItems(Item* item);
    bool MoveGingerbread();
    bool GenerateGingerbread();
    engine::Routine PreWinAutoPlay();
    engine::Routine ShowWinPopup(float delay);
    void SaveLevelInfo(bool bIsLose);
    void ShowInspiringPopup();
    void OpenLosePopup();
    engine::Routine Plus5MovesPopup(float delay);

    // Helpers shared by the rules.
    int& TargetLeft(int order);  // 1..4
    engine::Handle<engine::GameObject> TargetIcon(int order) const;
    void PlaceEffect(const std::string& templatePath, engine::Vector3 position, float depth = 0,
                     float lifetime = 1.f);
    engine::Transform* ItemsRoot();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The passes of a fall, over the columns of `room` only (bit j: column j has an empty cell
    // that can hold a piece; every column when the board is wider than 64).
    uint64_t ColumnsWithRoom() const;
    void SetDropTargets(uint64_t room);
    void GenerateNewItems(bool IsDrop, engine::Vector3 pos, uint64_t room);
    void Move(uint64_t room);
    void InputCheck();
    void PointerCheck();
    void KeyCheck();
    void ShowPicking();
    engine::Handle<Item> m_pressedItem;  // the piece a press began on, for a click
    engine::Handle<engine::GameObject> m_selectionRing, m_cursor;
    bool m_bEndOfTurnPending = false;  // a loop ended while other work ran; the last one ends the turn
    bool m_bShuttingDown = false;
    int m_row = 0;  // the level's size, fixed for the board's life
    int m_column = 0;
    engine::Handle<engine::GameObject> m_itemsRoot;
    // Reused by the board-wide match searches: per cell, the piece that can join a run and its
    // key (equal keys side by side continue a run).
    struct Span {
        int16_t lo = -1, hi = -1;  // a long enough run's ends along its line; -1 when none
    };
    struct MatchScratch {
        std::vector<Item*> items;
        std::vector<int> keys;
        std::vector<Span> rowRun, colRun;
    };
    mutable MatchScratch m_matchScratch;
};
