/*
 * Runs the friends screen and the ranking screen, and builds both from code as popup templates.
 * The player lists belong to the online client; the screens turn them into entries that the views
 * keep for themselves, so a change to a client list has to be followed by filling the view again
 * or removing the row. The friends screen listens for friend changes while it is enabled. The
 * ranking screen asks the server for the week and all-time lists when the client holds none, and
 * drops replies that come after another time tab was chosen.
 */
#include "game/friends/FriendsListController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "game/audio/AudioManager.h"
#include "game/hud/UIKit.h"
#include "game/online/ClientGameController.h"
#include "game/online/ServerGameController.h"

using namespace engine;
using namespace UIKit;
using namespace FriendsKit;
using Action = UnitPlayerRow::Action;

namespace {

void Click() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}
void CloseSound() {
    if (AudioManager::instance) AudioManager::instance->ButtonCloseAudio();
}

void SetLabel(ui::AnimatedButton* tab, const std::string& text) {
    // The text is the tab's first child, an order that TabButton sets up.
    if (!tab || tab->transform()->childCount() == 0) return;
    if (auto* t = tab->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>()) t->text = text;
}

std::vector<PlayerListView::Entry> Entries(const PlayerList& players, bool ranked, Action action,
                                           bool medals = true) {
    std::vector<PlayerListView::Entry> out;
    out.reserve(players.size());
    // The rank counts only entries that are kept, so a null between two players leaves no gap:
    // they get 1 and 2. Unranked lists get -1, for which the row shows neither number nor medal.
    int rank = 1;
    for (const PlayerRef& p : players)
        if (p) out.push_back({p, ranked ? rank++ : -1, action, false, medals});
    return out;
}

}  // namespace

// --- the friends screen --------------------------------------------------------------------------

void FriendsListController::OnEnable() {
    const ClientGameController* c = ClientGameController::Instance;
    // Friends opens first only with six or more of them; with five the screen starts on Recommend.
    m_iDefaultShow = c && c->pList_UserFriends.size() >= 6 ? int(TabType::FRIEND) : int(TabType::RECOMMEND);
    SelectTab(m_iDefaultShow);
    if (GameObject* l = objLazyLoading.get()) l->SetActive(true);
    Handle<FriendsListController> h = this;
    // Added on each enable and taken off in OnDisable; without that pair, reopening would pile up
    // callbacks that repeat the same refresh. The handle makes the callback do nothing once the
    // screen is gone.
    m_onFriends = ClientGameController::OnChangeFriends.Add([h] {
        if (FriendsListController* f = h.get()) {
            f->UpdateFriendsList();
            f->UpdateNotifNum();
        }
    });
    // On the first enable m_built is still false and Start fills the lists; later enables refill
    // them here.
    if (m_built) BuildTabs();
}

void FriendsListController::OnDisable() {
    ClientGameController::OnChangeFriends.Remove(m_onFriends);
}

void FriendsListController::Start() {
    BuildTabs();
    m_built = true;
}

void FriendsListController::Update() {
    // OnEnable switches the indicator on each time; this takes it off in the first frame that
    // finds the server's done flag set.
    if (ServerGameController::Instance && ServerGameController::Instance->bIsServerGameUserDone)
        if (GameObject* l = objLazyLoading.get(); l && l->activeSelf()) l->SetActive(false);
}

void FriendsListController::BuildTabs() {
    // Views 0, 1 and 2 are friends, recommendations and requests; the tab buttons and the empty
    // lines use the same order.
    UpdateFriendsList();
    const ClientGameController* c = ClientGameController::Instance;
    if (c) {
        if (PlayerListView* v = arrListContent[1].get())
            v->SetEntries(Entries(c->pList_UserRecommend, false, Action::Add));
        if (PlayerListView* v = arrListContent[2].get())
            v->SetEntries(Entries(c->pList_UserWaitForAccept, false, Action::Accept));
    }
    UpdateNotifNum();
    RefreshEmptyLine();  // the shown tab may have been filled just now
}

