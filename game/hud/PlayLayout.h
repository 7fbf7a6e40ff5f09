#pragma once
// Fits the play screen to the window, from 9:21 portrait to 21:9 landscape, and again at once
// when the window changes size.
//
// Portrait (up to 3:4): the top bar across the top, the hint and booster buttons along the
// bottom, the camera as the scene's aspect table sets it. Wider: the top bar's contents stand
// in a panel left of the board, the hint and booster buttons in a column right of it, and the
// canvases scale with the window's height. In both, the board is drawn as large as fits in
// the room the interface leaves and is never covered: when the table's camera would cut or
// cover it, the camera is widened and moved until it fits.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

class Board;

class PlayLayout : public engine::Behaviour {
public:
    // Aspects (width / height) above this get the side panels.
    static constexpr float kLandscapeFrom = 0.75f;

    engine::Handle<Board> board;
    engine::Handle<engine::GameObject> canvasTop, canvasPopup;
    engine::Handle<engine::GameObject> topBar, boosterBar, hintButton, tapToSkip, boosterPrompt;
    // The app's pause button "BtnSetting" on the top canvas, when the app adds one.
    engine::Handle<engine::GameObject> pauseButton;

    bool Landscape() const { return m_landscape; }
    // Lays out the interface and fits the camera for the current window now.
    void Refit();
    // The board's rectangle on the screen, in pixels (origin bottom-left).
    engine::Rect BoardScreenRect() const;
    // The interface rectangles that must keep clear of the board, with their names.
    std::vector<std::pair<std::string, engine::Rect>> HudScreenRects() const;
    // The first of them found over the board's cells ("" when none is).
    std::string CoveringElement() const;
    // Where the top bar rests, and the way it slides in from (and back out to) off screen.
    engine::Vector2 TopBarHome() const { return m_topHome; }
    engine::Vector3 TopBarSlide() const;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Place {
        engine::Handle<engine::GameObject> object;
        engine::Vector2 portrait;  // anchored position as built
        engine::Vector2 size;
    };
    void Arm();
    engine::Routine RefitAtEndOfFrame();
    bool m_armed = false;  // a refit check waits for the end of this frame
    void Remember();
    void LayOutInterface();
    void FitCamera();
    engine::Rect BoardWorldRect(float margin) const;  // the cells and `margin` round them
    engine::Rect BoardRoom() const;                   // pixels the interface leaves for the board
    float CanvasUnit() const;                         // pixels per canvas unit of the top canvas

    bool m_remembered = false;
    bool m_landscape = false;
    int m_width = 0, m_height = 0;
    float m_tableSize = 0;  // the camera size the scene's aspect table chose
    float m_setSize = -1;   // the size this layout last gave the camera
    engine::Vector3 m_cameraHome;
    engine::Vector2 m_topHome{0, -100};
    engine::Vector2 m_pausePortrait;  // where the app put the pause button
    bool m_pauseRemembered = false;
    std::vector<Place> m_topChildren, m_boosters;
};
