#pragma once
// Scene changes: every change of scene fades through one full-screen overlay on a canvas of its
// own that survives the change. The standard fade shows the animated loading picture; the fade
// into the play scene shows the tip screen instead and ends by opening the level's target popup.
// "2.MapScene" is the map of the world last shown ("LAST-WORLD").

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Put on buttons and scene controllers: a target, a duration and a colour for the fade.
class SceneTransition : public engine::Behaviour {
public:
    static constexpr int kGestureTaps = 20;  // the tap after this many opens the developer panel

    std::string scene = "<Insert scene name>";
    float duration = 1;
    engine::Color color = engine::Color::Black();
    int iCount = 0;

    void PerformTransition();
    // The hidden gesture: taps inside raise the count, a tap outside resets it.
    void ClickInside();
    void ClickOutSide();
    // Deletes every key of the store (the developer panel's reset).
    void ClickResetAll();
};

class Transition : public engine::Behaviour {
public:
    static constexpr const char* kCanvasName = "TransitionCanvas";
    static constexpr const char* kOverlayName = "Background Layer";
    static constexpr const char* kLoadingTemplate = "Prefabs/MapScene/Loading Image";
    static constexpr const char* kPlayScene = "3.PlayScene";
    static constexpr const char* kMapAlias = "2.MapScene";
    // The play fade: up, tips, the scene, a rest, down; whatever duration the caller gave.
    static constexpr float kPlayHalf = 0.15f, kPlayTips = 1.5f, kPlayLoad = 1.f, kPlayRest = 0.6f;

    static inline engine::Handle<engine::GameObject> m_canvas;
    static inline engine::Handle<engine::GameObject> m_overlay;

    // Starts a fade to `level`; ignored (and logged) while another runs.
    static void LoadLevel(const std::string& level, float duration, engine::Color color);
    static bool Running() { return bool(m_canvas.get()); }
    // "2.MapScene" becomes the stored world; any other name stays.
    static std::string Resolve(const std::string& level);
    // The loading picture goes (the play scene is ready to show).
    static void HideLoadingImage();

private:
    engine::Routine Fade(std::string level, float duration, engine::Color fadeColor);
    engine::Routine FadePlay(engine::ui::Image* overlay);
    engine::Routine FadeStandard(std::string level, float duration, engine::ui::Image* overlay);
};

// The tip screen of the fade into the play scene: one random tip picture and its text.
class CanvasGuiController : public engine::Behaviour {
public:
    static inline CanvasGuiController* Instance = nullptr;
    static constexpr int kTipCount = 16;

    engine::Handle<engine::GameObject> objGuide;
    std::vector<std::string> objArrGuide;  // tip pictures (template paths of their art)
    engine::Handle<engine::ui::Text> txtGui;
    int lastTip = -1;

    void ShowImageGui();
    void HideImageGui();
    bool Showing() const;
    // The tip's text; none for an index past the table.
    static const char* TipText(int index);
    // Makes the persistent instance unless one exists.
    static CanvasGuiController* Ensure();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// "Loading" followed by a cycle of dots, one step every 0.1 s.
class LoadingTextAnimation : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> label;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Cycle();
    std::vector<std::string> m_texts;
};
