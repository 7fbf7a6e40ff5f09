#pragma once
// The small popups of the map and the play scene: the map's settings (music, sound, version,
// rating), the packages (the player's booster stock), the life popup, the play scene's pause
// popup with "to map" and "replay", and the question before quitting.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class UISettingMap : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> version;
    void OnClickRate();

protected:
    void Start() override;
};

class Package : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> singleBreaker, rowBreaker, colBreaker, rainbowBreaker, ovenBreaker,
        beginFiveMoves, beginRainbow, beginBombBreaker;

protected:
    void Start() override;
};

// The play scene's pause popup.
class UISettings : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "Prefabs/PlayScene/UI/SettingsPopup";
    static constexpr const char* kName = "SettingsPopup(Clone)";

    // The play scene's settings button: only while the board waits for a swap.
    static void Open();
    void OnClickClose();
    void OnClickToMap();
    void OnClickReplay();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_left = false;
};

namespace SettingsPopups {
void RegisterTemplates();
// The play scene's settings button, on its top canvas.
void AddPauseButton();
// Asks before quitting (the home scene's back).
void AskQuit();
}  // namespace SettingsPopups
