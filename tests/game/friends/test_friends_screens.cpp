// The friends, ranking, profile, avatar and country screens, built from their templates over
// player records filled in the test (no server: requests are simply not sent).

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/friends/FriendsListController.h"
#include "game/friends/FriendsModule.h"
#include "game/friends/MapFriends.h"
#include "game/friends/MyInforController.h"
#include "game/online/ClientGameController.h"
#include "game/online/OnlineModule.h"
#include "game/online/ServerGameController.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "tests/support/Harness.h"

using namespace engine;
using FriendsKit::PlayerListView;
using FriendsKit::UnitPlayerRow;

namespace {

// Ids and names count up from firstId, so Players(3, 300) gives 300, 301 and 302 named P300 to
// P302. Each entry is a record of its own, which lets a test change one player without touching
// the others.
PlayerList Players(int count, int firstId, int level = 10) {
    PlayerList out;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<PlayerInfor>();
        p->iIndex_Id = firstId + i;
        p->strName = "P" + std::to_string(firstId + i);
        p->iLevel = level;
        out.push_back(p);
    }
    return out;
}

// Reads the caption from the tab's first child, so the text has to stay the first object under the
// button. An index past the last tab throws.
std::string Label(const std::vector<Handle<ui::AnimatedButton>>& tabs, int i) {
    ui::AnimatedButton* b = tabs.at(size_t(i)).get();
    return b->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>()->text;
}

// Goes by the list's entries, not its rows, so players scrolled out of view are included and the
// order is the list's own.
std::vector<int> Ids(const PlayerListView& v) {
    std::vector<int> ids;
    for (const auto& e : v.entries()) ids.push_back(e.player->iIndex_Id);
    return ids;
}

}  // namespace

// Tests write player records straight into the client controller and then open a screen, which has
// to build itself from whatever is there at that moment.
class FriendsScreensTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    ClientGameController* client = nullptr;

    void SetUp() override {
        GameObject::Create("Configure")->AddComponent<Configure>();
        GameObject::Create("GameData")->AddComponent<GameData>();
        OnlineModule::InstallServices();
        OnlineModule::EnsureControllers();
        h.StepFrames(1);
        // Read after EnsureControllers has created the controllers and a frame has passed.
        client = ClientGameController::Instance;
        ui::Canvas::CreateRoot("CanvasUIPopup", 2);
        FriendsModule::Register();
    }
    // Returns the wanted component, or null when the popup didn't open. The check inside is an
    // EXPECT because gtest's ASSERT macros need a function returning void, so callers assert on
    // the result before using it.
    template <class C>
    C* Open(const char* templatePath) {
        GameObject* popup = Popups::Current().Open(templatePath);
        EXPECT_NE(popup, nullptr) << templatePath;
        // Gives the new screen two frames, so callers may read rows and labels at once.
        h.StepFrames(2);
        return popup ? popup->GetComponent<C>() : nullptr;
    }
};

TEST_F(FriendsScreensTest, OpensOnRecommendedBelowSixFriendsAndOnFriendsFromSix) {
    // Five and six friends sit on either side of the switch: five still opens tab 1 and six opens
    // tab 0.
    for (auto [friends, tab] : {std::pair{0, 1}, {5, 1}, {6, 0}, {40, 0}}) {
        // Filled before opening, because the starting tab is chosen from this count.
        client->pList_UserFriends = Players(friends, 100);
        auto* screen = Open<FriendsListController>(FriendsListController::kTemplate);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->m_iCurrentTab, tab) << friends << " friends";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(screen->arrListContent[size_t(i)]->gameObject()->activeSelf(), i == tab);
        // The old screen is removed and a frame stepped so that the next count is judged on a new
        // screen alone.
        Destroy(screen->gameObject());
        h.StepFrames(1);
    }
}

