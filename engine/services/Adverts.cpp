/*
 * Routes advert requests to whichever service sits in the shared slot, and implements the null and
 * the recording one. The recording service notes a request, holds the callbacks of a video it
 * shows, and runs one of them when EndVideo is called.
 */
#include "engine/services/Adverts.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

namespace {
const char* NetworkName(AdNetwork n) {
    return n == AdNetwork::Admob ? "admob" : "vidra";
}
}  // namespace

Adverts& Adverts::Current() {
    return ServiceSlot<Adverts, NullAdverts>::Current();
}

std::unique_ptr<Adverts> Adverts::Install(std::unique_ptr<Adverts> service) {
    return ServiceSlot<Adverts, NullAdverts>::Install(std::move(service));
}

void NullAdverts::ShowRewarded(AdNetwork network, Callback, Callback) {
    Debug::Log(std::string("Adverts: no ") + NetworkName(network) + " rewarded video available");
}

void NullAdverts::ShowInterstitial(std::string_view place) {
    Debug::Log("Adverts: no full-screen advert available for " + std::string(place));
}

bool RecordingAdverts::RewardedAvailable(AdNetwork network) const {
    return network == AdNetwork::Admob ? admobReady : vidraReady;
}

void RecordingAdverts::ShowRewarded(AdNetwork network, Callback onReward, Callback onSkip) {
    // Noted before the readiness check, so refused requests appear in the list too.
    requests.push_back(std::string("rewarded ") + NetworkName(network));
    if (!RewardedAvailable(network)) {
        Debug::Log(std::string("Adverts: no ") + NetworkName(network) + " rewarded video available");
        // Returning here leaves the callbacks of a video already showing untouched.
        return;
    }
    m_onReward = std::move(onReward);
    m_onSkip = std::move(onSkip);
}

void RecordingAdverts::ShowInterstitial(std::string_view place) {
    requests.push_back("interstitial " + std::string(place));
}

void RecordingAdverts::ShowBanner(bool show) {
    bannerShown = show;
    requests.push_back(show ? "banner show" : "banner hide");
}

bool RecordingAdverts::EndVideo(bool rewarded) {
    if (!VideoShowing()) return false;
    // Taken out first: the callback may ask for the next video.
    Callback reward = std::exchange(m_onReward, {});
    // Both are emptied whichever one runs, so VideoShowing() is already false inside the callback.
    // A plain move would not do, as it leaves a std::function in an unspecified state.
    Callback skip = std::exchange(m_onSkip, {});
    if (rewarded) {
        if (reward) reward();
    } else if (skip) {
        skip();
    }
    return true;
}

}  // namespace engine
