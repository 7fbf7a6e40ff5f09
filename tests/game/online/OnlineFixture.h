#pragma once
// A run with the settings, the progress store and the online controllers, pointed at a server
// the test chooses. Requests are real HTTP on loopback; time is the harness's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameData.h"
#include "game/online/ClientGameController.h"
#include "game/online/OnlineModule.h"
#include "game/online/OnlineTransport.h"
#include "game/online/ServerGameController.h"
#include "game/play/Configure.h"
#include "tests/support/Harness.h"
#include "tests/support/LoopbackServer.h"

class OnlineTest : public ::testing::Test {
protected:
    testing_support::Harness h;
    Configure* config = nullptr;
    GameData* data = nullptr;

    void SetUp() override {
        config = engine::GameObject::Create("Configure")->AddComponent<Configure>();
        data = engine::GameObject::Create("GameData")->AddComponent<GameData>();
    }

    // The online object as the composition root makes it; its start-up runs on the next frame.
    void StartOnline(bool runFirstFrame = true) {
        OnlineModule::InstallServices();
        OnlineModule::EnsureControllers();
        if (runFirstFrame) h.StepFrames(1);
    }
    ClientGameController& client() { return *ClientGameController::Instance; }
    ServerGameController& server() { return *ServerGameController::Instance; }

    // Frames (with a short wait for the sockets between them) until `done` or the frame limit.
    bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (OnlineTransport::instance) OnlineTransport::instance->http().Wait(5);
            h.StepFrames(1);
        }
        return done();
    }
    // What the server got, without the version check every start makes.
    static std::vector<testing_support::LoopbackServer::Request> PlayerRequests(
        const testing_support::LoopbackServer& web) {
        std::vector<testing_support::LoopbackServer::Request> out;
        for (auto& r : web.Requests())
            if (r.path != "/GetVersion.php" && r.path != "/GetListApp.php") out.push_back(r);
        return out;
    }
    // A registered player, as a stored record would give it.
    void Registered(int id, const std::string& secret = "0123456789abcdef0123456789abcdef") {
        PlayerInfor& me = *client().pMe;
        me.iIndex_Id = id;
        me.strPlayerSecret = secret;
        me.arrLevelScore.assign(3001, 0);
    }
};
