/*
 * Handles the buttons that open promoted screens, the store page and a feedback mail. Each rating
 * button builds its own event name and hands it to one shared helper, which plays the click, opens
 * the store and logs the event. The mail path builds a subject and a body from the settings, the
 * saved player data and the device, checks the address, and passes an escaped mailto link to the
 * platform. No state is kept between calls.
 */
#include "game/feedback/TheButtonManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "game/ads/PopupKit.h"
#include "game/audio/AudioManager.h"
#include "game/data/GameData.h"
#include "game/feedback/RatePopup.h"
#include "game/play/Configure.h"

using namespace engine;

namespace {
void Click() {
    if (AudioManager::instance) AudioManager::instance->ButtonClickAudio();
}

// The system language as one English word ("French", "ChineseSimplified").
std::string Language() {
    // Spaces are removed before the empty test, so a blank name becomes "Unknown" as well, and the
    // event name never ends in an empty part.
    std::string l = Platform::Current().SystemLanguage();
    std::erase(l, ' ');
    return l.empty() ? "Unknown" : l;
}

void RateFrom(const std::string& event) {
    Click();
    RatePopups::OpenStorePage();
    Analytics::Current().DesignEvent(event);
}
}  // namespace

void TheButtonManager::OnClickBtn_MoreGame() {
    Click();
    PopupKit::OpenOnce(kMoreGamesTemplate);
}

void TheButtonManager::OnClickBtn_PowerGame() {
    Click();
    PopupKit::OpenOnce(kPowerGameTemplate);
}

void TheButtonManager::OnClickBtn_Rate_HomeScene() {
    RateFrom("CLICK_RATE:HOME_SCENE:" + Language());
}

void TheButtonManager::OnClickBtn_Rate_MenuPause() {
    // LastLevel is 0 before a level has been played, which puts LEVEL_0 in the event.
    RateFrom("CLICK_RATE:MENU_PAUSE:LEVEL_" + std::to_string(RatePopups::LastLevel()) + ":" + Language());
}

void TheButtonManager::OnClickBtn_Rate_MenuWin() {
    RateFrom("CLICK_RATE:MENU_WIN:LEVEL_" + std::to_string(RatePopups::LastLevel()) + ":" + Language());
}

void TheButtonManager::ShowRatePop() {
    PopupKit::OpenOnce(RatePopupController::kTemplate);
}

// --- feedback e-mail -------------------------------------------------------------------------------

std::string TheEmailController::MyEscapeURL(const std::string& url) {
    std::string escaped = HttpClient::Escape(url);
    std::string out;
    // A mailto link does not read a plus as a space, so an escaped "a+b" has to become "a%20b".
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string TheEmailController::MailtoUrl(const std::string& email, const std::string& subject,
                                          const std::string& body) {
    // The address is inserted unescaped, so it has to pass the checks in SendEmail first.
    return "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

bool TheEmailController::SendEmail(const std::string& email, const std::string& subject,
                                   const std::string& body) {
    // The address comes from the settings; anything that could smuggle more headers is refused.
    if (email.empty() || email.find_first_of("?&#%\r\n <>\"") != std::string::npos ||
        email.find('@') == std::string::npos) {
        Debug::Log("Feedback: no usable support address is configured");
        return false;
    }
    // The result is the platform's answer to opening the link; it does not tell whether a mail was
    // sent.
    return Platform::Current().OpenURL(MailtoUrl(email, subject, body));
}

std::string TheEmailController::FeedbackSubject() {
    const std::string name = Configure::instance ? Configure::instance->strAppName : std::string("Sweetfall");
    return "[PLV Feedback] " + name + " - FeedBack";
}

std::string TheEmailController::FeedbackBody() {
    const Configure* c = Configure::instance;
    const std::string name = c ? c->strAppName : std::string();
    std::string indexId = "0";
    // With exceptions turned off, an empty or malformed save yields a value that is not an object,
    // and the index stays "0".
    auto me =
        nlohmann::json::parse(PlayerPrefs::GetString(Configure::KEY_JSON_PLAYERINFOR_ME), nullptr, false);
    if (me.is_object() && me.contains(Configure::strField_INDEX_ID)) {
        const auto& v = me[Configure::strField_INDEX_ID];
        // A string is taken as it is, because dump would add quotes around it; a number such as 12
        // is written as 12.
        indexId = v.is_string() ? v.get<std::string>() : v.dump();
    }
    const int opened = GameData::instance ? GameData::instance->GetOpendedLevel() : 0;
    const std::string scene = Engine::HasCurrent() ? SceneManager::GetActiveSceneName() : std::string();
    // The empty lines leave the player room to write above the details.
    std::string body(10, '\n');
    body += "Current Level: " + std::to_string(opened) + "\n";
    body += "Current IndexID: " + indexId + "\n";
    body += "Current Scene: " + scene + "\n";
    body += "Game Name: " + name + "\n";
    body += "Game package: " + (c ? c->strPackageId : std::string()) + "\n";
    body += "Version: " + (c ? c->strAppVersion_AND : std::string()) + "\n";
    body += "Model: " + Platform::Current().DeviceModel() + "\n";
    body += "System Version: " + Platform::Current().SystemVersion() + "\n";
    return body;
}

void TheEmailController::OnClickBtn_SendFeedback() {
    Click();
    // Without settings the address is empty, and SendEmail returns false before opening anything.
    SendEmail(Configure::instance ? Configure::instance->strSupportEmail : std::string(), FeedbackSubject(),
              FeedbackBody());
}

void TheEmailController::OnClickBtn_Close() {
    if (GameObject* panel = GameObject::Find("FeedbackPanel")) panel->SetActive(false);
}
