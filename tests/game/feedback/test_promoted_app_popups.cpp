// The more-games list and the power-game dialog, filled from the version check's tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/feedback/PromotedAppPopups.h"
#include "game/feedback/TheButtonManager.h"
#include "game/online/ControllerServer.h"
#include "game/online/OnlineModule.h"
#include "game/play/Configure.h"
#include "tests/support/Harness.h"
#include "tests/support/Services.h"

using namespace engine;

// Covers three popups that share one set-up: the game runs offline, and the recording platform
// keeps opened links and quit requests instead of acting on them. Tests open a popup, press its
// buttons and then read that record.
class PromotedAppPopupsTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    // Borrowed: the Platform service owns the object once it is installed, so the pointer is good
    // only while that service stays in place.
    testing_support::RecordingPlatform* platform = nullptr;
    ui::Canvas* canvas = nullptr;

    void SetUp() override {
        auto* config = GameObject::Create("Configure")->AddComponent<Configure>();
        config->strStorePageURL = "https://store.example/app";
        GameObject::Create("GameData")->AddComponent<GameData>();
        OnlineModule::EnsureControllers();  // no server: the built-in list serves
        auto p = std::make_unique<testing_support::RecordingPlatform>();
        // Taken before the move on the next line, after which p is null.
        platform = p.get();
        Platform::Install(std::move(p));
        PromotedAppPopups::RegisterTemplates();
        canvas = ui::Canvas::CreateRoot("CanvasUIPopup", 2);
        h.StepFrames(1);
    }
    // Callers read the popup's labels right after this returns, so one frame must be enough for
    // its components to fill themselves in.
    GameObject* Open(const char* path) {
        GameObject* popup = Templates::Instantiate(path, canvas->transform());
        h.StepFrames(1);
        return popup;
    }
    // Time is stepped after the press because callers check the recorded links and quits straight
    // away.
    void Press(Transform* button) {
        button->gameObject()->GetComponent<ui::AnimatedButton>()->Press();
        h.StepSeconds(0.2);
    }
};

TEST_F(PromotedAppPopupsTest, TheMoreGamesListShowsEveryListedAppAndOpensItsStorePage) {
    const ControllerServer& cs = *ControllerServer::Instance;
    // Stops the test here, since the rows below are compared with table entries by index.
    ASSERT_TRUE(cs.m_bTablesReady);
    GameObject* popup = Open(TheButtonManager::kMoreGamesTemplate);
    ASSERT_NE(popup, nullptr);
    auto* more = popup->GetComponent<MoreGameController>();
    ui::RectTransform* content = more->content.get();
    ASSERT_EQ(content->transform()->childCount(), cs.iCountSS_MG);
    // Each row takes 170 and the fixed part 110, so three apps need 3 * 170 + 110 = 620.
    EXPECT_FLOAT_EQ(content->sizeDelta.y, float(cs.iCountSS_MG) * 170 + 110);
    EXPECT_EQ(MoreGameController::ContentHeight(3), 620);
    EXPECT_EQ(more->txtVersion.get()->text, "Version 2.9");
    // Child 1 must be table entry 1: the rows keep the order of the table, and the link pressed
    // below depends on it.
    Transform* second = content->transform()->GetChild(1);
    EXPECT_EQ(second->Find("Name")->gameObject()->GetComponent<ui::Text>()->text,
              cs.m_pStructItemMG[1].strName);
    Press(second);
    EXPECT_EQ(platform->opened,
              (std::vector<std::string>{"https://store.example/app?id=" + cs.m_pStructItemMG[1].strPack}));
    // The odd capitals belong to the logged text; a change on one side needs the same change on
    // the other.
    EXPECT_TRUE(h.LogContains("CLick Android"));
}

TEST_F(PromotedAppPopupsTest, ThePowerGameDialogOffersOneOfferedApp) {
    const ControllerServer& cs = *ControllerServer::Instance;
    GameObject* popup = Open(TheButtonManager::kPowerGameTemplate);
    auto* ads = popup->GetComponent<AdsGameController>();
    // The dialog may offer a different app from the table, so the test accepts whichever entry
    // matches rather than expecting a fixed one.
    bool offered = false;
    for (const AGAppItemInfo& item : cs.m_pStructItemAG) offered |= item.strPack == ads->strPack;
    EXPECT_TRUE(offered) << ads->strPack;
    EXPECT_EQ(ads->txtName.get()->text, ads->strName);
    Press(popup->transform()->Find("BtnYes"));
    EXPECT_EQ(platform->opened, (std::vector<std::string>{"https://store.example/app?id=" + ads->strPack}));
    Press(popup->transform()->Find("BtnNo"));
    EXPECT_EQ(platform->quits, 1);
}

TEST_F(PromotedAppPopupsTest, TheUpdatePromptOpensOnlyWhenTheGameIsBehind) {
    ControllerServer& cs = *ControllerServer::Instance;
    // Version names differ here (1.1.01 against 1.1.03) but both codes are 11, and no prompt may
    // open: the code decides, not the name.
    Configure::instance->strAppVersion_AND = "1.1.01 - 11";
    cs.m_strServerVersion_AND = "1.1.03";
    cs.m_iServerVersionCode_AND = 11;
    UpdatePopupController::ShowWhenDue();
    h.StepFrames(1);
    EXPECT_EQ(GameObject::Find(UpdatePopupController::kObjectName), nullptr);

    // Server code 13 against the installed 11 gives the "2 versions behind" read below.
    cs.m_iServerVersionCode_AND = 13;
    UpdatePopupController::ShowWhenDue();
    h.StepFrames(1);
    GameObject* popup = GameObject::Find(UpdatePopupController::kObjectName);
    ASSERT_NE(popup, nullptr);
    auto* prompt = popup->GetComponent<UpdatePopupController>();
    EXPECT_EQ(prompt->txtBehind.get()->text, "2 versions behind");
    EXPECT_EQ(prompt->txtServer.get()->text, "Newest: 1.1.03 - 13");
    // Showing the prompt leaves a mark under the server's version name and code joined by an
    // underscore, so another server version gets a key of its own.
    EXPECT_EQ(PlayerPrefs::GetInt("1.1.03_13", 0), 1);
    Press(popup->transform()->Find("BtnUpdateNow"));
    EXPECT_EQ(platform->opened,
              (std::vector<std::string>{"https://store.example/app?id=org.sweetfall.game"}));
}