void FriendsListController::UpdateFriendsList() {
    const ClientGameController* c = ClientGameController::Instance;
    PlayerListView* v = arrListContent[0].get();
    if (!c || !v) return;
    // Without friends a few active players stand in their place.
    const PlayerList& source =
        !c->pList_UserFriends.empty() ? c->pList_UserFriends : c->pList_UserFriends_5RandomActive;
    v->SetEntries(Entries(source, true, Action::None, false));
    RefreshEmptyLine();
}

void FriendsListController::UpdateNotifNum() {
    const ClientGameController* c = ClientGameController::Instance;
    if (!c || arrObjListTab.size() < 3) return;
    // The count follows the same choice of list as UpdateFriendsList: seven friends give "Friends
    // (7)", and with none the number of active players standing in is used.
    if (!c->pList_UserFriends.empty())
        SetLabel(arrObjListTab[0].get(), "Friends (" + std::to_string(c->pList_UserFriends.size()) + ")");
    else if (!c->pList_UserFriends_5RandomActive.empty())
        SetLabel(arrObjListTab[0].get(),
                 "Friends (" + std::to_string(c->pList_UserFriends_5RandomActive.size()) + ")");
    SetLabel(arrObjListTab[1].get(), "Recommend (" + std::to_string(c->pList_UserRecommend.size()) + ")");
    SetLabel(arrObjListTab[2].get(), "Request (" + std::to_string(c->pList_UserWaitForAccept.size()) + ")");
}

void FriendsListController::SelectTab(int tab) {
    // Set before the rest because RefreshEmptyLine, called at the end, reads it.
    m_iCurrentTab = tab;
    FriendsKit::SelectTab(arrObjListTab, tab);
    for (int i = 0; i < 3; ++i)
        if (PlayerListView* v = arrListContent[size_t(i)].get()) v->gameObject()->SetActive(i == tab);
    if (GameObject* s = objSendButton.get()) s->SetActive(tab == int(TabType::RECOMMEND));
    RefreshEmptyLine();
}

void FriendsListController::RefreshEmptyLine() {
    PlayerListView* v = arrListContent[size_t(std::clamp(m_iCurrentTab, 0, 2))].get();
    // A missing view counts as not empty, so the line stays hidden.
    const bool empty = v && v->entries().empty();
    static const char* kLines[] = {
        "No friends yet: send requests from Recommend, or add an ID on your profile.",
        "Nobody to recommend right now.", "No requests are waiting."};
    if (GameObject* e = objEmpty.get()) e->SetActive(empty);
    if (ui::Text* t = txEmpty.get()) t->text = kLines[std::clamp(m_iCurrentTab, 0, 2)];
}

void FriendsListController::OnClickBtn_Tab(int iIndexClicked) {
    Click();
    // An index outside the tabs goes to the nearest one: -1 to 0 and 5 to 2.
    SelectTab(std::clamp(iIndexClicked, 0, 2));
}

void FriendsListController::OnAdd(int32_t id) {
    Click();
    // The client's list is changed first because the tab counts are read from it; then the view
    // drops its own entry. The empty line comes last, once the view's entries are final.
    if (ClientGameController* c = ClientGameController::Instance) c->RemoveUserFromListRecommend(id);
    if (GameObject::Find(kName)) UpdateNotifNum();
    if (PlayerListView* v = arrListContent[1].get()) v->RemoveId(id);
    RefreshEmptyLine();
}

void FriendsListController::OnOk(int32_t id) {
    Click();
    // The acceptance goes to the server before the player leaves the local waiting list. Counts,
    // view and empty line then follow in the same order as in OnAdd.
    if (ServerGameController::Instance) ServerGameController::Instance->SVF_SendAcceptFriendFromID(id);
    if (ClientGameController* c = ClientGameController::Instance) c->RemoveUserFromListWaitAccept(id);
    if (GameObject::Find(kName)) UpdateNotifNum();
    if (PlayerListView* v = arrListContent[2].get()) v->RemoveId(id);
    RefreshEmptyLine();
}

void FriendsListController::SendRequestAndReload() {
    if (ServerGameController::Instance)
        ServerGameController::Instance->SVF_SendRequestFriendFromListAndReload();
}

void FriendsListController::OnClickBtn_Close_FriendsList() {
    CloseSound();
    Popups::Current().Close(kName);
}

