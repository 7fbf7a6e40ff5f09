/*
 * Builds the shared pieces of the friends and ranking screens: popup card, tabs, player rows, a
 * scrolling list and a loading sign. A list keeps its entries apart from a small pool of row
 * objects; each frame it works out the first entry in view and, when that or the data has changed,
 * refills and moves the rows. A press on a row's button passes the player's id from the row to the
 * list and from there to the screen.
 */
#include "game/friends/FriendsKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Decoration.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Mask.h"
#include "game/hud/UIKit.h"
#include "game/online/ClientGameController.h"
#include "game/social/AvatarCache.h"
#include "game/social/FBGraph.h"

using namespace engine;
using namespace UIKit;

namespace FriendsKit {

SpriteRef AvatarOf(const PlayerRef& player) {
    // Tries the downloaded picture first, then the player's own sprite, then the client's sprite
    // for the chosen icon, and ends with avatar 1, so a row has a picture even while a download is
    // running.
    if (!player) return Art("Avatars/Avatar1");
    if (!player->strId_Fb.empty()) {
        if (auto kept = AvatarCache::Default().Find(player->strId_Fb)) return AvatarCache::SpriteOf(*kept);
        // Asked once a run per player; the row shows the picture the next time it fills.
        static std::set<std::string> asked;
        // Configured is tested before the insert, so a player is not marked as asked while no
        // request can be made. The insert reports true only the first time, which stops the
        // refills of a scrolling list from repeating the request.
        if (FBGraph::Configured() && asked.insert(player->strId_Fb).second)
            FBGraph::Instance()->LoadImgFromID(player->strId_Fb, [](const std::string&) {});
    }
    if (player->spriteAvata) return player->spriteAvata;
    if (ClientGameController* c = ClientGameController::Instance)
        if (SpriteRef s = c->AvatarSprite(player->iIndex_Icon)) return s;
    return Art("Avatars/Avatar1");
}

SpriteRef FlagOf(const std::string& countryCode) {
    if (ClientGameController* c = ClientGameController::Instance)
        if (SpriteRef s = c->Flag_NameToSprite(countryCode)) return s;
    return Art("FlagsCountry/zz");
}

ui::Image* Picture(Transform* parent, const std::string& name, SpriteRef sprite, Vector2 size,
                   Vector2 position) {
    ui::Image* img = Panel(parent, name, kMid, size, position, Color::White());
    img->sprite = std::move(sprite);
    img->preserveAspect = true;
    // Clicks go through the picture to the button or row beneath it.
    img->raycastTarget = false;
    return img;
}

namespace {

ui::Text* Outlined(ui::Text* t, float width = 3) {
    t->outlineColor = {0.35f, 0.12f, 0.35f, 1};
    t->outlineWidth = width;
    return t;
}

}  // namespace

ui::Image* PopupRoot(Transform* parent, const std::string& name, Vector2 size, const std::string& title,
                     std::function<void()> onClose) {
    ui::Image* root = Panel(parent, name, kMid, size, {0, 0}, kPanel);
    Slice(root, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    AddPopupAnimator(root->gameObject());
    Popups::Current().Make(root->gameObject());
    // Positions count from the card's middle. For a height of 1120 the top is 560, so the ribbon
    // sits at 550 and, being 96 high, stands 38 above the edge.
    const float top = size.y / 2;
    ui::Image* ribbon = Panel(root->transform(), "Title", kMid, {440, 96}, {0, top - 10}, kButton);
    ribbon->raycastTarget = false;
    Slice(ribbon, "Art/PlayScene/UI/Button.svg", 0.3f, 28);
    Outlined(Label(ribbon->transform(), "Text", title, 48, kMid, {420, 90}, {0, 2}));
    auto* close = Button(root->transform(), "BtnClose", "", kMid, {76, 76}, {size.x / 2 - 34, top - 20},
                         {0.86f, 0.2f, 0.3f, 1}, std::move(onClose));
    Picture(close->transform(), "Icon", Art("Adverts/Close"), {44, 44}, {0, 0});
    return root;
}

ui::AnimatedButton* TabButton(Transform* parent, const std::string& name, const std::string& text,
                              Vector2 size, Vector2 position, std::function<void()> onClick) {
    auto* b = Button(parent, name, "", kMid, size, position, kCream, std::move(onClick));
    ui::Text* label =
        Label(b->transform(), "Label", text, 28, kMid, {size.x - 12, size.y - 8}, {0, 0}, kBlack);
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 14;
    label->resizeTextMaxSize = 28;
    // The label is the tab's first child, so a tab's colour is found the same way everywhere.
    label->transform()->SetSiblingIndex(0);
    return b;
}

void SelectTab(const std::vector<Handle<ui::AnimatedButton>>& tabs, int selected) {
    for (int i = 0; i < int(tabs.size()); ++i) {
        ui::AnimatedButton* b = tabs[size_t(i)].get();
        // A destroyed tab, or one without a label, is passed over. A selected index outside the
        // list leaves the tabs in their plain colours.
        if (!b || b->transform()->childCount() == 0) continue;
        if (auto* label = b->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>())
            label->color = i == selected ? kRed : kBlack;
        if (auto* img = b->gameObject()->GetComponent<ui::Image>())
            img->color = i == selected ? Color{1, 0.85f, 0.3f, 1} : kCream;
    }
}

// --- rows ---------------------------------------------------------------------------------------

void UnitPlayerRow::SetUnitInfor(const PlayerRef& player, int rank, Action action, bool own, bool medals) {
    // Rows are reused for other players, so the medal, number and button are switched both on and
    // off here; otherwise the last player's would remain. A null player leaves the row as it was.
    if (!player) return;
    // The button callback reads this at the moment of the press, so a reused row reports the
    // player it now shows.
    m_iID = player->iIndex_Id;
    if (auto* t = txName.get()) {
        t->text = player->strName;
        t->color = own ? kGreen : kText;
    }
    if (auto* t = txLevel.get()) t->text = "Level " + std::to_string(player->iLevel);
    if (auto* t = txStar.get()) t->text = Grouped(player->iStar);
    if (auto* t = txCoin.get()) t->text = Grouped(player->iCoin);
    if (auto* i = ImgAvatar.get()) i->sprite = AvatarOf(player);
    if (auto* i = ImgCountry.get()) i->sprite = FlagOf(player->strCountry_Code);
    if (auto* i = background.get()) i->color = own ? kOwnRowColor : kRowColor;
    // With medals, rank 2 shows Medal2 and hides the number; without them it shows "2". Rank 0
    // shows "0", and -1 hides both.
    const bool medal = medals && rank >= 1 && rank <= 3;
    if (auto* i = ImgRank.get()) {
        i->gameObject()->SetActive(medal);
        if (medal) i->sprite = Art("Avatars/Medal" + std::to_string(rank));
    }
    if (auto* t = txRank.get()) {
        t->gameObject()->SetActive(rank >= 0 && !medal);
        t->text = std::to_string(rank);
    }
    if (GameObject* a = objAction.get()) {
        a->SetActive(action != Action::None);
        if (auto* t = txAction.get()) t->text = action == Action::Add ? "Add" : "OK";
    }
}

UnitPlayerRow* MakeRow(Transform* parent, float width) {
    ui::Image* bg = Panel(parent, "Row", kMid, {width, 104}, {0, 0}, kRowColor);
    Slice(bg, "Art/PlayScene/UI/Button.svg", 0.3f, 22);
    auto* row = bg->gameObject()->AddComponent<UnitPlayerRow>();
    Transform* t = bg->transform();
    // Offsets run from the row's edges. At a width of 620, left is -310: medal and number share x
    // -270, as at most one of them is shown, and the name begins at -95, just past the flag, which
    // ends at -99.
    const float left = -width / 2;
    row->background = bg;
    row->ImgRank = Picture(t, "ImgRank", Art("Avatars/Medal1"), {54, 64}, {left + 40, 0});
    ui::Text* rank = Label(t, "txRank", "", 34, kMid, {64, 60}, {left + 40, 0}, kText);
    rank->resizeTextForBestFit = true;
    rank->resizeTextMinSize = 16;
    rank->resizeTextMaxSize = 34;
    row->txRank = rank;
    row->ImgAvatar = Picture(t, "ImgAvatar", Art("Avatars/Avatar1"), {86, 86}, {left + 120, 0});
    row->ImgCountry = Picture(t, "ImgCountry", Art("FlagsCountry/zz"), {42, 28}, {left + 190, 20});
    ui::Text* name = Label(t, "txName", "", 30, {0.5f, 0.5f}, {170, 40}, {left + 300, 20}, kText);
    name->alignment = ui::TextAnchor::MiddleLeft;
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 16;
    name->resizeTextMaxSize = 30;
    row->txName = name;
    ui::Text* level =
        Label(t, "txLevel", "", 24, kMid, {200, 34}, {left + 270, -22}, {0.45f, 0.25f, 0.45f, 1});
    level->alignment = ui::TextAnchor::MiddleLeft;
    row->txLevel = level;
    const float right = width / 2;
    Picture(t, "IconStar", Art("PlayScene/UI/StarGold"), {34, 34}, {right - 190, 18});
    ui::Text* star = Label(t, "txStar", "", 26, kMid, {90, 34}, {right - 125, 18}, kText);
    star->alignment = ui::TextAnchor::MiddleLeft;
    row->txStar = star;
    Picture(t, "IconCoin", Art("PlayScene/UI/Coin"), {34, 34}, {right - 190, -20});
    ui::Text* coin = Label(t, "txCoin", "", 26, kMid, {90, 34}, {right - 125, -20}, kText);
    coin->alignment = ui::TextAnchor::MiddleLeft;
    row->txCoin = coin;
    Handle<UnitPlayerRow> h = row;
    auto* action = Button(t, "BtnAction", "", kMid, {80, 64}, {right - 50, 0}, kButtonGreen, [h] {
        if (UnitPlayerRow* r = h.get())
            if (r->onAction) r->onAction(r->m_iID);
    });
    row->txAction = Label(action->transform(), "Text", "Add", 28, kMid, {76, 56}, {0, 0});
    row->objAction = action->gameObject();
    return row;
}

// --- the list ------------------------------------------------------------------------------------

void PlayerListView::SetEntries(std::vector<Entry> entries) {
    m_entries = std::move(entries);
    // The flag matters while the content or viewport is not set: Layout then returns early, and a
    // later Update still sees that the rows need filling.
    m_dirty = true;
    Layout(true);
}

void PlayerListView::RemoveId(int32_t id) {
    // No row object is destroyed, only hidden or refilled, so this can run from inside a row's own
    // button callback.
    std::erase_if(m_entries, [id](const Entry& e) { return e.player && e.player->iIndex_Id == id; });
    m_dirty = true;
    Layout(true);
}

void PlayerListView::Update() {
    // The wheel scrolls the list under the pointer.
    if (const float notches = Input::mouseScrollDelta(); notches != 0) {
        ui::RectTransform* vp = viewport.get();
        ui::ScrollRect* s = scroll.get();
        const Vector3 m = Input::mousePosition();
        // One notch at a row height of 112 changes the speed by 1120. The sign is reversed because
        // a larger content y means further down the list.
        if (vp && s && vp->ContainsScreenPoint({m.x, m.y})) s->velocity.y -= notches * rowHeight * 10.f;
    }
    Layout(false);
}

void PlayerListView::Layout(bool force) {
    ui::RectTransform* c = content.get();
    ui::RectTransform* vp = viewport.get();
    if (!c || !vp) return;
    // The minimum of 1 keeps an empty list from having no height. The tolerance below avoids
    // setting the size again in each frame.
    const float contentHeight = std::max(rowHeight * float(m_entries.size()), 1.f);
    if (std::abs(c->sizeDelta.y - contentHeight) > 0.5f) c->sizeDelta = {width, contentHeight};
    const float viewHeight = vp->size().y;
    // Enough rows for the view plus one for those cut off by scrolling: a view 800 high with rows
    // of 112 gives 8 + 1 = 9. The pool grows to that or to the number of entries, whichever is
    // less, and never shrinks.
    const int visible = int(std::ceil(viewHeight / rowHeight)) + 1;
    while (int(m_pool.size()) < std::min(visible, int(m_entries.size()))) {
        UnitPlayerRow* row = MakeRow(c->transform(), width - 16);
        // The list's onAction is looked up at the press, so a screen may set it after the rows
        // exist.
        row->onAction = [self = Handle<PlayerListView>(this)](int32_t id) {
            if (PlayerListView* v = self.get())
                if (v->onAction) v->onAction(id);
        };
        m_pool.push_back(row);
        force = true;
    }
    // Pulled past the top, y is negative and counts as 0. At 300, first is 2, and a pool of 9
    // covers entries 2 to 10.
    const float scrolled = std::max(0.f, c->anchoredPosition().y);
    const int first = std::max(0, int(scrolled / rowHeight));
    // While the first entry stays the same, the rows move along with the content and need no
    // refill.
    if (!force && !m_dirty && first == m_first) return;
    m_first = first;
    m_dirty = false;
    for (int i = 0; i < int(m_pool.size()); ++i) {
        UnitPlayerRow* row = m_pool[size_t(i)].get();
        if (!row) continue;
        const int index = first + i;
        const bool used = index < int(m_entries.size());
        row->gameObject()->SetActive(used);
        if (!used) continue;
        const Entry& e = m_entries[size_t(index)];
        row->SetUnitInfor(e.player, e.rank, e.action, e.own, e.medals);
        // Hung from the content's top edge: the content's height changes with the list, and a
        // row placed from its middle would move with it.
        if (auto* rt = ui::RectTransform::Of(row->gameObject())) {
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            // Entry 2 sits at -112 * 2.5 = -280, the middle of its slot.
            rt->SetAnchoredPosition({0, -rowHeight * (float(index) + 0.5f)});
        }
    }
}

PlayerListView* MakeListView(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    ui::Image* view = Panel(parent, name, kMid, size, position, Color{0.42f, 0.22f, 0.45f, 0.12f});
    const UIKit::ScrollParts parts = UIKit::MakeScroll(view, {0.5f, 1}, {size.x, 1});
    auto* list = view->gameObject()->AddComponent<PlayerListView>();
    list->scroll = parts.scroll;
    list->content = parts.content;
    list->viewport = ui::RectTransform::Of(view->gameObject());
    list->width = size.x;
    return list;
}

namespace {
class Spin : public Behaviour {
protected:
    void Awake() override { Decoration::Mark(gameObject()); }
    // Taken from the total time, not added up frame by frame, so the speed does not depend on the
    // frame rate: at 1.5 seconds the value is -360.
    void Update() override { transform()->localRotation = -Time::time * 240.f; }
};
}  // namespace

GameObject* MakeLazyLoading(Transform* parent, Vector2 position) {
    // Both parts hang from this group, so a screen shows or hides them by switching it alone.
    GameObject* root = Group(parent, "LazyLoading", kMid, {200, 160}, position);
    ui::Image* candy = Picture(root->transform(), "Candy", Art("Cookies/rainbow"), {90, 90}, {0, 20});
    candy->gameObject()->AddComponent<Spin>();
    Label(root->transform(), "Text", "Loading...", 28, kMid, {200, 40}, {0, -50}, kText);
    return root;
}

}  // namespace FriendsKit
