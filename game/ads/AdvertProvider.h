#pragma once
// What AdmobManager asks of the advert network behind it: a banner, one full-screen advert and
// one rewarded video, each requested (loaded) before it can be shown. The shipped provider is
// HouseAdverts; tests plug in their own.

#include <functional>

class AdvertProvider {
public:
    using Callback = std::function<void()>;
    virtual ~AdvertProvider() = default;

    virtual void RequestBanner() = 0;
    virtual bool HasBanner() const = 0;
    virtual void SetBannerVisible(bool visible) = 0;

    virtual void RequestInterstitial() = 0;
    virtual bool InterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;

    virtual void RequestRewarded() = 0;
    virtual bool RewardedLoaded() const = 0;
    // Ends in `finished` when watched to the end and in `skipped` when left early; a video
    // closed any other way (its scene went) runs neither.
    virtual void ShowRewarded(Callback finished, Callback skipped) = 0;

    // Called once a frame by the manager.
    virtual void Update() {}
};