// --- the ranking screen ----------------------------------------------------------------------------

namespace {

PlayerList Sorted(const PlayerList& list, int32_t PlayerInfor::*key) {
    PlayerList out;
    // Nulls are left out before the sort, since the comparison dereferences both sides. Values of
    // 5, 9, 5 come out as 9, 5, 5, with the two fives in the order they came.
    for (const PlayerRef& p : list)
        if (p) out.push_back(p);
    // Equal keys keep the server's order.
    std::stable_sort(out.begin(), out.end(),
                     [key](const PlayerRef& a, const PlayerRef& b) { return (*a).*key > (*b).*key; });
    return out;
}

}  // namespace

void RankListController::Start() {
    // Loads the period the field holds at the start. SelectTypeTab comes last and leaves only one
    // of the three lists visible.
    InitDataTopList();
    FriendsKit::SelectTab(arrObjListTabTime, int(m_eCurTabTime));
    SelectTypeTab();
}

void RankListController::ShowLists(const PlayerList& level, const PlayerList& star, const PlayerList& coin,
                                   int rankLevel, int rankStar, int rankCoin) {
    // The three kinds are filled together, so changing the type tab later only switches which one
    // is visible and needs no request.
    sortListUnit_Level = Sorted(level, &PlayerInfor::iLevel);
    sortListUnit_Star = Sorted(star, &PlayerInfor::iStar);
    sortListUnit_Coin = Sorted(coin, &PlayerInfor::iCoin);
    const PlayerList* lists[3] = {&sortListUnit_Level, &sortListUnit_Star, &sortListUnit_Coin};
    const int ranks[3] = {rankLevel, rankStar, rankCoin};
    for (size_t i = 0; i < 3; ++i) {
        if (PlayerListView* v = arrListContent[i].get())
            v->SetEntries(Entries(*lists[i], true, Action::None));
        // The player's own row uses the rank passed in, not a position in the list, so it can show
        // a rank for a player who is not listed.
        if (UnitPlayerRow* own = UserUnit[i].get())
            if (ClientGameController* c = ClientGameController::Instance)
                own->SetUnitInfor(c->pMe, ranks[i], Action::None, true);
    }
}

void RankListController::InitDataTopList() {
    // Emptied first, so the previous period's rows do not stand under a tab that is still loading.
    for (auto& v : arrListContent)
        if (PlayerListView* l = v.get()) l->SetEntries({});
    ClientGameController* c = ClientGameController::Instance;
    if (!c) return;
    // Numbers each load. If the week tab starts load 2 and the all-time tab then starts load 3,
    // the late week reply finds 3 in m_request and is dropped.
    const int request = ++m_request;
    Handle<RankListController> h = this;
    switch (m_eCurTabTime) {
        case RankTabTime::TOP_DAY:
            if (GameObject* l = objLazyLoading.get()) l->SetActive(false);
            ShowLists(c->pList_UserTop10Level_Day, c->pList_UserTop10Star_Day, c->pList_UserTop10Coin_Day,
                      c->m_iUserLevelRank, c->m_iUserStarRank, c->m_iUserCoinRank);
            break;
        case RankTabTime::TOP_WEEK:
        case RankTabTime::TOP_ALLTIME: {
            const bool week = m_eCurTabTime == RankTabTime::TOP_WEEK;
            // Reads the client's lists when it runs, not when it is made, so it serves both lists
            // already held and lists that arrive with a reply.
            auto show = [h, week] {
                RankListController* r = h.get();
                ClientGameController* cc = ClientGameController::Instance;
                if (!r || !cc) return;
                if (week)
                    r->ShowLists(cc->pList_UserTop10Level_Week, cc->pList_UserTop10Star_Week,
                                 cc->pList_UserTop10Coin_Week, cc->m_iUserLevelRank_Week,
                                 cc->m_iUserStarRank_Week, cc->m_iUserCoinRank_Week);
                else
                    r->ShowLists(cc->pList_UserTop10Level_AllTime, cc->pList_UserTop10Star_AllTime,
                                 cc->pList_UserTop10Coin_AllTime, cc->m_iUserLevelRank_AllTime,
                                 cc->m_iUserStarRank_AllTime, cc->m_iUserCoinRank_AllTime);
            };
            const PlayerList& cached = week ? c->pList_UserTop10Level_Week : c->pList_UserTop10Level_AllTime;
            // The level list alone decides whether the period is already held; if so, no request
            // is made.
            if (!cached.empty()) {
                if (GameObject* l = objLazyLoading.get()) l->SetActive(false);
                show();
                break;
            }
            if (GameObject* l = objLazyLoading.get()) l->SetActive(true);
            ServerGameController* s = ServerGameController::Instance;
            if (!s) break;
            auto success = [h, week, request, show] {
                Debug::Log(week ? "---> Success Loading Week <---" : "---> Success Loading AllTime <---");
                RankListController* r = h.get();
                // The screen may have been destroyed or moved to another period while the request
                // was under way.
                if (!r || r->m_request != request) return;
                if (GameObject* l = r->objLazyLoading.get()) l->SetActive(false);
                show();
            };
            auto failure = [week] {
                Debug::Log(week ? "---> Faile Loading Week <---" : "---> Faile Loading AllTime <---");
            };
            if (week)
                s->SVF_GetTop10WeekFromServer(success, failure);
            else
                s->SVF_GetTopAllTimeFromServer(success, failure);
            break;
        }
    }
}

