// The play screen at every window shape: the board whole on the screen and no part of the
// interface over it, in portrait and landscape, and again after the window changes size.

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/hud/PlayLayout.h"
#include "game/hud/PlayScene.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"
#include "game/playdev/PlayDriver.h"
#include "tests/game/play/BoardFixture.h"

namespace {

struct WindowSize {
    int width, height;
};
void PrintTo(const WindowSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
           std::to_string(int(r.width)) + " x " + std::to_string(int(r.height)) + ")";
}

void SetWindow(WindowSize s) {
    engine::Screen::width = s.width;
    engine::Screen::height = s.height;
    engine::Screen::safeArea = {0, 0, float(s.width), float(s.height)};
}

// A full 9 x 9 board on level 20, which shows four booster buttons.
LevelDraft FullBoard() {
    return GridDraft(PatternGrid(9, 9));
}

PlayLayout* LayoutOfScreen() {
    engine::GameObject* canvas = engine::GameObject::Find("CanvasUITop");
    return canvas ? canvas->GetComponent<PlayLayout>() : nullptr;
}

void ExpectBoardClear(const PlayLayout& layout, WindowSize s) {
    const engine::Rect board = layout.BoardScreenRect();
    const std::string at =
        std::to_string(s.width) + "x" + std::to_string(s.height) + " board " + Describe(board);
    EXPECT_GE(board.x, 0) << at;
    EXPECT_GE(board.y, 0) << at;
    EXPECT_LE(board.x + board.width, float(s.width) + 0.5f) << at;
    EXPECT_LE(board.y + board.height, float(s.height) + 0.5f) << at;
    EXPECT_EQ(layout.CoveringElement(), "") << at;
    // As large as fits: the board takes most of the room on one of its axes.
    EXPECT_TRUE(board.width >= 0.5f * float(s.width) || board.height >= 0.7f * float(s.height)) << at;
}

}  // namespace

class Layout : public BoardTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(Layout, TheBoardIsWholeAndNothingCoversIt) {
    const WindowSize s = GetParam();
    SetWindow(s);
    Board* b = Play(FullBoard(), 20);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->row(), 9);
    PlayLayout* layout = LayoutOfScreen();
    ASSERT_NE(layout, nullptr);
    h.StepSeconds(2);  // the top bar has slid in
    EXPECT_EQ(layout->Landscape(), float(s.width) / float(s.height) > PlayLayout::kLandscapeFrom);
    ExpectBoardClear(*layout, s);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Layout,
    ::testing::Values(WindowSize{576, 1024}, WindowSize{720, 1280}, WindowSize{1024, 768},
                      WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{2560, 1080},
                      WindowSize{540, 1260}, WindowSize{400, 900}, WindowSize{800, 1000}),
    [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

TEST_F(BoardTest, AWindowTurnedFromPortraitToLandscapeAndBackIsRefittedAtOnce) {
    SetWindow({720, 1280});
    ASSERT_NE(Play(FullBoard(), 20), nullptr);
    PlayLayout* layout = LayoutOfScreen();
    ASSERT_NE(layout, nullptr);
    h.StepSeconds(2);
    for (WindowSize s : {WindowSize{1920, 1080}, WindowSize{576, 1024}, WindowSize{2560, 1080}}) {
        SetWindow(s);
        h.StepFrames(1);
        ExpectBoardClear(*layout, s);
    }
}
