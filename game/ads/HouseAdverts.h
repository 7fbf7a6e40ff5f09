#pragma once
// House adverts: full-screen cards of the game's own promoted apps. The list is the one the
// version check keeps in the store ("DataListApp"; ControllerServer alone fetches and stores
// it, and the cards follow it when it changes), else the built-in list, so a card can always
// be shown without any advert network.
//
// A card is shown as a full-screen advert (closed by its X) or as a rewarded "video": a
// fifteen-second countdown that can be skipped after five; the end reports finished, the skip
// reports skipped. "Get it" opens the app's store page. The banner is a strip at the bottom of
// the screen naming one app.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdvertProvider.h"

struct PromotedApp {
    std::string package, name, description;
    std::string icon;  // art of the built-in icon ("Art/Adverts/IconOrchard.svg"); empty: the generic one
};

class HouseAdverts final : public AdvertProvider {
public:
    static constexpr float kVideoSeconds = 15.f;
    static constexpr float kSkipAfterSeconds = 5.f;
    static constexpr const char* kCardTemplate = "Prefabs/Adverts/HouseAdvert";
    static constexpr const char* kBannerTemplate = "Prefabs/Adverts/HouseBanner";
    static constexpr const char* kCanvasName = "CanvasHouseAdvert";
    static constexpr const char* kBannerCanvasName = "CanvasHouseBanner";

    HouseAdverts();
    ~HouseAdverts() override;

    static std::vector<PromotedApp> BuiltInApps();
    // The apps of a promoted-app list text ({"data": [ {"package", "name", "description", ...} ]}):
    // entries whose package is "null" or the game's own are left out; none when unreadable.
    static std::vector<PromotedApp> ParseAppList(std::string_view text, std::string_view ownPackage);
    static void RegisterTemplates();

    const std::vector<PromotedApp>& apps() const { return m_apps; }
    // Whether a card (full-screen or video) is on screen.
    static bool CardShowing();

    void RequestBanner() override;
    bool HasBanner() const override;
    void SetBannerVisible(bool visible) override;
    void RequestInterstitial() override { m_interstitialLoaded = true; }
    bool InterstitialLoaded() const override { return m_interstitialLoaded && !CardShowing(); }
    void ShowInterstitial() override;
    void RequestRewarded() override { m_rewardedLoaded = true; }
    bool RewardedLoaded() const override { return m_rewardedLoaded && !CardShowing(); }
    void ShowRewarded(Callback finished, Callback skipped) override;

private:
    const PromotedApp& NextApp();
    // The stored list's apps, when it names any.
    void TakeStoredList();
    int m_listListener = -1;
    engine::GameObject* OpenCard(bool video);
    std::vector<PromotedApp> m_apps;
    size_t m_next = 0;
    bool m_interstitialLoaded = false, m_rewardedLoaded = false;
    engine::Handle<engine::GameObject> m_banner;
};

// The behaviour of a shown card.
class HouseAdvertCard : public engine::Behaviour {
public:
    bool video = false;
    PromotedApp app;
    AdvertProvider::Callback onFinished, onSkipped;

    engine::Handle<engine::ui::Text> txtName, txtDescription, txtCountdown, txtRewardHint, txtIconLetter;
    engine::Handle<engine::ui::Image> imgIcon, imgRing;
    engine::Handle<engine::GameObject> objSkip, objClose;

    void Show(const PromotedApp& shown, bool asVideo);
    void OnClickBtn_Get();
    void OnClickBtn_Skip();
    void OnClickBtn_Close();
    // Seconds left of the video (0 for a full-screen card).
    float SecondsLeft() const;

protected:
    void Update() override;

private:
    void Finish(bool watched);
    float m_fStartTime = 0;
    bool m_bDone = false;
};

// The store page of a package: the configured address + "?id=" + the package; empty (logged)
// when no store address is configured.
std::string StorePageUrl(const std::string& package);
