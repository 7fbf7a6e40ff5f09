#pragma once
// Shows one house advert a second after the scene is up, for pictures and checks of the card
// (sweetfall --advert video --frames 480 --screenshot advert.png).

#include <string>

#include "engine/core/Component.h"

class AdvertPreview : public engine::Behaviour {
public:
    std::string kind = "interstitial";  // or "video", "banner"
    float delay = 1.f;

    static void Begin(const std::string& kind);

protected:
    void Update() override;

private:
    float m_waited = 0;
};