void RankListController::SelectTypeTab() {
    // Lists and own rows share the order level, stars, coins with ShowLists, so one number picks
    // both.
    const int type = int(m_eCurTabType);
    FriendsKit::SelectTab(arrObjListTabType, type);
    for (int i = 0; i < 3; ++i) {
        if (PlayerListView* v = arrListContent[size_t(i)].get()) v->gameObject()->SetActive(i == type);
        if (UnitPlayerRow* own = UserUnit[size_t(i)].get()) own->gameObject()->SetActive(i == type);
    }
}

void RankListController::OnClickBtn_TabTime(int iSelected) {
    Click();
    // A press on the tab already chosen stops here and starts no second load. The range test has
    // to come before the cast to the enum.
    if (iSelected == int(m_eCurTabTime) || iSelected < 0 || iSelected > 2) return;
    m_eCurTabTime = RankTabTime(iSelected);
    FriendsKit::SelectTab(arrObjListTabTime, iSelected);
    InitDataTopList();
    SelectTypeTab();
}

void RankListController::OnClickBtn_TabType(int iSelected) {
    Click();
    if (iSelected == int(m_eCurTabType) || iSelected < 0 || iSelected > 2) return;
    m_eCurTabType = RankTabType(iSelected);
    SelectTypeTab();
}

void RankListController::OnClickBtn_Close_FriendsList() {
    CloseSound();
    Popups::Current().Close(kName);
}

// --- templates ---------------------------------------------------------------------------------

