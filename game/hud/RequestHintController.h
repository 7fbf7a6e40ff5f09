#pragma once
// The dialog that offers more hints for a rewarded video, shown by the hint button when the
// hints have run out.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Board;
namespace engine::ui {
class Text;
}

class RequestHintController : public engine::Behaviour {
public:
    static constexpr const char* strNotif1 = "Would you like to get 10 hint time by watch a short video?";
    static constexpr const char* strNotif2 = "Sorry! The video not available!";
    static constexpr const char* strNotif3 = "Sorry! The video was skipped, you lose reward!";
    static constexpr const char* strNotif4 = "You got 10 Hint time!";

    engine::Handle<Board> board;
    engine::Handle<engine::ui::Text> txtNotif;
    engine::Handle<engine::GameObject> btnYes, btnNo, btnClose;

    void OnClickBtn_ShowVidraVideoAds();
    void OnVidraAdsFinished();
    void OnVidraAdsSkiped();
    void OnVidraAdsFailed();
    void OnVidraAdsNotReady();
    void OnClickBtn_Close();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void Answer(const char* text);
};
