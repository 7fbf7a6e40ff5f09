#pragma once
// One running part of a turn: a swap in flight, a resolution loop, a rainbow list, a booster,
// a reshuffle, a breaker growing before it fires. The board counts them; while any is held the
// board is locked, and the lock opens when the last one ends. Holding it as a value (a local of
// a routine, a member of a piece) releases it whichever way that work ends: finished, stopped,
// or its piece destroyed.

#include "engine/core/Object.h"

class Board;

class TurnWork {
public:
    TurnWork() = default;
    explicit TurnWork(Board* board);
    TurnWork(TurnWork&& other) noexcept;
    TurnWork& operator=(TurnWork&& other) noexcept;
    TurnWork(const TurnWork&) = delete;
    TurnWork& operator=(const TurnWork&) = delete;
    ~TurnWork() { Release(); }

    void Release();
    bool Held() const { return m_held; }

private:
    engine::Handle<Board> m_board;
    bool m_held = false;
};