namespace {

template <class C>
std::function<void()> Call(C* c, void (C::*f)()) {
    // The button holds a handle, not the bare pointer, so a press after the controller is
    // destroyed does nothing.
    Handle<C> h = c;
    return [h, f] {
        if (C* x = h.get()) (x->*f)();
    };
}
template <class C>
std::function<void()> CallWith(C* c, void (C::*f)(int), int arg) {
    // The argument is fixed when the button is made, which lets three tabs share one method, each
    // with its own index.
    Handle<C> h = c;
    return [h, f, arg] {
        if (C* x = h.get()) (x->*f)(arg);
    };
}

GameObject* MakeFriendsList(Transform* parent) {
    FriendsListController* c = nullptr;
    // The controller is added only after the card exists, so the close button looks the screen up
    // by name when pressed.
    ui::Image* root = PopupRoot(parent, "FriendsList", {680, 1120}, "Friends", [] {
        if (auto* f = GameObject::Find(FriendsListController::kName))
            if (auto* fc = f->GetComponent<FriendsListController>()) fc->OnClickBtn_Close_FriendsList();
    });
    // Kept inactive while it is put together, so that OnEnable first runs at the SetActive(true)
    // below, when tabs, lists and labels are in place.
    root->gameObject()->SetActive(false);
    c = root->gameObject()->AddComponent<FriendsListController>();
    Transform* t = root->transform();
    const char* labels[3] = {"Friends", "Recommend", "Request"};
    for (int i = 0; i < 3; ++i)
        c->arrObjListTab.push_back(TabButton(t, "Tab" + std::to_string(i), labels[i], {200, 74},
                                             {-210.f + 210.f * float(i), 430},
                                             CallWith(c, &FriendsListController::OnClickBtn_Tab, i)));
    Handle<FriendsListController> h = c;
    for (int i = 0; i < 3; ++i) {
        // The three views lie in the same place; SelectTab keeps one of them active.
        c->arrListContent[size_t(i)] = MakeListView(t, std::string("List") + labels[i], {620, 800}, {0, -15});
    }
    // Row buttons: Add on recommendations, OK on requests.
    if (PlayerListView* v = c->arrListContent[1].get())
        v->onAction = [h](int32_t id) {
            if (FriendsListController* f = h.get()) f->OnAdd(id);
        };
    if (PlayerListView* v = c->arrListContent[2].get())
        v->onAction = [h](int32_t id) {
            if (FriendsListController* f = h.get()) f->OnOk(id);
        };
    GameObject* empty = Group(t, "Empty", kMid, {560, 200}, {0, 200});
    ui::Text* line = Label(empty->transform(), "Text", "", 30, kMid, {540, 180}, {0, 0}, kText);
    c->objEmpty = empty;
    c->txEmpty = line;
    auto* send = Button(t, "BtnSendRequests", "Send requests", kMid, {320, 80}, {0, -480}, kButtonGreen,
                        Call(c, &FriendsListController::SendRequestAndReload));
    c->objSendButton = send->gameObject();
    c->objLazyLoading = MakeLazyLoading(t, {0, 0});
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

GameObject* MakeRankList(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "RankList", {680, 1160}, "Ranking", [] {
        if (auto* r = GameObject::Find(RankListController::kName))
            if (auto* rc = r->GetComponent<RankListController>()) rc->OnClickBtn_Close_FriendsList();
    });
    root->gameObject()->SetActive(false);
    auto* c = root->gameObject()->AddComponent<RankListController>();
    Transform* t = root->transform();
    const char* times[3] = {"Today", "This week", "All time"};
    const char* types[3] = {"Level", "Stars", "Coins"};
    for (int i = 0; i < 3; ++i)
        c->arrObjListTabTime.push_back(TabButton(t, "TabTime" + std::to_string(i), times[i], {200, 70},
                                                 {-210.f + 210.f * float(i), 450},
                                                 CallWith(c, &RankListController::OnClickBtn_TabTime, i)));
    // The label order has to match the level, stars, coins order of ShowLists, as the index is all
    // that links a tab to its list.
    for (int i = 0; i < 3; ++i)
        c->arrObjListTabType.push_back(TabButton(t, "TabType" + std::to_string(i), types[i], {200, 62},
                                                 {-210.f + 210.f * float(i), 370},
                                                 CallWith(c, &RankListController::OnClickBtn_TabType, i)));
    for (int i = 0; i < 3; ++i) {
        c->arrListContent[size_t(i)] = MakeListView(t, std::string("List") + types[i], {620, 660}, {0, -5});
        // MakeRow centres its row in the parent, so this group gives the row its place below the
        // list. UserUnit holds the row itself, which SelectTypeTab switches.
        GameObject* ownGroup = Group(t, std::string("UserUnit_Top") + types[i], kMid, {620, 110}, {0, -420});
        UnitPlayerRow* own = MakeRow(ownGroup->transform(), 620);
        c->UserUnit[size_t(i)] = own;
    }
    Label(t, "YouCaption", "You", 24, kMid, {200, 30}, {-250, -355}, kText);
    c->objLazyLoading = MakeLazyLoading(t, {0, 0});
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

}  // namespace

namespace FriendsScreens {
void Register() {
    // Only the building functions are handed over here, so this has to run before either screen is
    // opened from its template.
    Templates::Register(FriendsListController::kTemplate, MakeFriendsList);
    Templates::Register(RankListController::kTemplate, MakeRankList);
}
}  // namespace FriendsScreens
