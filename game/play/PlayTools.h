#pragma once
// The play screen's tools around the board: the hint button and its offer dialog, the
// no-matches popup, and the highlight the hint shows on the board.

class Board;
namespace engine {
class GameObject;
}

namespace PlayTools {

// Registers the templates of the tools under their paths (called by PlayTemplates::Register).
void RegisterTemplates();

// Puts the hint button "BtnSearch" and the hint offer dialog under the top canvas and wires
// them to the board.
void Build(Board* board, engine::GameObject* canvasTop);

}  // namespace PlayTools
