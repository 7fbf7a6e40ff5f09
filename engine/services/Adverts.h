#pragma once
// Adverts as the game sees them: a banner, full-screen adverts requested for a named place,
// and rewarded videos of two networks. The game calls only this interface; the advert
// networks plug in behind it.
//
// A rewarded video ends in at most one callback: onReward when it was watched to the end,
// onSkip when it was left early; a video that is not ready runs neither (it is logged).
//
// Current() answers the installed service, or the null one: nothing is ever available, every
// request is logged as "not available". The recording service is scripted by tests: they say
// what is ready, read the requests and end a shown video either way.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdNetwork { Admob, Vidra };

class Adverts {
public:
    using Callback = std::function<void()>;

    virtual ~Adverts() = default;

    virtual bool RewardedAvailable(AdNetwork network) const = 0;
    virtual void ShowRewarded(AdNetwork network, Callback onReward, Callback onSkip) = 0;
    virtual bool InterstitialAvailable() const = 0;
    // A full-screen advert for a place ("Win", "Lose", "FreeCoin"); the service applies its
    // own frequency rules.
    virtual void ShowInterstitial(std::string_view place) = 0;
    virtual void ShowBanner(bool show) = 0;

    static Adverts& Current();
    // Installs `service` (none: back to the null one) and answers the one it replaced.
    static std::unique_ptr<Adverts> Install(std::unique_ptr<Adverts> service);
};

class NullAdverts final : public Adverts {
public:
    bool RewardedAvailable(AdNetwork) const override { return false; }
    void ShowRewarded(AdNetwork network, Callback, Callback) override;
    bool InterstitialAvailable() const override { return false; }
    void ShowInterstitial(std::string_view place) override;
    void ShowBanner(bool) override {}
};

class RecordingAdverts final : public Adverts {
public:
    bool admobReady = false;
    bool vidraReady = false;
    bool interstitialReady = false;
    bool bannerShown = false;
    // What was asked, one line each: "rewarded admob", "interstitial Win", "banner hide", ...
    std::vector<std::string> requests;

    bool RewardedAvailable(AdNetwork network) const override;
    void ShowRewarded(AdNetwork network, Callback onReward, Callback onSkip) override;
    bool InterstitialAvailable() const override { return interstitialReady; }
    void ShowInterstitial(std::string_view place) override;
    void ShowBanner(bool show) override;

    // Whether a shown video waits for its end.
    bool VideoShowing() const { return bool(m_onReward) || bool(m_onSkip); }
    // Ends the shown video: rewarded runs onReward, otherwise onSkip. False when none is shown.
    bool EndVideo(bool rewarded);

private:
    Callback m_onReward, m_onSkip;
};

}  // namespace engine
