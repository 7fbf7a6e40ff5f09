/*
 * Holds the world the advert tests run in: SetUp makes the settings and the progress store, and
 * StartManager later makes the manager, so a test can change config or data in between. By default
 * the manager's requests end in a CountingProvider, which shows nothing and leaves the outcome of
 * a video to the test. TearDown replaces the manager's two static actions with empty ones, as they
 * would otherwise outlive the test along with whatever they captured.
 */
#pragma once
// A run with the settings, the progress store and an AdmobManager, with either the house
// adverts or a provider that counts what it was asked to show.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdvertProvider.h"
#include "game/ads/HouseAdverts.h"
#include "game/data/GameData.h"
#include "game/play/Configure.h"
#include "tests/support/Harness.h"

class CountingProvider final : public AdvertProvider {
public:
    int interstitialsShown = 0, videosShown = 0;
    bool banner = false, bannerVisible = false;
    Callback finished, skipped;

    void RequestBanner() override { banner = true; }
    bool HasBanner() const override { return banner; }
    void SetBannerVisible(bool visible) override { bannerVisible = visible; }
    void RequestInterstitial() override {}
    bool InterstitialLoaded() const override { return true; }
    void ShowInterstitial() override { ++interstitialsShown; }
    void RequestRewarded() override {}
    bool RewardedLoaded() const override { return true; }
    // Keeps both callbacks instead of ending the video, so the test picks the outcome by calling
    // one; a later request overwrites them.
    void ShowRewarded(Callback f, Callback s) override {
        ++videosShown;
        finished = std::move(f);
        skipped = std::move(s);
    }
};

class AdsTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    Configure* config = nullptr;
    GameData* data = nullptr;
    AdmobManager* ads = nullptr;
    CountingProvider* counting = nullptr;

    void SetUp() override {
        config = engine::GameObject::Create("Configure")->AddComponent<Configure>();
        data = engine::GameObject::Create("GameData")->AddComponent<GameData>();
        HouseAdverts::RegisterTemplates();
    }
    void TearDown() override {
        AdmobManager::OnAction_AfterAdsFinish = [] {};
        AdmobManager::OnAction_AfterAdsSkip = [] {};
    }

    // The manager, started; with `house` false a counting provider stands behind it.
    AdmobManager* StartManager(bool house = false) {
        engine::GameObject* go = engine::GameObject::Create("AdmobManager");
        // Kept inactive until the provider is in place, so the manager becomes active with it
        // already set.
        go->SetActive(false);
        ads = go->AddComponent<AdmobManager>();
        if (!house) {
            auto p = std::make_unique<CountingProvider>();
            counting = p.get();
            ads->provider = std::move(p);
        }
        go->SetActive(true);
        h.StepFrames(1);
        return ads;
    }
};
