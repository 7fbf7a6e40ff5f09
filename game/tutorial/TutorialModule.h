#pragma once
// The tutorial's wiring: the service the board asks (engine::Tutorial), the level popup's
// start-booster step, and what a bot needs to follow the lessons.

namespace engine {
class GameObject;
}

namespace TutorialModule {

// Installs the tutorial service. On a tutorial level the service puts the tutorial into the
// play scene the first time the board asks for it.
void InstallServices();

// The start-booster lesson of levels 10, 20 and 23 in the level popup: call when the popup of
// `level` is open (the map does so 0.5 s after the level button). Shows the panel only while
// the level is the player's opened level. Answers the step's object ("Help"), or none.
engine::GameObject* AttachLevelPopupStep(engine::GameObject* popup, int level);
// A start booster that the player may use was ticked in the level popup: the lesson is done.
void StartBoosterChosen();

// Presses the Next or "Got it" button of the help panel on screen, as a player who reads the
// panels would (never a Skip); answers whether there was one. Bots call it before each move.
bool ReadPanel();

}  // namespace TutorialModule