TEST_F(FriendsScreensTest, WithoutFriendsTheActivePlayersStandInWithRanksAndCount) {
    // The friends list itself stays empty, which is what brings these five into its place.
    client->pList_UserFriends_5RandomActive = Players(5, 200);
    auto* screen = Open<FriendsListController>(FriendsListController::kTemplate);
    ASSERT_TRUE(screen);
    // With no friends the screen opens on tab 1, so this list must be filled although it isn't the
    // one shown.
    const auto& entries = screen->arrListContent[0]->entries();
    ASSERT_EQ(entries.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[size_t(i)].rank, i + 1);
    EXPECT_EQ(Label(screen->arrObjListTab, 0), "Friends (5)");
    // Friends' rows show their rank as a number (medals are the rankings').
    for (const auto& e : entries) EXPECT_FALSE(e.medals);
}

TEST_F(FriendsScreensTest, AcceptingAndAddingUpdateTheListsAndCountersAtOnce) {
    client->pList_UserWaitForAccept = Players(3, 300);
    client->pList_UserRecommend = Players(4, 400);
    auto* screen = Open<FriendsListController>(FriendsListController::kTemplate);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Label(screen->arrObjListTab, 2), "Request (3)");
    EXPECT_EQ(Label(screen->arrObjListTab, 1), "Recommend (4)");

    // Takes the middle request, so the result also shows that the two left keep their order. No
    // frame is stepped before the checks: count, label and list change within the call.
    screen->OnOk(301);
    EXPECT_EQ(client->GET_NumberWaitForAccept(), 2);
    EXPECT_EQ(Label(screen->arrObjListTab, 2), "Request (2)");
    EXPECT_EQ(Ids(*screen->arrListContent[2].get()), (std::vector<int>{300, 302}));

    // An added player leaves the recommended list and goes into the list of sent requests, checked
    // below.
    screen->OnAdd(402);
    EXPECT_EQ(Label(screen->arrObjListTab, 1), "Recommend (3)");
    EXPECT_EQ(Ids(*screen->arrListContent[1].get()), (std::vector<int>{400, 401, 403}));
    ASSERT_EQ(client->pList_UserAddFriends.size(), 1u);
    EXPECT_EQ(client->pList_UserAddFriends[0]->iIndex_Id, 402);
}

TEST_F(FriendsScreensTest, ALongListKeepsOnlyTheRowsInViewAndScrollsThroughAll) {
    client->pList_UserFriends = Players(500, 1000);
    auto* screen = Open<FriendsListController>(FriendsListController::kTemplate);
    ASSERT_TRUE(screen);
    PlayerListView& list = *screen->arrListContent[0].get();
    // The list holds 500 entries but makes rows only for the visible stretch, so the number of
    // rows must not grow with the number of players.
    EXPECT_LT(list.LiveRows(), 12);
    // Scrolled to the end, the last player is on a live row.
    list.content->SetAnchoredPosition({0, list.content->sizeDelta.y - 700});
    // Rows get their new players on the next frame, so the search has to wait for it.
    h.StepFrames(1);
    // Ids start at 1000, so the last of the 500 players is 1499. A row must be both active and
    // bound to that id to count.
    bool lastShown = false;
    // Runs at most once because of the break at its end; the loop header serves as a null check on
    // the content.
    for (Transform* t = list.content->transform(); t;) {
        for (int i = 0; i < t->childCount(); ++i)
            if (auto* row = t->GetChild(i)->gameObject()->GetComponent<UnitPlayerRow>())
                if (row->gameObject()->activeSelf() && row->m_iID == 1499) lastShown = true;
        break;
    }
    EXPECT_TRUE(lastShown);
}

