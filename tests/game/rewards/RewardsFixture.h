/*
 * Builds the world the reward tests run in: preferences held in memory, services that record what
 * they are asked, and a clock made of a base time plus game time. The constructor creates the game
 * objects, installs the services and then brings in the rewards module; the destructor resets
 * shared engine state, which would otherwise reach the next test. Tests open a popup, find its
 * children by path, press buttons and step frames so that handlers and updates run before results
 * are read.
 */
#pragma once
// The rewards as the map shows them: settings, the progress store, the audio controller, a
// popup canvas and a popup service that builds templates onto it, adverts and analytics that
// record, and a clock the test moves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundSettings.h"
#include "game/data/Clock.h"
#include "game/data/GameData.h"
#include "game/data/StoreKeys.h"
#include "game/play/Configure.h"
#include "game/rewards/DailyRewards.h"
#include "game/rewards/RewardsModule.h"
#include "game/rewards/VideoRewards.h"
#include "tests/support/Harness.h"

// Opens templates onto "CanvasUIPopup" and removes closed popups at once; remembers what it was asked.
class CanvasPopups final : public engine::PopupService {
public:
    std::vector<std::string> opened;

    engine::GameObject* Open(const std::string& templatePath) override {
        // Recorded before the template is built, so a request that yields no object is remembered
        // too.
        opened.push_back(templatePath);
        engine::GameObject* canvas = engine::GameObject::Find("CanvasUIPopup");
        return engine::Templates::Instantiate(templatePath, canvas ? canvas->transform() : nullptr);
    }
    void Close(const std::string& objectName) override {
        if (engine::GameObject* g = engine::GameObject::Find(objectName)) engine::GameObject::Destroy(g);
    }
    void Make(engine::GameObject*) override {}
};

class RewardsTest : public ::testing::Test {
protected:
    // 2024-03-05 10:00 local time, UTC+1.
    static LocalTime Start() { return LocalTime::FromDate(2024, 3, 5, 10, 0, 0, 60); }

    RewardsTest() {
        engine::PlayerPrefs::UseMemory();
        engine::Audio::Reset();
        engine::PlayerPrefs::SetInt(SoundSettings::kSoundKey, 1);
        // Set before the clock source is installed; the lambda reads this field at each call, so a
        // later change moves the clock at once.
        now = Start();
        // The clock runs with game time, and the test moves it on by days or hours.
        Clock::SetSource([this] { return now.AddSeconds(engine::Time::timeAsDouble); });
        engine::GameObject::Create("Configure")->AddComponent<Configure>();
        engine::GameObject::Create("GameData")->AddComponent<GameData>();
        engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        engine::ui::Canvas::CreateRoot("CanvasUIPopup", 2);
        auto p = std::make_unique<CanvasPopups>();
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards and
        // the service has a new owner.
        popups = p.get();
        engine::Popups::Install(std::move(p));
        auto a = std::make_unique<engine::RecordingAdverts>();
        adverts = a.get();
        engine::Adverts::Install(std::move(a));
        auto an = std::make_unique<engine::RecordingAnalytics>();
        analytics = an.get();
        engine::Analytics::Install(std::move(an));
        RewardsModule::Register();
        RewardsModule::InstallServices();
        // A static flag outlives the fixture, so it is cleared here and again at the end to make
        // each test a new run.
        DailyRewards::isCheckReward = false;
    }
    ~RewardsTest() override {
        engine::Analytics::Install(nullptr);
        engine::Templates::Clear();
        Clock::UseSystemClock();
        DailyRewards::isCheckReward = false;
        engine::Audio::Reset();
        engine::PlayerPrefs::Close();
    }

    GameData& data() { return *GameData::instance; }
    // Moves the base time without stepping a frame, so a popup shows the change after the next
    // step. Negative seconds set the clock back.
    void Pass(double seconds) { now = now.AddSeconds(seconds); }
    // Seconds of the clock from `t` to now.
    static double Since(const LocalTime& t) { return double(Clock::Now().ticks - t.ticks) / 1e7; }
    // Text that does not parse becomes 0 ticks, which Since reports as a huge age, so a check for
    // a time near now fails as it should.
    static LocalTime StoredTicks(const StringKey& key) {
        return {ParseTicksText(key.Get()).value_or(0), Clock::Now().utcOffsetMinutes};
    }

    engine::GameObject* Open(const std::string& path) {
        engine::GameObject* g = engine::Popups::Current().Open(path);
        h.StepFrames(1);
        return g;
    }
    static engine::GameObject* At(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static std::string TextAt(engine::GameObject* root, const std::string& path) {
        engine::GameObject* g = At(root, path);
        auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // A button of a popup, pressed as a player does: its handlers run 0.1 s later.
    void Press(engine::GameObject* root, const std::string& path) {
        // A failed ASSERT leaves this helper, not the calling test, which carries on after it.
        engine::GameObject* g = At(root, path);
        ASSERT_NE(g, nullptr) << path;
        auto* b = g->GetComponent<engine::ui::AnimatedButton>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->IsInteractable()) << path << " is switched off";
        b->Press();
        h.StepSeconds(0.15);
    }
    // A button that is enabled but hidden, itself or through a parent, counts as not interactable.
    static bool Interactable(engine::GameObject* root, const std::string& path) {
        engine::GameObject* g = At(root, path);
        auto* b = g ? g->GetComponent<engine::ui::Selectable>() : nullptr;
        return b && b->IsInteractable() && g->activeInHierarchy();
    }
    static std::vector<std::string> TakePlayed() {
        std::vector<std::string> names;
        for (const auto& c : engine::Audio::PlayedClips()) names.push_back(c.name);
        engine::Audio::ClearPlayedClips();
        return names;
    }

    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the destructor body has run.
    testing_support::Harness h;
    LocalTime now;
    CanvasPopups* popups = nullptr;
    engine::RecordingAdverts* adverts = nullptr;
    engine::RecordingAnalytics* analytics = nullptr;
};
