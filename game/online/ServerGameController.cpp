/*
 * Talks to the game server for the player: registration, friends and rankings, friend requests,
 * level results, profile and country. The public calls check that the server is reachable and
 * start a coroutine, which posts a form through OnlineTransport, waits, and reads the answer
 * before handing it to ClientGameController. Awake sets the addresses; Start then either registers
 * the player or loads the stored record and refreshes it. A finished registration supplies the id,
 * then sends the level results queued meanwhile and any pending profile change.
 */
#include "game/online/ServerGameController.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/data/StoreKeys.h"
#include "game/online/ClientGameController.h"
#include "game/online/OnlineTransport.h"
#include "game/play/Configure.h"

using namespace engine;
using PlayerRecords::Json;

namespace {

// Without a ClientGameController this is a shared empty record with id 0, so callers need no null
// test. It is a reference, so what SetCountry writes goes into the live record.
PlayerInfor& Me() {
    static PlayerInfor none;
    return ClientGameController::Instance ? *ClientGameController::Instance->pMe : none;
}

std::string Dec(int32_t v) {
    return std::to_string(v);
}

std::string TrimmedText(std::string s) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    // base() of the reverse iterator points just past the last character that is not blank, so the
    // erase takes only the tail. A text of blanks is already empty here.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}

// Searches depth first and tests a child before its descendants. The starting transform itself is
// not tested, and if several objects share the name the first one met wins.
Transform* FindByName(Transform* t, const std::string& name) {
    for (Transform* c : t->children()) {
        if (c->gameObject()->name == name) return c;
        if (Transform* found = FindByName(c, name)) return found;
    }
    return nullptr;
}

// The transport reported an answer worth reading; otherwise the routine ends without effect.
bool Answered(const OnlineCall& call, const char* what) {
    if (call.usable()) return true;
    const auto& r = call.response();
    // Gives the transport's error, or "status 500" and the like when there is none. The text goes
    // through Redact before it reaches the log.
    Debug::Log(std::string("Online: ") + what + " got no answer (" +
               OnlineTransport::Redact(r.error.empty() ? "status " + std::to_string(r.status) : r.error) +
               ")");
    return false;
}

}  // namespace

void ServerGameController::Awake() {
    // A second controller removes itself and returns early, so the first one keeps Instance and
    // the addresses are set only for the one that stays.
    if (Instance && Instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
    SetURLs();
}

void ServerGameController::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the controller that stays.
    if (Instance == this) Instance = nullptr;
}

// Reads the configuration once, so a later change to it needs another call. Without a
// configuration the game addresses are only folder and script name, and the country address is
// empty, which the country routine tests for.
void ServerGameController::SetURLs() {
    const std::string base = Configure::instance ? Configure::instance->strGameServerURL : std::string();
    const std::string folder = base + kFolder;
    strURL_CreateUser = folder + "CreateUser.php";
    strURL_GetUserInforFromServer = folder + "GetUserInforFromServer.php";
    strURL_GetTop10Week = folder + "GetTop10Week.php";
    strURL_GetTop10AllTime = folder + "GetTop10AllTime.php";
    strURL_SendRequestFriendFromListIDAndReload = folder + "SendRequestFriendFromListIDAndReload.php";
    strURL_SendRequestFriendByID = folder + "SendRequestFriendByID.php";
    strURL_SendAcceptFriendFromID = folder + "SendAcceptFriendFromID.php";
    strURL_PushLevelComplete = folder + "PushLevelComplete.php";
    strURL_UpdateUserInfor = folder + "UpdateUserInfor.php";
    strURL_GetCountryCode = Configure::instance ? Configure::instance->strGeoLocationURL : std::string();
}

// The request routines use OnlineTransport::instance without testing it, so whatever starts one
// has to ask here first.
bool ServerGameController::Reachable() const {
    return OnlineTransport::instance && OnlineTransport::instance->GameServerReachable();
}