TEST_F(FriendsScreensTest, DailyRankingSortsLargestFirstKeepingTheServersOrderOnTies) {
    // Two players tie on level 40 on purpose. The order received is 10, 11, 12, 13 with levels 12,
    // 40, 7, 40, so the sorted order is 11, 13, 10, 12, and 11 stays ahead of 13 only if the sort
    // keeps ties in place.
    PlayerList players = Players(4, 10);
    players[0]->iLevel = 12;
    players[1]->iLevel = 40;
    players[2]->iLevel = 7;
    players[3]->iLevel = 40;
    client->pList_UserTop10Level_Day = players;
    // One rank inside the medals and one of 0, so that both ways of drawing an own rank appear on
    // the same screen.
    client->m_iUserLevelRank = 2;
    client->m_iUserStarRank = 0;
    auto* screen = Open<RankListController>(RankListController::kTemplate);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Ids(*screen->arrListContent[0].get()), (std::vector<int>{11, 13, 10, 12}));
    // Own rank 2 shows the second medal; own rank 0 shows the number 0.
    UnitPlayerRow* level = screen->UserUnit[0].get();
    EXPECT_TRUE(level->ImgRank->gameObject()->activeSelf());
    EXPECT_EQ(level->ImgRank->sprite->path, "Art/Avatars/Medal2.svg");
    // Medal and number exclude each other: whichever is drawn, the other object is switched off.
    EXPECT_FALSE(level->txRank->gameObject()->activeSelf());
    UnitPlayerRow* star = screen->UserUnit[1].get();
    EXPECT_FALSE(star->ImgRank->gameObject()->activeSelf());
    EXPECT_TRUE(star->txRank->gameObject()->activeSelf());
    EXPECT_EQ(star->txRank->text, "0");
    // Only the own row of the shown ranking is visible.
    EXPECT_TRUE(level->gameObject()->activeSelf());
    EXPECT_FALSE(star->gameObject()->activeSelf());
}

TEST_F(FriendsScreensTest, ARowShowsTheSixThings) {
    auto p = std::make_shared<PlayerInfor>();
    p->strName = "Ada";
    p->iLevel = 77;
    p->iStar = 1234;
    p->iCoin = 56;
    p->strCountry_Code = "fr";
    p->iIndex_Icon = 7;
    client->pList_UserTop10Level_Day = {p};
    auto* screen = Open<RankListController>(RankListController::kTemplate);
    ASSERT_TRUE(screen);
    UnitPlayerRow* row = nullptr;
    // Rows are direct children of the content, and with a single player in the ranking the first
    // row found is his.
    Transform* content = screen->arrListContent[0]->content->transform();
    for (int i = 0; i < content->childCount() && !row; ++i)
        row = content->GetChild(i)->gameObject()->GetComponent<UnitPlayerRow>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->txName->text, "Ada");
    EXPECT_EQ(row->txLevel->text, "Level 77");
    // Stars are written with a thousands separator, so 1234 reads 1,234.
    EXPECT_EQ(row->txStar->text, "1,234");
    EXPECT_EQ(row->txCoin->text, "56");
    // The picture paths are built from the record: the country code names the flag file and the
    // icon number the avatar file, without any offset.
    EXPECT_EQ(row->ImgCountry->sprite->path, "Art/FlagsCountry/fr.svg");
    EXPECT_EQ(row->ImgAvatar->sprite->path, "Art/Avatars/Avatar7.svg");
}

TEST_F(FriendsScreensTest, TheCountryMenuChangesTheCountryOnlyWhenAnotherIsChosen) {
    client->pMe->strCountry_Code = "de";
    auto* menu = Open<SelectCountryController>(SelectCountryController::kTemplate);
    ASSERT_TRUE(menu);
    // A row for every flag, the first at the top of the list.
    EXPECT_GT(client->arrNamesFlag.size(), 50u);
    ASSERT_EQ(menu->rows.size(), client->arrNamesFlag.size());
    EXPECT_EQ(menu->rows[0]->gameObject()->name, client->arrNamesFlag[0]);
    EXPECT_FLOAT_EQ(menu->rows[0]->transform()->localPosition.y, -38);
    // Differs from the stored code only in case, so it has to count as the same country and leave
    // the profile unmarked.
    menu->Select("DE");
    menu->OnClickClose();
    EXPECT_FALSE(ServerGameController::Instance->isUpdateUserInfor());
    // The key may be missing altogether; what must not happen is that closing saved the unchanged
    // code.
    EXPECT_FALSE(PlayerPrefs::HasKey("country_code") && StoreKeys::COUNTRY_CODE.Get() == "de");

    // Leaves the closed menu time to go before a second one is opened.
    h.StepFrames(2);
    menu = Open<SelectCountryController>(SelectCountryController::kTemplate);
    ASSERT_TRUE(menu);
    // Flags are chosen in capitals but the code is kept in lower case, in the record and in the
    // saved key alike.
    menu->Select("JP");
    menu->OnClickClose();
    EXPECT_EQ(client->pMe->strCountry_Code, "jp");
    EXPECT_EQ(StoreKeys::COUNTRY_CODE.Get(), "jp");
    EXPECT_TRUE(ServerGameController::Instance->isUpdateUserInfor());
}

