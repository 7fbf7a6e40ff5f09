#pragma once
// The target popup at level start: the level's targets in four slots; each icon then flies to
// its place on the top bar.

#include "engine/core/Component.h"
#include "game/hud/PlayHud.h"

class UITargetPopup : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Image> target1, target2, target3, target4;
    engine::Handle<engine::ui::Text> target1Amount, target2Amount, target3Amount, target4Amount;
    engine::Handle<engine::ui::Image> target1Tick, target2Tick, target3Tick, target4Tick;
    engine::Handle<UiBurst> GetItem1, GetItem2, GetItem3, GetItem4;
    // A copy of each icon that stays in its slot while the icon itself flies to the top bar.
    engine::Handle<engine::ui::Image> stills[4];

    TargetSlot Slot(int n) const;  // 1..4
    // Shows the level's targets in the slots. Done as the popup is made, so its first frame
    // already shows them (filled in a frame later, its opening picture was made twice).
    void Fill();

protected:
    void Start() override;

private:
    engine::Routine FlyToTopBar(int n);
};
