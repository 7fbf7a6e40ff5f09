#pragma once
// The win popup ("WinPopup(Clone)"): stars, the score counting up, a new record, the star
// coin bonus flying into the coin bar, and the way back to the map.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Board;
class StarActionController;

class UIWinPopup : public engine::Behaviour {
public:
    engine::Handle<Board> component;
    engine::Handle<engine::ui::Text> levelText, levelText1;
    engine::Handle<engine::ui::Text> txCurScore1, txCurScore2, txBestScore;
    engine::Handle<engine::GameObject> objGroupCurScore, objGroupBestScore, objImgNewRecord;
    engine::Handle<engine::ui::Text> bonusText;
    // The coins this win earned, which stays while bonusText counts the flying coins down.
    engine::Handle<engine::ui::Text> earnedText;
    int iBonusNumberStar = 0;
    int iBonusCount = 0;
    engine::Handle<StarActionController> scriptStarAction;
    engine::Handle<engine::ui::Text> buttonText;
    int m_iBestScore = 0;
    int m_iCurScore = 0;
    engine::Handle<engine::GameObject> objFireWork, objKylucmoi;
    engine::Handle<engine::ui::Text> coinText;
    engine::Handle<engine::GameObject> pCoinCollider, objTargetCoin;
    engine::Handle<engine::GameObject> objCoinTrans;
    std::string objCoin = "Prefabs/PlayScene/UI/IconCoinBonus";
    float fAnimationTime = 1;
    float fInitialNumber = 0, fDesiredNumber = 0, fCurrentNumber = 0;

    void MapAutoPopup();
    void OnClickBtn_Next();
    void OnParticleTriggerHandler();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    engine::Routine ShowStars();
    engine::Routine CountUp();
    engine::Routine NewRecord();
    engine::Routine CoinFlyEff(float delay);
    engine::Routine FlyTargetToTopBar(engine::Handle<engine::GameObject> target);
    void ShowScores();
    int Level() const;
};
