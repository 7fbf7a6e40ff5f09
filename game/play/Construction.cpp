// Building the board from the loaded level: cells, tiles and borders, layers, masks,
// collectible boxes, the start boosters, the recolouring of ready-made matches, and the
// target popup that opens the board for play.

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace {
// GenerateNoMatches recolours until no match is left; a level whose fixed pieces form a
// match would never get there, so the passes are bounded.
constexpr int kMaxNoMatchPasses = 64;

// Looks through all four target slots, so a target type counts wherever the level lists it. It
// reads the loader without a null check, so it relies on Start having confirmed that the loader
// exists.
bool HasTargetOfType(TARGET_TYPE t) {
    auto* l = LevelLoader::instance;
    return l->target1Type == t || l->target2Type == t || l->target3Type == t || l->target4Type == t;
}
}  // namespace

// Runs before Start and claims the single Instance slot. A second board destroys its own object
// and returns early, so it neither registers templates nor copies a size.
void Board::Awake() {
    if (Instance && Instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    PlayTemplates::Register();
    // Level 0 is taken to mean that nothing has been loaded yet. The load has to come before the
    // size is copied below, or the board would take the row and column counts of an empty level.
    if (LevelLoader::instance && LevelLoader::instance->level == 0) LevelLoader::instance->LoadLevel(true);
    // The size is fixed from here on, so positions asked for before the board is built agree.
    if (LevelLoader::instance) {
        m_row = LevelLoader::instance->row;
        m_column = LevelLoader::instance->column;
    }
}

void Board::OnDestroy() {
    m_bShuttingDown = true;  // routines stopped now must not start new ones
    // A duplicate board rejected in Awake also ends up here. Without this check its destruction
    // would clear the Instance that belongs to the surviving board.
    if (Instance != this) return;
    Instance = nullptr;
}

// Copies the level's limits into the board, builds the cells and pieces, then schedules the target
// popup. Without a Configure or a LevelLoader it stops before building anything, which is why the
// generation methods use the loader without checking it.
void Board::Start() {
    LevelLoader* level = LevelLoader::instance;
    Configure* config = Configure::instance;
    if (!level || !config) {
        Debug::LogError("Board needs Configure and LevelLoader in the scene");
        return;
    }
    SetState(GAME_STATE::PREPARING_LEVEL);
    LevelName = level->level;
    config->autoPopup = 0;
    checkHintCall = 0;

    // The board gets its own copies of the move and target counts, so the amounts in the loader
    // still describe the level as loaded.
    moveLeft = level->moves;
    target1Left = level->target1Amount;
    target2Left = level->target2Amount;
    target3Left = level->target3Amount;
    target4Left = level->target4Amount;

    m_iCurBestScore = (GameData::instance ? GameData::instance->GetLevelScore(LevelName) : 0);

    // The order matters: boosters need pieces that already exist, and recolouring comes last so
    // that it judges the board with the booster pieces in place. All three finish before the popup
    // routine gets past its first wait.
    GenerateBoard();
    BeginBooster();
    GenerateNoMatches();
    StartCoroutine(IECheckStartTargetPopup());

    objCanvasUITop = GameObject::Find("CanvasUITop");
}

// Creates the nodes first and then fills them layer by layer. Later layers read what earlier ones
// left on the node: borders look at neighbouring tiles, and collectible boxes are parented to
// tiles.
void Board::GenerateBoard() {
    if (auto* v = objBtnVideo5Move.get()) v->SetActive(false);
    if (auto* t = objTapToSkip.get()) t->SetActive(false);

    LevelLoader* level = LevelLoader::instance;
    nodes.clear();
    nodes.reserve(size_t(m_row * m_column));
    // Nodes are stored row by row, so the node at row i and column j sits at index i * m_column +
    // j. With 9 columns, row 2, column 3 is index 21.
    for (int i = 0; i < m_row; ++i) {
        for (int j = 0; j < m_column; ++j) {
            GameObject* obj = Templates::Instantiate(Configure::NodePrefab(), transform());
            // If the prefab cannot be instantiated, a bare object with a Node component takes its
            // place, so nodes always ends up with m_row * m_column entries and no gaps.
            if (!obj) obj = GameObject::Create("Node", transform());
            Node* node = obj->GetComponent<Node>();
            if (!node) node = obj->AddComponent<Node>();
            obj->name = "Node " + std::to_string(NodeOrder(i, j));
            node->board = this;
            node->i = i;
            node->j = j;
            nodes.push_back(node);
        }
    }
    (void)level;

    if (auto* help = objHelpPanel.get()) help->SetActive(true);

    GenerateTileLayer();
    GenerateTileBorder();
    GenerateWaffleLayer();
    GenerateItemLayer();
    GenerateCageLayer();
    GenerateCollectibleBoxByColumn();
    GenerateCollectibleBoxByNode();

    // This has to follow the item layer, because it switches off masks and changes items that do
    // not exist before then.
    if (engine::Tutorial::Current().ShowsHelpOnGamePlay()) DisableMaskItems();
}

// Gives each node a tile object, including cells of type NONE, which use their own prefab. A
// non-null node->tile therefore does not prove that the cell is playable; the tile's type has to
// be checked as well. Cells beyond the end of the level data count as NONE.
void Board::GenerateTileLayer() {
    const auto& data = LevelLoader::instance->tileLayerData;
    for (Node* node : nodes) {
        size_t order = size_t(node->OrderOnBoard());
        TILE_TYPE type = order < data.size() ? data[order] : TILE_TYPE::NONE;
        std::string path = type == TILE_TYPE::LIGHT_TILE  ? Configure::LightTilePrefab()
                           : type == TILE_TYPE::DARD_TILE ? Configure::DarkTilePrefab()
                                                          : Configure::NoneTilePrefab();
        GameObject* obj = Templates::Instantiate(path, node->transform());
        if (!obj) continue;
        obj->name = "Tile";
        obj->transform()->localPosition = NodeLocalPosition(node->i, node->j);
        Tile* tile = obj->GetComponent<Tile>();
        if (!tile) tile = obj->AddComponent<Tile>();
        tile->type = type;
        tile->node = node;
        node->tile = tile;
    }
}

// A separate pass after the tile layer, because a tile picks its borders from its neighbours, and
// half of those would still be missing if this were done while tiles were being created.
void Board::GenerateTileBorder() {
    for (Node* node : nodes)
        if (node->tile) node->tile->SetBorder();
}

// Works out the prefab name for each of the four sides from the surrounding cells and instantiates
// the sides that face no tile. Only light and dark tiles draw borders, so the edge between a tile
// and an empty cell is drawn once, from the tile's side.
void Tile::SetBorder() {
    if (type != TILE_TYPE::LIGHT_TILE && type != TILE_TYPE::DARD_TILE) return;
    const Node* n = node;
    auto is = [](const Node* x) { return TileNode(x); };
    struct Side {
        bool needed;
        std::string folder, first, second, third;
        Vector3 offset;
    };
    // A side gets a border where the neighbour is no tile; its corners depend on the two
    // cells at the ends of that side (bevel where the diagonal continues, straight where
    // the edge continues, a corner where it turns).
    Side sides[4] = {
        {!is(n->TopNeighbor()),
         Configure::TileBorderTop(),
         "top_",
         is(n->TopLeftNeighbor()) ? "left_bevel_"
         : is(n->LeftNeighbor())  ? "top_"
                                  : "left_corner_",
         is(n->TopRightNeighbor()) ? "right_bevel"
         : is(n->RightNeighbor())  ? "top"
                                   : "right_corner",
         {0, borderPosition, 0}},
        {!is(n->BottomNeighbor()),
         Configure::TileBorderBottom(),
         "bottom_",
         is(n->BottomLeftNeighbor()) ? "left_bevel_"
         : is(n->LeftNeighbor())     ? "bottom_"
                                     : "left_corner_",
         is(n->BottomRightNeighbor()) ? "right_bevel"
         : is(n->RightNeighbor())     ? "bottom"
                                      : "right_corner",
         {0, -borderPosition, 0}},
        {!is(n->LeftNeighbor()),
         Configure::TileBorderLeft(),
         "left_",
         is(n->TopLeftNeighbor()) ? "top_bevel_"
         : is(n->TopNeighbor())   ? "left_"
                                  : "top_corner_",
         is(n->BottomLeftNeighbor()) ? "bottom_bevel"
         : is(n->BottomNeighbor())   ? "left"
                                     : "bottom_corner",
         {-borderPosition, 0, 0}},
        {!is(n->RightNeighbor()),
         Configure::TileBorderRight(),
         "right_",
         is(n->TopRightNeighbor()) ? "top_bevel_"
         : is(n->TopNeighbor())    ? "right_"
                                   : "top_corner_",
         is(n->BottomRightNeighbor()) ? "bottom_bevel"
         : is(n->BottomNeighbor())    ? "right"
                                      : "bottom_corner",
         {borderPosition, 0, 0}},
    };
    for (auto& s : sides) {
        if (!s.needed) continue;
        // The three parts join into the prefab name. A tile with no neighbours gets
        // "top_left_corner_right_corner" on top; if only its left neighbour is a tile, the same
        // side becomes "top_top_right_corner". Changing any part, including its underscores, means
        // renaming the matching prefab.
        std::string borderName = s.first + s.second + s.third;
        GameObject* border = Templates::Instantiate(s.folder + borderName, transform());
        if (!border) continue;
        border->name = borderName;
        border->transform()->SetPosition(transform()->position() + s.offset);
    }
}

void Board::GenerateWaffleLayer() {
    const auto& data = LevelLoader::instance->waffleLayerData;
    for (Node* node : nodes) {
        size_t order = size_t(node->OrderOnBoard());
        WAFFLE_TYPE type = order < data.size() ? data[order] : WAFFLE_TYPE::NONE;
        std::string path = type == WAFFLE_TYPE::WAFFLE_1   ? Configure::Waffle1()
                           : type == WAFFLE_TYPE::WAFFLE_2 ? Configure::Waffle2()
                           : type == WAFFLE_TYPE::WAFFLE_3 ? Configure::Waffle3()
                                                           : std::string();
        // Cells without a waffle give an empty path and are skipped, so node->waffle is not
        // assigned for them.
        if (path.empty()) continue;
        GameObject* obj = Templates::Instantiate(path, node->transform());
        if (!obj) continue;
        obj->name = "Waffle";
        obj->transform()->localPosition = NodeLocalPosition(node->i, node->j);
        Waffle* waffle = obj->GetComponent<Waffle>();
        if (!waffle) waffle = obj->AddComponent<Waffle>();
        waffle->type = type;
        waffle->node = node;
        node->waffle = waffle;
    }
}

void Board::GenerateItemLayer() {
    const auto& data = LevelLoader::instance->itemLayerData;
    for (Node* node : nodes) {
        if (!node->CanStoreItem()) continue;
        size_t order = size_t(node->OrderOnBoard());
        node->GenerateItem(order < data.size() ? data[order] : ITEM_TYPE::NONE);
        // The mask is created for every node that can store an item, even when GenerateItem left
        // the node empty.
        GameObject* mask = Templates::Instantiate(Configure::Mask(), node->transform());
        if (!mask) continue;
        mask->name = "Mask";
        mask->transform()->localPosition = NodeLocalPosition(node->i, node->j);
        node->objMask = mask;
    }
}

void Board::GenerateCageLayer() {
    const auto& data = LevelLoader::instance->cageLayerData;
    for (Node* node : nodes) {
        size_t order = size_t(node->OrderOnBoard());
        // Only CAGE_1 produces a cage; any other value, or a cell beyond the end of the data, is
        // skipped.
        if (order >= data.size() || data[order] != CAGE_TYPE::CAGE_1) continue;
        GameObject* obj = Templates::Instantiate(Configure::Cage1(), node->transform());
        if (!obj) continue;
        obj->name = "Cage";
        obj->transform()->localPosition = NodeLocalPosition(node->i, node->j);
        Cage* cage = obj->GetComponent<Cage>();
        if (!cage) cage = obj->AddComponent<Cage>();
        cage->type = CAGE_TYPE::CAGE_1;
        cage->node = node;
        node->cage = cage;
    }
}

// Puts a box under the last row of each marked column, and only when the level has a collectible
// target. With 9 rows, a marker of 4 selects row 8, column 4. Cells that cannot store an item or
// have no tile are passed over.
void Board::GenerateCollectibleBoxByColumn() {
    if (!HasTargetOfType(TARGET_TYPE::COLLECTIBLE)) return;
    for (int c : LevelLoader::instance->collectibleCollectColumnMarkers) {
        Node* node = GetNode(m_row - 1, c);
        if (!node || !node->CanStoreItem() || !node->tile) continue;
        if (GameObject* box = Templates::Instantiate(Configure::CollectibleBox(), node->tile->transform()))
            box->name = "Box";
    }
}

void Board::GenerateCollectibleBoxByNode() {
    if (!HasTargetOfType(TARGET_TYPE::COLLECTIBLE)) return;
    const auto& markers = LevelLoader::instance->collectibleCollectNodeMarkers;
    for (Node* node : nodes) {
        // The loop runs over nodes and not over markers, so a marker listed twice still yields one
        // box, and a marker matching no node is ignored.
        if (std::find(markers.begin(), markers.end(), node->OrderOnBoard()) == markers.end()) continue;
        if (!node->tile) continue;
        if (GameObject* box = Templates::Instantiate(Configure::CollectibleBox(), node->tile->transform()))
            box->name = "Box";
    }
}

// Turns off the mask objects and the items' reaction to them together; EnableMaskItems reverses
// both. Nodes without a mask or an item are tolerated.
void Board::DisableMaskItems() {
    for (Node* node : nodes) {
        if (auto* m = node->objMask.get()) m->SetActive(false);
        if (node->item) node->item->SetMaskInteraction(false);
    }
}

void Board::EnableMaskItems() {
    for (Node* node : nodes) {
        if (auto* m = node->objMask.get()) m->SetActive(true);
        if (node->item) node->item->SetMaskInteraction(true);
    }
}

// Turns a level entry into a real piece on this node. Random entries are resolved to a concrete
// kind first, so the template path, type and colour all describe the same piece. NONE, a kind
// without a template path, or a failed instantiation leaves the node without a new item.
void Node::GenerateItem(ITEM_TYPE type) {
    LevelLoader* level = LevelLoader::instance;
    if (type == ITEM_TYPE::NONE) return;
    if (type == ITEM_TYPE::COOKIE_RAMDOM) {
        type = level->RandomCookie();
    } else if (type == ITEM_TYPE::GINGERBREAD_RANDOM || type == ITEM_TYPE::ROCK_CANDY_RANDOM) {
        // Gingerbread and rock candy borrow their colour from a randomly drawn cookie. A colour of
        // 0 means the draw gave no usable cookie, and no piece is made.
        int c = ItemKind::CookieColor(level->RandomCookie());
        if (c == 0) return;
        type = type == ITEM_TYPE::GINGERBREAD_RANDOM ? ItemKind::Gingerbread(c) : ItemKind::RockCandy(c);
    }
    const std::string& path = PlayTemplates::ItemTemplatePath(type);
    if (path.empty()) return;
    GameObject* obj = Templates::Instantiate(path, transform());
    if (!obj) return;
    obj->name = "Item";
    obj->transform()->localPosition = board->NodeLocalPosition(i, j);
    Item* it = obj->GetComponent<Item>();
    if (!it) it = obj->AddComponent<Item>();
    it->node = this;
    it->board = board;
    it->type = type;
    it->color = ItemKind::ColorOf(type);
    it->SetMaskInteraction(!engine::Tutorial::Current().IsHelp());
    item = it;
}

// Repeatedly finds runs of three or more and recolours their random cookies until a search comes
// back empty. Each pass searches again because a new colour can complete a different run. After 64
// passes that still leave a match it logs a warning and keeps the board as it is.
void Board::GenerateNoMatches() {
    MatchList matches = GetMatches(FIND_DIRECTION::NONE, 3);
    int passes = 0;
    while (!matches.empty()) {
        if (++passes > kMaxNoMatchPasses) {
            Debug::LogWarning("Level " + std::to_string(LevelName) +
                              " keeps a ready-made match: its fixed pieces cannot be recoloured away");
            return;
        }
        for (auto& list : matches) {
            int k = 0;
            for (Item* it : list) {
                // A start booster's piece was paid for: another piece of the run takes the colour.
                if (it && it->IsCookie() && it->OriginCookieType() == ITEM_TYPE::COOKIE_RAMDOM) {
                    // The excluded colour moves up by one for each piece recoloured in the run:
                    // for three cookies of colour 2 the exclusions are 2, 3 and 4. The piece's old
                    // colour is read before the call replaces it.
                    it->GenerateColor(it->color + k);
                    ++k;
                }
            }
        }
        matches = GetMatches(FIND_DIRECTION::NONE, 3);
    }
}

// Picks a random level colour that differs from the excluded one and from the neighbours above,
// left and right. With colours 1 to 5, an exclusion of 2 and neighbours 3, 2 and 5, the choice is
// between 1 and 4. An empty colour list leaves the piece unchanged.
void Item::GenerateColor(int except) {
    const auto& colors = LevelLoader::instance->usingColors;
    if (colors.empty()) return;
    // A missing neighbour or an empty cell reports -1, a value that rules out no ordinary colour.
    auto colorAt = [](Node* n) { return n && n->item ? n->item->color : -1; };
    int up = colorAt(node->TopNeighbor()), left = colorAt(node->LeftNeighbor()),
        right = colorAt(node->RightNeighbor());
    std::vector<int> candidates;
    for (int c : colors)
        if (c != except && c != up && c != left && c != right) candidates.push_back(c);
    // With no candidate the colour still comes from the level's colours (never one outside
    // them), so the piece always gets a kind and picture that match its colour.
    int c = colors[size_t(Random::Range(0, int(colors.size())))];
    // Both draws pass the list size as the upper bound and use the result as an index, so they
    // depend on Range excluding that bound.
    if (!candidates.empty()) c = candidates[size_t(Random::Range(0, int(candidates.size())))];
    color = c;
    // Colours 1 to 6 have a cookie kind, and type and sprite are switched together so that
    // matching and display agree.
    if (c >= 1 && c <= 6) {
        type = ItemKind::Cookie(c);
        SetSprite(type);
    }
}

void Board::CheckStartTargetPopup() {
    StartCoroutine(IECheckStartTargetPopup());
}

// Opens the popup after five seconds at the latest. If TargetPopup was already called in the
// meantime, its flag turns this later call into a no-op.
Routine Board::IECheckStartTargetPopup() {
    co_await WaitForSeconds(5.0f);
    TargetPopup();
}

void Board::TargetPopup() {
    if (m_bIsOpenTargetPopup) return;
    // Set before any other work so that a second caller cannot start the sequence, and with it the
    // start of play, twice.
    m_bIsOpenTargetPopup = true;
    if (GameObject* t = GameObject::Find("TransitionCanvas")) engine::Destroy(t);
    engine::Navigation::Current().HideLoadingImage();
    StartCoroutine(StartTargetPopup());
}

// Shows the target for a moment and then hands the board to the player. The waits add up to 3
// seconds, so when the timer from Start triggers it, swapping begins about 8 seconds after Start.
Routine Board::StartTargetPopup() {
    SetState(GAME_STATE::OPENING_POPUP);
    co_await WaitForSeconds(1.0f);
    if (AudioManager::instance) AudioManager::instance->PopupTargetAudio();
    engine::Popups::Current().Open(targetPopup);
    co_await WaitForSeconds(1.5f);
    // The popup is closed by name, so this string has to match the instantiated popup object;
    // renaming the prefab means changing it here too.
    engine::Popups::Current().Close("TargetPopup(Clone)");
    co_await WaitForSeconds(0.5f);

    // The state changes only after the popup has been closed and given half a second, so input is
    // not awaited while it still covers the board.
    SetState(GAME_STATE::WAITING_USER_SWAP);
    // Help and the check for a board without moves exclude each other here: in a help level the
    // tutorial takes over instead.
    if (engine::Tutorial::Current().IsHelp()) {
        engine::Tutorial::Current().ShowOnGamePlay();
    } else {
        StartCoroutine(CheckNoMatch());
    }
    Configure* config = Configure::instance;
    if (config->beginFiveMoves) StartCoroutine(Plus5MovesPopup(0));
    if (config->beginGiftVideo == 1) {
        StartCoroutine(Plus5MovesPopup(0.5f));
        // Cleared once used, so the gift applies to this board only and the next one starts
        // without it unless it is set again.
        config->beginGiftVideo = 0;
    }
    // The banner is held back during help, and it is requested only when the internet can be
    // reached.
    if (!engine::Tutorial::Current().IsHelp() && engine::GameServer::Current().InternetReachable())
        engine::Adverts::Current().ShowBanner(true);
}
