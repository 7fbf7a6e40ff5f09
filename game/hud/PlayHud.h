#pragma once
// The top bar of the play screen as the board sees it: the board owns the real values and
// tells the bar what changed; the bar keeps display copies and animates them (counting, the
// punch of the moves label, the ring effect, star marks turning gold, bursts).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UiBurst;
class PunchAnimation;

class UITop : public engine::Behaviour {
public:
    static inline UITop* instance = nullptr;

    engine::Handle<engine::ui::Text> levelText, scoreText, movesText;
    engine::Handle<PunchAnimation> descreamove;  // on movesText
    engine::Handle<engine::ui::Image> progess;   // the score bar (filled)
    engine::Handle<engine::ui::Image> progressStar1, progressStar2, progressStar3;
    engine::Handle<UiBurst> GetStar1, GetStar2, GetStar3;
    float progress = 0;
    int star1 = 0, star2 = 0, star3 = 0;
    bool greeting1 = false, greeting2 = false, greeting3 = false;
    float duration = 0.5f;
    int start = 0;
    int moves = 0;

    void UpdateScoreAmount(int score);
    void UpdateProgressBar(int score);
    void DecreaseMoves(bool effect);
    void InsCrease(bool effect);
    void Add5Moves();
    engine::Routine Star2Gold(engine::Handle<engine::ui::Image> mark);

    // Where a piece collected for target `order` (1..4) flies to, in world units: the top
    // bar's icon of that target.
    engine::Vector3 TargetIconWorldPosition(int order) const;
    // "0012" for 12; four or more digits unchanged.
    static std::string LevelLabel(int level);

    UITop() { SetUpdating(false); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // One step of the score counter and of the bar's fill, once a frame while they run.
    void CountScore();
    void ShowScore(int value);
    void FillBar();
    engine::Routine CountMovesUp(int from, int to);
    void RingEffect();
    void ShowMoves(int value);

    int m_scoreFrom = 0, m_scoreTo = 0, m_scoreShown = 0;
    float m_scoreBegan = 0;
    bool m_scoreCounting = false;
    float m_barFrom = 0, m_barTo = 0, m_barBegan = 0;
    bool m_barFilling = false;
};

// One target slot: its icon, amount label, tick and burst.
struct TargetSlot {
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Text> amount;
    engine::Handle<engine::ui::Image> tick;
    engine::Handle<UiBurst> burst;
};

// Lays out slot `n` (1..4) for target n of the loaded level: icon picture and scale, amount,
// tick hidden; a slot without a target (NONE or SCORE) hides the icon's parent. Answers
// whether the slot is shown.
bool LayoutTargetSlot(const TargetSlot& slot, int n);

// Slot `n` (1..4) of a target strip: the top bar's and the target popup's name their parts alike.
template <class Strip>
TargetSlot TargetSlotOf(const Strip& s, int n) {
    switch (n) {
        case 1:
            return {s.target1, s.target1Amount, s.target1Tick, s.GetItem1};
        case 2:
            return {s.target2, s.target2Amount, s.target2Tick, s.GetItem2};
        case 3:
            return {s.target3, s.target3Amount, s.target3Tick, s.GetItem3};
        case 4:
            return {s.target4, s.target4Amount, s.target4Tick, s.GetItem4};
        default:
            return {};
    }
}

class UITarget : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Image> target1, target2, target3, target4;
    engine::Handle<engine::ui::Text> target1Amount, target2Amount, target3Amount, target4Amount;
    engine::Handle<engine::ui::Image> target1Tick, target2Tick, target3Tick, target4Tick;
    engine::Handle<UiBurst> GetItem1, GetItem2, GetItem3, GetItem4;

    void UpdateTargetAmount(int target);
    TargetSlot Slot(int n) const;  // 1..4

protected:
    void Start() override;

private:
    engine::Routine ShowIcon(int n);
};
