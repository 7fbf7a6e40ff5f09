/*
 * Declares the behaviours of three popups, each pairing a prefab path with the name its instance
 * carries in the scene. All three override OnEnable, so they get a call whenever they are shown
 * again, not just at their first start. Widgets are held as handles, which can be empty and have
 * to be resolved at each use. What is kept between calls is small: callback ids, the last avatar
 * id and the last country label.
 */
#pragma once
// The profile screen ("MyInfor(Clone)"): own id, name, avatar, country, level, stars and
// coins, the save button, adding a friend by id, and the social login. With it the avatar menu
// ("ChangeAvataMenu(Clone)") and the country menu ("SelectFlagPopup(Clone)").

#include <string>
#include <vector>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class MyInforController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/MyInfor";
    // Must stay in step with kTemplate: its last part, "MyInfor", plus "(Clone)" gives this name,
    // so renaming the prefab means changing both.
    static constexpr const char* kName = "MyInfor(Clone)";

    engine::Handle<engine::ui::Text> txPlaceholder, txID, txActiveLevel, txStar, txCoin, txResultAddFriends;
    engine::Handle<engine::ui::InputField> inputFName, inputFID;
    engine::Handle<engine::ui::Image> ImgCountryBtn, ImgCountryShow, ImgAvata;
    engine::Handle<engine::ui::Text> txCountry;
    engine::Handle<engine::ui::AnimatedButton> btnSave;
    engine::Handle<engine::GameObject> objHandClickSave;

    void Fill();
    void Save_Name();
    void UpdateUserInforServer();
    void OnClickBtn_AddFriendByID();
    void showMenuChangeAvatar();
    void showChangeCountryPopup();
    void SetTextResult(const std::string& strText);
    void SaveButtonState();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // They start at -1, before a list has given out an id, and are members so that an id obtained
    // in one call is still known in a later one.
    engine::CallbackList::Id m_onUpdate = -1, m_onAvatar = -1, m_onCountry = -1;
};

class ChangeAvatarController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/ChangeAvataMenu";
    static constexpr const char* kName = "ChangeAvataMenu(Clone)";

    engine::Handle<engine::GameObject> objContent;
    std::vector<engine::Handle<engine::GameObject>> arrTick;  // up to 20
    // Starts at 0 rather than at a negative marker, so the value alone does not show whether
    // anything was picked.
    int iLastCurrentID = 0;

    void OnClick_Selected(int iIndex);
    void CloseAndCheckUpdate();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void CollectTicks();
};

class SelectCountryController : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/Popups/SelectFlagPopup";
    static constexpr const char* kName = "SelectFlagPopup(Clone)";

    engine::Handle<engine::GameObject> pContant;
    std::string m_strLastSelectedCountry;
    std::vector<engine::Handle<engine::ui::Toggle>> rows;

    void Select(const std::string& label);
    void OnClickClose();

protected:
    void OnEnable() override;
    void Start() override;
};

namespace ProfileScreens {
// A free function, so it can be called before any of the three screens exists.
void Register();
}
