#pragma once
// Tells the player, once, what the progress store had to say: it was mended at start-up, or
// progress cannot be saved. A card over every screen with the text and an OK button; it stays
// across scene changes until pressed, so it is never missed behind a transition.

#include "engine/core/Component.h"

class StoreNotice final : public engine::Behaviour {
public:
    static constexpr const char* kName = "StoreNotice";
    static constexpr const char* kCardName = "StoreNoticeCard";
    // The object that watches for a notice, made once for the whole run.
    static void Ensure();

protected:
    void Update() override;
};