// The event is raised on every call, even when the value stays the same.
void ServerGameController::isUpdateUserInfor(bool value) {
    m_isUpdateUserInfor = value;
    OnUpdateUserInfor.Raise();
}

// --- the app key ------------------------------------------------------------------------------------

std::string ServerGameController::Base64Encode(std::string_view plainText) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((plainText.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap to a huge number for texts shorter than
    // two bytes.
    for (; i + 2 < plainText.size(); i += 3) {
        // Each byte passes through uint8_t first; a negative char would otherwise spread its sign
        // bits over the neighbouring bytes. "Man" packs into 24 bits and comes out as "TWFu".
        const uint32_t v = uint32_t(uint8_t(plainText[i])) << 16 | uint32_t(uint8_t(plainText[i + 1])) << 8 |
                           uint8_t(plainText[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes can be left over. One byte gives two characters and two signs of padding,
    // "M" as "TQ=="; two bytes give three and one, "Ma" as "TWE=".
    const size_t rest = plainText.size() - i;
    if (rest) {
        uint32_t v = uint32_t(uint8_t(plainText[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(plainText[i + 1])) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// The package id in Base64 without its padding; a 4-byte id gives 6 characters, not 8. Without a
// configuration the key is empty.
std::string ServerGameController::GetKeycode() {
    std::string key = Base64Encode(Configure::instance ? Configure::instance->strPackageId : std::string());
    while (!key.empty() && key.back() == '=') key.pop_back();
    return key;
}

// Puts the app key in front of every form. With change set, the player's secret is added at the
// end; the requests that alter something for a registered player set it, while registration and
// the plain reads do not. The secret is taken from the record at the moment of the call.
HttpClient::Fields ServerGameController::Form(HttpClient::Fields fields, bool change) {
    fields.insert(fields.begin(), {Configure::strField_KEYCODE, GetKeycode()});
    if (change) fields.emplace_back(kSecretField, Me().strPlayerSecret);
    return fields;
}

// --- start-up ----------------------------------------------------------------------------------------

void ServerGameController::Start() {
    // A duplicate that Awake has given up must not register the player or load the record a second
    // time.
    if (Instance != this) return;
    ClientGameController* client = ClientGameController::Instance;
    if (!client) {
        Debug::LogWarning("Online: no player records; the game server is not asked");
        return;
    }
    const std::string first = StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Get();
    // The stored copy counts only together with the first-time marker. If either is empty the
    // player is treated as new.
    const std::string stored = first.empty() ? std::string() : StoreKeys::JSON_PLAYER_INFOR_ME.Get();
    if (stored.empty()) {
        // Offline, the game starts with an empty record. Neither the marker nor a copy is written,
        // so the next start tries to register again.
        if (Reachable())
            SVF_CreateUser();
        else
            client->SetPlayerInfor_Me_FromJson(nullptr);
        return;
    }
    // The stored copy goes through the same size and shape checks as a server answer, because the
    // text on disk may be damaged.
    auto doc = PlayerRecords::ParseAnswer(stored, "stored own record");
    if (!doc || !client->SetPlayerInfor_Me_FromJson(&*doc)) {
        // The copy cannot be read: play on with an empty record (the next save replaces it).
        client->SetPlayerInfor_Me_FromJson(nullptr);
        return;
    }
    // The document is moved only after the client has read it.
    m_JsonData = std::move(*doc);
    SVF_GetUserInforFromServer();
}

// --- registration ---------------------------------------------------------------------------------------

void ServerGameController::SVF_CreateUser() {
    // While one registration is waiting, a second request could create a second player, so it is
    // turned away.
    if (!Reachable() || m_bCreatingUser) return;
    StartCoroutine(IE_SVF_CreateUser());
}

Routine ServerGameController::IE_SVF_CreateUser() {
    // Set before the wait and cleared right after it, ahead of every early exit, so a failed
    // registration does not block a later try. While it is set, SVF_PushLevelsComplete queues
    // results.
    m_bCreatingUser = true;
    auto call = OnlineTransport::instance->PostForm(
        strURL_CreateUser, Form({{Configure::strField_Country_Code, Me().strCountry_Code}}, false), true);
    co_await OnlineTransport::Wait(call);
    m_bCreatingUser = false;
    if (!Answered(*call, "registration")) co_return;
    // A reference into the response; call keeps it alive until the routine ends.
    const std::string& text = call->response().body;
    // This is the body of a usable answer, not the HTTP status, which Answered has dealt with
    // already.
    if (text == "404") {
        Debug::Log("Online: registration refused by the server (404)");
        co_return;
    }
    auto doc = PlayerRecords::ParseAnswer(text, "registration");
    if (!doc) co_return;
    auto record = PlayerRecords::ReadEntry(*doc, PlayerRecords::EntryKind::Own);
    // A missing id reads as 0 and ReadEntry accepts that, so the id has to be checked here.
    // Nothing has been stored yet at this point.
    if (!record || record->iIndex_Id <= 0) {
        Debug::LogWarning("Online: registration answer refused (no player id); nothing changed");
        co_return;
    }
    // Copied and not moved, because the client still reads the document below.
    m_JsonData = *doc;
    // The answer is stored exactly as received, so Start can parse it like a server answer. Start
    // needs both the copy and the marker, so both are set before the one Save.
    StoreKeys::JSON_PLAYER_INFOR_ME.Set(text);
    StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.Set("not_first_time");
    PlayerPrefs::Save();
    if (ClientGameController* client = ClientGameController::Instance)
        client->SetPlayerInfor_Me_FromJson(&*doc);
    // The calls from here on take the id from Me(), so the new record must be in place first. With
    // id 0, and the registration flag already cleared, a queued result would be dropped. The queue
    // is emptied before the loop runs, so a call inside it cannot disturb the iteration.
    SVF_GetUserInforFromServer();
    // What waited for the player's id goes now.
    for (const Push& p : std::exchange(m_pendingPushes, {}))
        SVF_PushLevelsComplete(p.level, p.score, p.star, p.coin, p.highest);
    // Sends something only if a name, icon or country change is still marked as pending.
    SVF_UpdateUserInfor_NameAndIconAndCC();
}

// --- friends and rankings -------------------------------------------------------------------------------

void ServerGameController::SVF_GetUserInforFromServer() {
    if (!Reachable()) return;
    StartCoroutine(IE_SVF_GetUserInforFromServer());
}

Routine ServerGameController::IE_SVF_GetUserInforFromServer() {
    auto call = OnlineTransport::instance->PostForm(
        strURL_GetUserInforFromServer, Form({{Configure::strField_INDEX_ID, Dec(Me().iIndex_Id)}}, false),
        true);
    co_await OnlineTransport::Wait(call);
    if (!Answered(*call, "friends-and-rankings")) co_return;
    // Set as soon as a usable answer has arrived, even if its content is refused below.
    bIsServerGameUserDone = true;
    auto doc = PlayerRecords::ParseAnswer(call->response().body, "friends-and-rankings");
    if (!doc) co_return;
    ClientGameController* client = ClientGameController::Instance;
    // m_JsonData is replaced only by an answer the client has accepted, so a refused one leaves
    // the previous document in place.
    if (client && client->SetPlayerInfor_All_FromJson(*doc)) m_JsonData = std::move(*doc);
}

void ServerGameController::SVF_GetTop10WeekFromServer(std::function<void()> actSuccessLoad,
                                                      std::function<void()> actFaileLoad) {
    // When the server is unreachable nothing is started and neither callback runs, so the caller
    // cannot count on one of them coming.
    if (!Reachable()) return;
    StartCoroutine(IE_SVF_GetTopRankings(true, std::move(actSuccessLoad), std::move(actFaileLoad)));
}

void ServerGameController::SVF_GetTopAllTimeFromServer(std::function<void()> actSuccessLoad,
                                                       std::function<void()> actFaileLoad) {
    // As with the weekly list, no callback runs when the server is unreachable.
    if (!Reachable()) return;
    StartCoroutine(IE_SVF_GetTopRankings(false, std::move(actSuccessLoad), std::move(actFaileLoad)));
}

// Serves both rankings; week picks the address, the name in the log and the client method that
// reads the answer. Once started, it calls at most one of the two callbacks.
Routine ServerGameController::IE_SVF_GetTopRankings(bool week, std::function<void()> actSuccessLoad,
                                                    std::function<void()> actFaileLoad) {
    auto call = OnlineTransport::instance->PostForm(
        week ? strURL_GetTop10Week : strURL_GetTop10AllTime,
        Form({{Configure::strField_INDEX_ID, Dec(Me().iIndex_Id)}}, false), true);
    co_await OnlineTransport::Wait(call);
    const char* what = week ? "weekly rankings" : "all-time rankings";
    // Stays false for a missing answer, bad JSON, a missing client or content the client refuses,
    // so all of these end in the failure callback.
    bool applied = false;
    if (Answered(*call, what)) {
        if (auto doc = PlayerRecords::ParseAnswer(call->response().body, what)) {
            ClientGameController* client = ClientGameController::Instance;
            applied = client && (week ? client->ProgressData_Top10Week_FromJson(*doc)
                                      : client->ProgressData_Top10AllTime_FromJson(*doc));
            if (applied) m_JsonData = std::move(*doc);
        }
    }
    // A refused answer is a failed load too, so a waiting screen stops waiting.
    if (applied) {
        // Callbacks may be empty, and calling an empty std::function throws.
        if (actSuccessLoad) actSuccessLoad();
    } else if (actFaileLoad) {
        actFaileLoad();
    }
}

// --- friend requests ------------------------------------------------------------------------------------

void ServerGameController::SVF_SendRequestFriendFromListAndReload() {
    if (!Reachable()) return;
    // With no player chosen there is nothing to send, and the lists stay as they are.
    if (!ClientGameController::Instance || ClientGameController::Instance->pList_UserAddFriends.empty())
        return;
    StartCoroutine(IE_SVF_SendRequestFriendFromListAndReload());
}

Routine ServerGameController::IE_SVF_SendRequestFriendFromListAndReload() {
    // The ids are turned into text before the wait, for example "12,34", so a choice changed while
    // the answer is under way does not alter what was sent.
    const std::string ids =
        ClientGameController::Instance
            ? PlayerRecords::IdListText(ClientGameController::Instance->pList_UserAddFriends)
            : std::string();
    auto call = OnlineTransport::instance->PostForm(strURL_SendRequestFriendFromListIDAndReload,
                                                    Form({{Configure::strField_INDEX_ID, Dec(Me().iIndex_Id)},
                                                          {Configure::strField_LIST_FRIEND_INDEX_ID, ids}},
                                                         true),
                                                    true);
    co_await OnlineTransport::Wait(call);
    if (!Answered(*call, "friend requests")) co_return;
    auto doc = PlayerRecords::ParseAnswer(call->response().body, "friend-request reload");
    if (!doc) co_return;
    auto reload = PlayerRecords::ReadReload(*doc);
    ClientGameController* client = ClientGameController::Instance;
    // The lists are cleared only after this test. A refused answer therefore keeps both the shown
    // players and the choice, and the player can send it again.
    if (!reload || !client) co_return;
    client->pList_UserAddFriends.clear();
    client->pList_UserRecommend.clear();
    client->pList_UserWaitForAccept.clear();
    for (PlayerInfor& p : reload->recommend) {
        // The answer carries only an icon number, so the picture is looked up here. It must be set
        // before the record is moved into its shared pointer.
        p.spriteAvata = client->AvatarSprite(p.iIndex_Icon);
        client->pList_UserRecommend.push_back(std::make_shared<PlayerInfor>(std::move(p)));
    }
    for (PlayerInfor& p : reload->waiting) {
        p.spriteAvata = client->AvatarSprite(p.iIndex_Icon);
        client->pList_UserWaitForAccept.push_back(std::make_shared<PlayerInfor>(std::move(p)));
    }
}

void ServerGameController::SVF_SendRequestFriendByID(int32_t iFriend_index_id) {
    // Unlike the list request, this one leaves a log line when it cannot be sent.
    if (!Reachable()) {
        Debug::Log("Dont have internet");
        return;
    }
    StartCoroutine(IE_SVF_SendRequestFriendByID(iFriend_index_id));
}

// Turns the server's result word into the line shown on the profile screen. Blanks round the word
// are removed, so "OK" with a line break still matches, but case counts. An unknown word gives an
// empty text, and the caller then leaves the screen alone.
std::string ServerGameController::FriendRequestResultLine(const std::string& result,
                                                          const std::string& name) {
    const std::string r = TrimmedText(result);
    if (r == "OK") return "A request sent to " + name;
    if (r == "EXIST") return "The user was in list Request or Friend";
    if (r == "NO_EXIST") return "The user not exit, Please check ID again!";
    if (r == "ERROR") return "Have error when add, Please try again later";
    return {};
}

Routine ServerGameController::IE_SVF_SendRequestFriendByID(int32_t iFriend_index_id) {
    Debug::Log("Send form Request Friends BY ID");
    auto call = OnlineTransport::instance->PostForm(
        strURL_SendRequestFriendByID,
        Form({{Configure::strField_INDEX_ID, Dec(Me().iIndex_Id)},
              {Configure::strField_FRIEND_INDEX_ID, Dec(iFriend_index_id)}},
             true),
        true);
    co_await OnlineTransport::Wait(call);
    if (!Answered(*call, "friend request")) co_return;
    auto doc = PlayerRecords::ParseAnswer(call->response().body, "friend request");
    if (!doc) co_return;
    auto result = PlayerRecords::ReadText(*doc, "result");
    auto friendName = PlayerRecords::ReadText(*doc, "name");
    // Missing members read as empty text and pass; only a list, an object or an overlong text is
    // refused here. A missing "result" then simply yields no line.
    if (!result || !friendName) {
        Debug::LogWarning("Online: friend request answer refused (bad shape); nothing changed");
        co_return;
    }
    m_JsonData = std::move(*doc);
    const std::string line = FriendRequestResultLine(*result, *friendName);
    // The screen is looked up after the wait, because it may have been closed or opened while the
    // request was under way.
    GameObject* profile = GameObject::Find(kProfileScreen);
    if (line.empty() || !profile) co_return;
    if (Transform* t = FindByName(profile->transform(), kProfileResultLine))
        if (auto* text = t->gameObject()->GetComponent<ui::Text>()) text->text = line;
}

Routine ServerGameController::IE_SVF_SendAcceptFriendFromID(int32_t iFriendIndexId) {
    auto call =
        OnlineTransport::instance->PostForm(strURL_SendAcceptFriendFromID,
                                            Form({{Configure::strField_INDEX_ID, Dec(Me().iIndex_Id)},
                                                  {Configure::strField_FRIEND_INDEX_ID, Dec(iFriendIndexId)}},
                                                 true),
                                            true);
    co_await OnlineTransport::Wait(call);
    if (!Answered(*call, "accept")) co_return;
    auto doc = PlayerRecords::ParseAnswer(call->response().body, "accept");
    if (!doc) co_return;
    ClientGameController* client = ClientGameController::Instance;
    // The event below is raised only when the client has taken the new friends list, so listeners
    // find the records already changed.
    if (!client || !client->SetPlayerInfor_FriendsList_FromJson(*doc)) co_return;
    m_JsonData = std::move(*doc);
    ClientGameController::OnChangeFriends.Raise();
}

void ServerGameController::SVF_SendAcceptFriendFromID(int32_t iFriendIndexId) {
    if (!Reachable()) return;
    StartCoroutine(IE_SVF_SendAcceptFriendFromID(iFriendIndexId));
}

// --- results and profile ---------------------------------------------------------------------------------

void ServerGameController::SVF_PushLevelsComplete(int32_t ilevels, int32_t iScore, int32_t iTotalStar,
                                                  int32_t iTotalCoin, int32_t iHighestLevel) {
    // A result that comes while the server is unreachable is not queued; the queue is only for
    // results that wait for an id.
    if (!Reachable()) return;
    // IE_SVF_CreateUser sends the queue once the id is known. When the queue already holds
    // kMaxPendingPushes results, the newest one is dropped and the older ones stay.
    if (Me().iIndex_Id <= 0) {
        // No id yet: the result waits for the registration under way (and is dropped without one).
        if (m_bCreatingUser && m_pendingPushes.size() < kMaxPendingPushes)
            m_pendingPushes.push_back({ilevels, iScore, iTotalStar, iTotalCoin, iHighestLevel});
        else
            Debug::Log("Online: level result not sent: the player is not registered");
        return;
    }
    StartCoroutine(IE_SVF_PushLevelsComplete(ilevels, iScore, iTotalStar, iTotalCoin, iHighestLevel));
}

Routine ServerGameController::IE_SVF_PushLevelsComplete(int32_t ilevels, int32_t iScore, int32_t iTotalStar,
                                                        int32_t iTotalCoin, int32_t iHighestLevel) {
    // The form takes the id when it is built, which is why a result must not get this far before
    // registration.
    auto call =
        OnlineTransport::instance->PostForm(strURL_PushLevelComplete,
                                            Form({{Configure::strField_INDEX_ID, Dec(Me().iIndex_Id)},
                                                  {Configure::strField_LEVEL, Dec(ilevels)},
                                                  {Configure::strField_SCORE, Dec(iScore)},
                                                  {Configure::strField_STAR, Dec(iTotalStar)},
                                                  {Configure::strField_COIN, Dec(iTotalCoin)},
                                                  {Configure::strField_HIGHEST_LEVEL, Dec(iHighestLevel)}},
                                                 true),
                                            true);
    co_await OnlineTransport::Wait(call);
    // The answer is compared as plain text, not parsed as JSON, and the whole body must match. It
    // only decides the log line; no record changes and nothing is sent again.
    if (Answered(*call, "level result") && call->response().body == "5011") Debug::Log("___OK");
}

void ServerGameController::SVF_UpdateUserInfor_NameAndIconAndCC() {
    // Does nothing unless a change was marked with isUpdateUserInfor(true), so it may be called
    // whenever a change might be waiting.
    if (!Reachable() || !m_isUpdateUserInfor) return;
    // Before registration there is no record to update: the change stays pending and goes
    // with the registration's answer.
    if (Me().iIndex_Id <= 0) return;
    StartCoroutine(IE_SVF_UpdateUserInfor_NameAndIconAndCC());
}

Routine ServerGameController::IE_SVF_UpdateUserInfor_NameAndIconAndCC() {
    // A player known by the social network keeps that network's name: nothing is sent.
    if (!Me().strId_Fb.empty()) {
        // The pending mark is still set on this path, since it is cleared only below.
        co_await NextFrame();
        co_return;
    }
    // Cleared before the request goes out. If it were cleared after the wait, a change made
    // meanwhile would lose its mark and never be sent.
    isUpdateUserInfor(false);
    // Used only to fill the form before the wait, so the request carries the values as they were
    // when it was sent.
    const PlayerInfor& me = Me();
    auto call =
        OnlineTransport::instance->PostForm(strURL_UpdateUserInfor,
                                            Form({{Configure::strField_INDEX_ID, Dec(me.iIndex_Id)},
                                                  {Configure::strField_NAME, me.strName},
                                                  {Configure::strField_INDEX_ICON, Dec(me.iIndex_Icon)},
                                                  {Configure::strField_Country_Code, me.strCountry_Code}},
                                                 true),
                                            true);
    co_await OnlineTransport::Wait(call);
    // The local copy is saved only after the server has confirmed the change with exactly this
    // text.
    if (Answered(*call, "profile update") && call->response().body == "5011")
        if (ClientGameController* client = ClientGameController::Instance)
            client->SavePlayerInfor2Client_DataMe();
}

// Sends the social-network id together with the name to the same address as the profile update. It
// neither needs nor clears the pending mark, and leaves out icon and country.
void ServerGameController::SVF_UpdateUserInfor_Fb_Name() {
    if (!Reachable()) return;
    StartCoroutine(IE_SVF_UpdateUserInfor_Fb_Name());
}

Routine ServerGameController::IE_SVF_UpdateUserInfor_Fb_Name() {
    const PlayerInfor& me = Me();
    auto call = OnlineTransport::instance->PostForm(strURL_UpdateUserInfor,
                                                    Form({{Configure::strField_INDEX_ID, Dec(me.iIndex_Id)},
                                                          {Configure::strField_ID_FB, me.strId_Fb},
                                                          {Configure::strField_NAME, me.strName}},
                                                         true),
                                                    true);
    co_await OnlineTransport::Wait(call);
    // The confirmation only leads to a log line; the local copy is not saved here.
    if (Answered(*call, "social name") && call->response().body == "5011") Debug::Log("___OK");
}

// --- country
// -------------------------------------------------------------------------------------------------

void ServerGameController::SetCountry(const std::string& code) {
    // Stores the code under its own key and in the live record, so the two agree. The stored
    // own-record text is not rewritten here.
    StoreKeys::COUNTRY_CODE.Set(code);
    PlayerPrefs::Save();
    Me().strCountry_Code = code;
}

void ServerGameController::SVF_DetectCountryCodeFirstTime() {
    if (!Reachable()) {
        Debug::Log("Dont have internet set country code is rd");
        // "rd" is the code for no detected country. It is set without marking a profile change, so
        // it is not sent on its own account.
        SetCountry("rd");
        return;
    }
    StartCoroutine(IE_SVF_GetCountryCodeFromServer());
}

Routine ServerGameController::IE_SVF_GetCountryCodeFromServer() {
    co_await WaitForSeconds(1.f);
    // Without an address there is nothing to ask, so the country falls back to "rd" before any
    // request is made.
    if (strURL_GetCountryCode.empty()) {
        Debug::Log("Online: no geolocation address is configured; the country is rd");
        SetCountry("rd");
        co_return;
    }
    auto call = OnlineTransport::instance->Get(strURL_GetCountryCode, false);
    co_await OnlineTransport::Wait(call);
    // A transport error falls back to "rd". An answer that arrived but is not usable ends at the
    // next test instead and leaves the country as it was.
    if (!call->response().error.empty()) {
        SetCountry("rd");
        co_return;
    }
    if (!Answered(*call, "geolocation")) co_return;
    auto doc = PlayerRecords::ParseAnswer(call->response().body, "geolocation");
    if (!doc) co_return;
    auto code = PlayerRecords::ReadText(*doc, "countryCode");
    // A member of the wrong kind becomes empty text here, as a missing one already is, so both
    // fail the two-letter test and share its warning.
    std::string lower = code ? *code : std::string();
    // Lower-cased before the test, so "VN" is accepted and stored as "vn". The unsigned char
    // parameter is needed because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Only the form is checked, not whether such a country exists.
    const bool twoLetters = lower.size() == 2 && std::all_of(lower.begin(), lower.end(),
                                                             [](char c) { return c >= 'a' && c <= 'z'; });
    if (!twoLetters) {
        Debug::LogWarning("Online: geolocation answer refused (no two-letter country); nothing changed");
        co_return;
    }
    SetCountry(lower);
    // Must come before the call below, which sends nothing without the mark. If the player has no
    // id yet, the mark stays set and the country goes out when registration finishes.
    isUpdateUserInfor(true);
    SVF_UpdateUserInfor_NameAndIconAndCC();
}
