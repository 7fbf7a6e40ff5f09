#pragma once
// The more-games list and the power-game dialog of the home menu, filled from the promoted-app
// tables the version check builds (ControllerServer).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class MoreGameController : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "MoreGames(Clone)";
    static constexpr float kRowHeight = 170, kContentExtra = 110;

    engine::Handle<engine::ui::RectTransform> content;
    engine::Handle<engine::ui::Text> txtVersion;

    // Rebuilds the rows from the more-games table.
    void EnableMoreGame();
    void DisableMoreGame();
    static void OnClickItem(const std::string& package);
    // The content height for a number of rows.
    static float ContentHeight(int rows) { return float(rows) * kRowHeight + kContentExtra; }

protected:
    // Built once, then again whenever a downloaded icon arrives while the list is open.
    void Start() override;
    void OnDestroy() override;

private:
    int m_pictureListener = 0;
};

class AdsGameController : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "PowerGame(Clone)";

    engine::Handle<engine::ui::Text> txtName;
    engine::Handle<engine::ui::Image> imgScreenshot;
    std::string strName, strPack;

    // Picks one power-game offer at random; closes at once when there is none.
    void EnableAdsGame();
    void OnClickBtn_Yes();
    void OnClickBtn_No();
    void OnClickBtn_Close();

protected:
    void Start() override { EnableAdsGame(); }
};

// The newer-version prompt of the home screen.
class UpdatePopupController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/UpdatePopup";
    static constexpr const char* kObjectName = "UpdatePopup(Clone)";

    engine::Handle<engine::ui::Text> txtCurrent, txtServer, txtBehind;

    // Opens the prompt when the game is behind the newest version the list names.
    static void ShowWhenDue();
    void OnClickBtnPopup_UpdateNow();
    void OnClickBtnPopup_NoThanks();

protected:
    void Start() override;
};

namespace PromotedAppPopups {
void RegisterTemplates();
}
