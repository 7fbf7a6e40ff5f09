#pragma once
// The two rating prompts.
//
// The star prompt of the map ("RatePopup(Clone)"): five stars to pick, then OK. The first
// accepted rating opens the store review and pays a coin bonus once; later ones open the
// store page. It raises OnOpenLevelPopup whenever it closes, so the map can go on to its level
// popup.
//
// The simple prompt ("MenuRate(Clone)", opened by the board after some won levels): yes, no,
// or never again.

#include <array>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Selectable.h"

class StarChanging : public engine::Behaviour {
public:
    std::array<engine::Handle<engine::GameObject>, 5> Stars;
    engine::Handle<engine::ui::AnimatedButton> OKBtn, btnNo;
    int Grade = 0;

    void InitStar();
    // Bound to the five star buttons with grades 1 to 5.
    void ChangeStar(int grade);

protected:
    void Start() override { InitStar(); }

private:
    void EnableButtons(bool on);
};

class RatePopupController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/RatePopup";
    static constexpr const char* kObjectName = "RatePopup(Clone)";
    static constexpr const char* kRewardPopup = "Prefabs/Popups/RewardShowing";
    static inline engine::CallbackList OnOpenLevelPopup;

    engine::Handle<StarChanging> starChanging;
    engine::Handle<engine::GameObject> objBonusRate;

    void OnClickBtn_Rate();
    void OnClickBtn_No();
    void OnClickBtn_Dislike();

protected:
    void Awake() override;

private:
    void CloseAndGoOn();
    static engine::Routine CoinSoundAtFrameEnd();
};

class MenuRate : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/MenuRate";
    static constexpr const char* kObjectName = "MenuRate(Clone)";

    void OnClickBtnYes();
    void OnClickBtnNo();
    void OnClickBtnNerver();
    void OnClickBtnClose();

protected:
    void OnEnable() override;

private:
    void Hide();
    engine::Routine HideLater();
};

namespace RatePopups {
void RegisterTemplates();
// What the map does when it starts: answers whether the star prompt is due, and if so opens it
// one second later on `host` and marks it shown for this run (the map then opens its level
// popup on OnOpenLevelPopup); otherwise the map opens its level popup as usual.
bool ShowStarPromptOnMapStart(engine::Behaviour& host);
// The level of the play scene, last played (0 before any).
int LastLevel();
// "Rate: " events and store pages share these.
void OpenStorePage();
}  // namespace RatePopups
