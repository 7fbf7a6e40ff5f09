#pragma once
// engine::Adverts as AdmobManager serves it: what the play field and the reward screens call.
// Without a manager (headless tools, tests that install none) nothing is available.

#include "engine/services/Adverts.h"

class AdsService final : public engine::Adverts {
public:
    bool RewardedAvailable(engine::AdNetwork network) const override;
    void ShowRewarded(engine::AdNetwork network, Callback onReward, Callback onSkip) override;
    bool InterstitialAvailable() const override;
    void ShowInterstitial(std::string_view place) override;
    void ShowBanner(bool show) override;
};