TEST_F(FriendsScreensTest, TheAvatarMenuTicksTheChoiceAndMarksTheProfileChanged) {
    client->pMe->iIndex_Icon = 2;
    auto* menu = Open<ChangeAvatarController>(ChangeAvatarController::kTemplate);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->arrTick.size(), 20u);
    // Icon numbers start at 1 and ticks at index 0, so icon 2 is ticked at index 1.
    EXPECT_TRUE(menu->arrTick[1]->activeSelf());
    int raised = 0;
    auto id = ClientGameController::OnChangeAvatar.Add([&] { ++raised; });
    // Takes the index of the tick, so 4 selects icon 5.
    menu->OnClick_Selected(4);
    ClientGameController::OnChangeAvatar.Remove(id);
    EXPECT_EQ(client->pMe->iIndex_Icon, 5);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(menu->arrTick[1]->activeSelf());
    EXPECT_TRUE(menu->arrTick[4]->activeSelf());
    // Choosing changes the record and raises the event at once, but the profile is marked for
    // sending only when the menu closes.
    EXPECT_FALSE(ServerGameController::Instance->isUpdateUserInfor());
    menu->CloseAndCheckUpdate();
    EXPECT_TRUE(ServerGameController::Instance->isUpdateUserInfor());
}

TEST_F(FriendsScreensTest, TheProfileSavesATrimmedNameAndEnablesSave) {
    auto* profile = Open<MyInforController>(MyInforController::kTemplate);
    ASSERT_TRUE(profile);
    // Saving is off until there is something to save; the pointing hand follows the button.
    EXPECT_FALSE(profile->btnSave->interactable);
    EXPECT_FALSE(profile->objHandClickSave->activeSelf());
    profile->inputFName->text = "  Bo  ";
    profile->Save_Name();
    EXPECT_EQ(client->pMe->strName, "Bo");
    // The saved name also becomes the placeholder, which is what shows once the field is emptied.
    EXPECT_EQ(profile->txPlaceholder->text, "Bo");
    EXPECT_TRUE(profile->btnSave->interactable);
    EXPECT_TRUE(profile->objHandClickSave->activeSelf());
    // An empty field is no new name: the call leaves the stored one alone.
    profile->inputFName->text = "";
    profile->Save_Name();
    EXPECT_EQ(client->pMe->strName, "Bo");
}

TEST_F(FriendsScreensTest, TheFriendsButtonBadgeCountsWaitingRequestsAndGoesAtZero) {
    client->pList_UserWaitForAccept = Players(2, 500);
    GameObject* button = GameObject::Create("BtnFriends");
    FriendButtonNotif* notif = FriendButtonNotif::AddTo(button);
    // The badge reads the waiting count during this frame; later changes reach it without one, as
    // the checks after each removal show.
    h.StepFrames(1);
    EXPECT_TRUE(notif->pObjNotif->activeSelf());
    EXPECT_EQ(notif->txWaitAcceptNotif->text, "2");
    // The two waiting players are 500 and 501, so the badge goes from 2 to 1 and then away.
    client->RemoveUserFromListWaitAccept(500);
    EXPECT_EQ(notif->txWaitAcceptNotif->text, "1");
    client->RemoveUserFromListWaitAccept(501);
    EXPECT_FALSE(notif->pObjNotif->activeSelf());
}

