#pragma once
// The autoplay bot in a running scene: it waits until the board takes a swap, then drags the
// chosen piece with pointer events over a few frames, as a player's finger would. The window
// shows it playing (a demo, or a screenshot of a level's end).

#include <cstdint>

#include "engine/core/Component.h"
#include "game/playdev/PlayDriver.h"

class AutoPlayer : public engine::Behaviour {
public:
    explicit AutoPlayer(uint64_t seed) : m_bot(seed) {}
    float pause = 0.35f;  // seconds the bot looks at a settled board before it moves

protected:
    void Start() override;

private:
    engine::Routine Play();
    void Pointer(int type, int r, int c, engine::Vector3 offset);
    AutoPlay::Chooser m_bot;
};
