#pragma once
// The friends' parts of the map and the level popup: the badge on the friends button, the
// avatar figures of friends standing at their levels, and the friends' leaderboard of a level.

#include <string>
#include <vector>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

// The map's friends button ("BtnFriends"): a badge with the number of waiting requests.
class FriendButtonNotif : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> pObjNotif;
    engine::Handle<engine::ui::Text> txWaitAcceptNotif;
    void UpdateStatus();
    // Adds the badge and the component to a button.
    static FriendButtonNotif* AddTo(engine::GameObject* button);

protected:
    void Start() override { UpdateStatus(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::CallbackList::Id m_id = -1;
};

// A player standing on the map: their avatar on a pin; a tap shows their flag, name, level,
// stars and coins.
class AvatarCharacterController : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> pObjInfor;
    engine::Handle<engine::ui::Image> m_imgAvata, ImgCountry;
    engine::Handle<engine::ui::Text> txName, txLevel, txStar, txCoin;

    void SetDataInforUser(engine::SpriteRef spriteAvata, const std::string& strCountryCode,
                          const std::string& strName, const std::string& strLevel, const std::string& strStar,
                          const std::string& strCoin);
    void SetAvatar(engine::SpriteRef spriteAvata);
    void OnClickBtn_ShowInfor();
    void OnClickBtn_HideInfor();
    void OnClickBtn_ShowHide();

    // The figure under `parent` (anchored at its bottom centre, 120 x 150 canvas units).
    static AvatarCharacterController* Make(engine::Transform* parent, const std::string& name);
};

// The level popup's strip of friends' best scores on its level, the player's own among them.
class LeaderBoardLevelController : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> pObjParrentLB;
    engine::Handle<engine::ui::ScrollRect> m_pScroll;
    int m_iCurLevel = 0;
    struct Unit {
        std::string name;
        int score = 0;
        bool own = false;
        engine::SpriteRef avatar;
    };
    std::vector<Unit> listUnitLB;  // in rank order

    // The strip under `parent` at `position`.
    static LeaderBoardLevelController* Make(engine::Transform* parent, engine::Vector2 position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ScrollToOwn(int place, int count);
};
