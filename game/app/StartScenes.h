#pragma once
// The scenes before the map: the splash (sound defaults, rating texts, then the home scene),
// the home scene "1.HomeScene" with its start button and the hidden gesture, and the developer
// panel "4.Info".

#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

namespace StartScenes {
inline const std::string kSplash = "0.SplashScene";
inline const std::string kHome = "1.HomeScene";
inline const std::string kInfo = "4.Info";

void BuildSplash();
void BuildHome();
void BuildInfo();
}  // namespace StartScenes

// Stores 1 for music and for sound when the player never chose.
void InitSoundMusic();

class SplashSceneScript : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Image> imgFade;
    static constexpr float kHold = 2.f;

protected:
    void Start() override;

private:
    engine::Routine Sequence();
};

class HomeScene : public engine::Behaviour {
public:
    void TouchStartClick();

protected:
    void Awake() override;
};

// The developer panel: a number, then "set the opened level" or "add coins".
class CrackController : public engine::Behaviour {
public:
    engine::Handle<engine::ui::InputField> input;
    engine::Handle<engine::ui::Text> status;

    void SetLevel();
    void AddCoin();
    void BackHome();

private:
    bool Number(int& value) const;
};
