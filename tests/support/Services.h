#pragma once
// Recording services for tests: install one with Install<Slot, Recording...>() after the
// harness made its engine; the engine puts the null one back when the harness ends.
//
//   auto* server = testing_support::Install<engine::GameServer, testing_support::RecordingGameServer>();

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Services.h"

namespace testing_support {

template <class Slot, class Recording>
Recording* Install() {
    auto service = std::make_unique<Recording>();
    Recording* raw = service.get();
    Slot::Install(std::move(service));
    return raw;
}

// Opens popups as the null service does and remembers every template asked for.
class RecordingPopups final : public engine::NullPopups {
public:
    std::vector<std::string> opened;
    engine::GameObject* Open(const std::string& templatePath) override {
        opened.push_back(templatePath);
        return NullPopups::Open(templatePath);
    }
};

class RecordingGameServer final : public engine::GameServerService {
public:
    bool reachable = false;
    std::vector<std::pair<int, int>> levelScores;
    std::function<void(int)> onCoinSaved;  // what a test checks at the moment of the save
    std::vector<int> coins;
    bool InternetReachable() const override { return reachable; }
    void SaveLevelMeStatic(int level, int score) override { levelScores.emplace_back(level, score); }
    void PlayerCoinSaved(int coin) override {
        coins.push_back(coin);
        if (onCoinSaved) onCoinSaved(coin);
    }
};

class FixedPlayState final : public engine::PlayStateService {
public:
    bool bonus = false;
    bool PreWinAutoPlaying() const override { return bonus; }
};

// Remembers every address it was asked to open and every quit.
class RecordingPlatform final : public engine::PlatformService {
public:
    std::vector<std::string> opened;
    int quits = 0;
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    void Quit() override { ++quits; }
    std::string DeviceModel() const override { return "test"; }
    std::string SystemLanguage() const override { return "English"; }
};

}  // namespace testing_support
