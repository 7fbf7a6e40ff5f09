/*
 * Plays the level in a running scene by queueing pointer events, one drag for each move. Start
 * launches the Play coroutine, which loops without end: wait until the board takes input, pause,
 * ask m_bot for a move, then have Pointer queue press, move and release with a frame between them.
 * No board pointer is kept across turns; it is read again from Board::Instance after the waits.
 */
#include "game/playdev/AutoPlayer.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "game/play/Board.h"

using namespace engine;

void AutoPlayer::Start() {
    StartCoroutine(Play());
}

void AutoPlayer::Pointer(int type, int r, int c, Vector3 offset) {
    Board* b = Board::Instance;
    Camera* cam = Camera::main();
    if (!b || !cam) return;
    Vector3 world = b->transform()->TransformPoint(b->NodeLocalPosition(r, c) + offset);
    Engine::Current().input().QueuePointer({PointerEvent::Type(type), cam->WorldToScreenPoint(world).xy()});
}

Routine AutoPlayer::Play() {
    for (;;) {
        co_await WaitUntil([] {
            Board* b = Board::Instance;
            return b && b->AcceptsInput();
        });
        co_await WaitForSeconds(pause);
        Board* b = Board::Instance;
        // The board may have locked or gone away during the pause, so both are checked again
        // before m_bot reads it.
        if (!b || !b->AcceptsInput()) continue;
        auto move = m_bot.ChooseMove(*b);
        if (!move) {
            co_await WaitForSeconds(0.5f);  // a dead board: its reshuffle comes by itself
            continue;
        }
        Vector3 toward = move->dir == SWAP_DIRECTION::RIGHT  ? Vector3{0.5f, 0, 0}
                         : move->dir == SWAP_DIRECTION::LEFT ? Vector3{-0.5f, 0, 0}
                         : move->dir == SWAP_DIRECTION::TOP  ? Vector3{0, 0.5f, 0}
                                                             : Vector3{0, -0.5f, 0};
        Pointer(int(PointerEvent::Type::Press), move->r, move->c, {});
        co_await NextFrame();
        Pointer(int(PointerEvent::Type::Move), move->r, move->c, toward);
        co_await NextFrame();
        Pointer(int(PointerEvent::Type::Release), move->r, move->c, toward);
        co_await WaitForSeconds(0.1f);
    }
}
