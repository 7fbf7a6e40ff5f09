#pragma once
// Scripts for the whole app: the game runs headless from its first scene (the splash) as a
// player would meet it, and the script presses buttons, waits and reports what is on screen.
//
//   press PATH        press and release on the button at object path PATH (e.g.
//                     "CanvasUIPopup/LevelPopup(Clone)/BtnPlay"), then let 0.3 s pass
//   wait SECONDS      let simulated time pass (0 … 600)
//   wait-scene NAME   let time pass until scene NAME is shown and its fade is over (60 s at most)
//   wait-popup NAME   let time pass until the popup object NAME is open (60 s at most)
//   key NAME          a key press (Left, Right, Up, Down, Space, Return, H, 1 … 5, Escape), then one frame
//   tap ROW COLUMN    a click on the board's cell, then one frame
//   autoplay          the bot plays the level in play until it is won or lost
//   online-sample F   fill the player records from a file of server answers (screenshots)
//   state             print "scene=… popups=A,B coins=… opened=… level=… music=… sound=…"
// Every command is echoed as "> command" before it runs. '#' starts a comment.
// A fault ends the run with exit status 2 and "<name>:<line>: <message>" on `err`.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/core/Engine.h"

namespace AppScript {

// Opens `firstScene` in `engine` and runs the script; the app's services (unless installed
// already), scenes and long-lived controllers are made first. The caller picks the store.
int Run(engine::Engine& engine, uint64_t seed, std::istream& script, std::ostream& out, std::ostream& err,
        const std::string& scriptName = "script", const std::string& firstScene = "0.SplashScene");

// The one line `state` prints.
std::string StateLine();

}  // namespace AppScript