TEST_F(FriendsScreensTest, TheLevelLeaderboardRanksFriendsWithAScoreThereAndTheOwnRowAfterTies) {
    LevelLoader* loader = GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    // Scores are looked up by level number, so level 3 reads the entry at index 3 and index 0
    // belongs to no tested level.
    loader->level = 3;
    PlayerList friends = Players(4, 600, 3);
    friends[0]->arrLevelScore = {-1, -1, -1, 900};
    friends[1]->arrLevelScore = {-1, -1, -1, -1};  // no score on level 3
    friends[2]->arrLevelScore = {-1, 50};          // shorter than the level
    // A score of 0 is a real score and earns a row, unlike -1 or a list too short to reach the
    // level.
    friends[3]->arrLevelScore = {-1, -1, -1, 0};
    client->pList_UserFriends = friends;
    client->pMe->strName = "Me";
    GameObject* parent = GameObject::Create("Popup");
    // The leaderboard is put together under an inactive parent and switched on whole. Its list is
    // read right after that with no frame stepped, so it has to be complete by then.
    parent->SetActive(false);
    auto* lb = LeaderBoardLevelController::Make(parent->transform(), {0, 0});
    parent->SetActive(true);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& u : lb->listUnitLB) got.push_back({u.name, u.score});
    // The own score is 0, level with P603, and the own row comes after it. P601 and P602 are left
    // out because neither has a score on this level.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"P600", 900}, {"P603", 0}, {"Me", 0}}));
    EXPECT_EQ(lb->pObjParrentLB->transform()->childCount(), 3);
}

// What a player saw with two real players: the empty-list line over a full list, and a
// friends tab rebuilt while another tab was shown coming up empty.
TEST_F(FriendsScreensTest, TheShownTabHasItsRowsAndTheEmptyLineOnlyWhenItIsEmpty) {
    client->pList_UserRecommend = Players(5, 400);
    client->pList_UserWaitForAccept = Players(1, 300);
    client->pList_UserFriends_5RandomActive = Players(5, 500);
    auto* screen = Open<FriendsListController>(FriendsListController::kTemplate);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->m_iCurrentTab, 1);
    // Tab 1 holds five recommended players, so the empty line has to stay away although the
    // friends list itself is empty.
    EXPECT_FALSE(screen->objEmpty->activeSelf());
    EXPECT_GT(screen->arrListContent[1]->LiveRows(), 0);

    // The request is accepted on its tab; the friends tab is rebuilt when the answer comes.
    screen->OnClickBtn_Tab(2);
    // This was the only request, so the tab being shown becomes empty and the line must appear
    // without a change of tab.
    screen->OnOk(300);
    h.StepFrames(1);
    EXPECT_TRUE(screen->objEmpty->activeSelf());
    client->pList_UserFriends = Players(1, 300);
    ClientGameController::OnChangeFriends.Raise();
    h.StepFrames(1);
    // Coming back must show the rebuilt list and take the empty line away again.
    screen->OnClickBtn_Tab(0);
    h.StepFrames(2);
    PlayerListView& friends = *screen->arrListContent[0].get();
    EXPECT_FALSE(screen->objEmpty->activeSelf());
    // The row is live and inside the view (a row placed from the content's middle moved up
    // out of it when the list shrank from five stand-ins to one friend).
    bool shown = false;
    for (int i = 0; i < friends.content->transform()->childCount(); ++i)
        if (auto* row =
                friends.content->transform()->GetChild(i)->gameObject()->GetComponent<UnitPlayerRow>()) {
            // The centre of the row decides, so a row that only touches the edge of the view is
            // not enough.
            const Rect r = ui::RectTransform::Of(row->gameObject())->GetScreenRect();
            // All three must hold for the same row: active, bound to player 300, and lying inside
            // the view.
            shown = shown || (row->gameObject()->activeSelf() && row->m_iID == 300 &&
                              friends.viewport->ContainsScreenPoint({r.x + r.width / 2, r.y + r.height / 2}));
        }
    EXPECT_TRUE(shown);
}
