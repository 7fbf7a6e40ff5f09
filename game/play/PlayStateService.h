#pragma once
// What lower subsystems may ask about the play field (audio: is the bonus phase running).

#include "engine/services/Services.h"

class BoardPlayState final : public engine::PlayStateService {
public:
    bool PreWinAutoPlaying() const override;
};
