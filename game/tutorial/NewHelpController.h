#pragma once
// The tutorial of one scene: on the board of a tutorial level it darkens the board, lights the
// cells of a step, shows the hand that makes the step's swap or tap and the help panel that
// explains it; in the level popup it shows the start-booster step. The board reaches it
// through engine::Tutorial (TutorialModule.h installs it).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

class Board;

// The cells of one step, as node orders (row x columns + column).
struct structDataHelp {
    std::vector<uint8_t> arrCellLight;
    std::vector<float> arrCellPosChange;  // empty, or one downward shift (board units) per lit cell
    std::vector<uint8_t> arrPosHand;      // empty, one cell (a tap) or two (a swap from first to second)
};

class NewHelpController : public engine::Behaviour {
public:
    static inline NewHelpController* instance = nullptr;

    bool bIsHelp = false;
    bool bIsOnMap = false;
    int step = 0;
    int level = 0;  // the level this controller teaches

    std::string prefHelpTile = "Prefabs/PlayScene/Help/HelpTile";
    std::string prefHelpTileLine = "Prefabs/PlayScene/Help/HelpTileLine";
    std::string prefObjHandScreen = "Prefabs/PlayScene/Help/HandScreen";
    std::vector<engine::Handle<engine::GameObject>> listHelpTile, listHelpTileLine;
    engine::Handle<engine::GameObject> objShadow_BG;
    engine::Handle<engine::GameObject> objGroupHelpTile, objGroupHelpTileLine;
    engine::Handle<engine::GameObject> objHandGuide;    // the swap hand on the board
    engine::Handle<engine::GameObject> objUIHandGuide;  // the hand that points at a button
    engine::Handle<engine::GameObject> objHandScreen;   // the tap hand, made per step
    engine::Handle<engine::GameObject> UIHelpGroup;
    engine::Handle<engine::GameObject> current;  // the panel shown now
    // The level's lesson cards, built hidden where frames are drawn: frames with time to
    // spare make their pictures and labels ahead, so a card's first frame does not.
    engine::Handle<engine::GameObject> lessonsAhead;
    Board* scriptBoard = nullptr;

    // The levels with a tutorial on the board, and those with a step in the level popup.
    static bool IsBoardTutorialLevel(int level);
    static bool IsMapTutorialLevel(int level);
    // The cells of a step; empty when the step has none.
    static const structDataHelp& CellData(int level, int step);

    // Builds the board-side objects for the board's level (the play scene's start).
    void StartOnBoard(Board* board);

    void ShowOnGamePlay();
    void ShowOnMap();
    bool bIsShowHelpOnGamePlay() const;
    void Hide();
    void HideOnSwapBack();
    void HideWhenSwap();
    void SelfDisactive();
    // The booster of a booster tutorial was pressed: the second step, lighting where to use it.
    void CheckToShowHelpScreen();
    // A start booster was ticked in the level popup.
    void StartBoosterChosen();

    // The panel's buttons (HelpPopup).
    void OnNext();
    void OnSkip();

    void progress_HelpGuide(const structDataHelp& data);
    void reset_ValueGuide();
    void MoveTo(engine::GameObject* obj, float NewPos_x, float NewPos_y, float duration);

    // Whether the swap hand, the button hand or the tap hand is on screen.
    bool HandShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::GameObject* ShowPanel(const std::string& path, int panelStep, engine::Transform* parent);
    void PointAt(const std::string& buttonPath);
    engine::Routine ShowOutlines(std::vector<engine::Handle<engine::GameObject>> lines);
    engine::Routine ShowHand(structDataHelp data);
    void KeepGroupOverCanvas();
    engine::Vector3 CellPosition(int order) const;
};
