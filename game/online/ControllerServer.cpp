/*
 * Turns a list of promoted apps into three tables for the screens and tells whether a newer
 * version of the game is out. IE_StartUp chooses between the stored list and the server's, by
 * version. PrepareLoadInfoListApp checks the text, rebuilds the tables and starts a LoadPicture
 * for each picture; these end later, in any order, and write through SetPicture. m_generation ties
 * a load to the tables it was started for. The game's own entry in the list supplies the version
 * that UpdateGameController compares with the installed one.
 */
#include "game/online/ControllerServer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "game/data/StoreKeys.h"
#include "game/online/OnlineTransport.h"
#include "game/online/PictureCache.h"
#include "game/online/PlayerInfor.h"
#include "game/play/Configure.h"

using namespace engine;
using Json = nlohmann::json;

// Has the same shape as a server answer, so it passes through the same reader. With the first
// entry as the game's own package it gives four more-games records, two power records (2 and 3)
// and two native ones (2 and 4). The "null" version texts leave the known server version alone.
const std::string DataManager::strDefaultData =
    R"({"data":[)"
    R"({"index":1,"package":"org.sweetfall.game","name":"Sweetfall","description":"Match sweets across six worlds.","icon_url":"","ss_url":"","ads_power":0,"ads_native":0,"version":"null","version_code":"null"},)"
    R"({"index":2,"package":"org.sweetfall.orchard","name":"Candy Orchard","description":"Grow a garden of sweets, one match at a time.","icon_url":"","ss_url":"","ads_power":1,"ads_native":1},)"
    R"({"index":3,"package":"org.sweetfall.comets","name":"Cookie Comets","description":"Fling cookies across the stars in quick arcade rounds.","icon_url":"","ss_url":"","ads_power":1,"ads_native":0},)"
    R"({"index":4,"package":"org.sweetfall.gummies","name":"Gummy Garage","description":"Build wobbly gummy cars and race them down the hill.","icon_url":"","ss_url":"","ads_power":0,"ads_native":1})"
    R"(]})";

void DataManager::SaveDefaultDataListApp() {
    StoreKeys::VERSION.Set(fDefaultVersion);
    StoreKeys::DATA_LIST_APP.Set(strDefaultData);
    PlayerPrefs::Save();
}

bool DataManager::CompareVersionApp(float fServerVer) {
    // An equal version does not count as newer, so the stored list is kept and no list is
    // requested.
    return StoreKeys::VERSION.Get(1.f) < fServerVer;
}

void DataManager::SaveServerData2Client(float fServerVer, const std::string& strServerData) {
    // The version is saved together with its list. If it were saved alone, the next start would
    // take the old list for the new one.
    StoreKeys::VERSION.Set(fServerVer);
    StoreKeys::DATA_LIST_APP.Set(strServerData);
    PlayerPrefs::Save();
}

std::string DataManager::GetClientDataListApp() {
    return StoreKeys::DATA_LIST_APP.Get();
}

float DataManager::GetClientVersion() {
    return StoreKeys::VERSION.Get(0.f);
}

// --- the controller ---------------------------------------------------------------------------------

void ControllerServer::Awake() {
    // A duplicate leaves before it sets addresses or replaces the shared pointer.
    if (Instance && Instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    const std::string base = Configure::instance ? Configure::instance->strGameServerURL : std::string();
    // Without a base address both addresses stay empty, which IE_StartUp takes as having no
    // server. Configure must therefore exist before this runs.
    strUrlVersion = base.empty() ? std::string() : base + "/GetVersion.php";
    strUrlDataListApp = base.empty() ? std::string() : base + "/GetListApp.php";
}

void ControllerServer::OnDestroy() {
    // A duplicate being destroyed leaves the pointer to the remaining controller in place.
    if (Instance == this) Instance = nullptr;
}

void ControllerServer::Start() {
    // Just the registered controller loads the list.
    if (Instance != this) return;
    StartCoroutine(IE_StartUp());
}

namespace {

// Gives any member as text: a string as it is, a number or boolean in its JSON form, an object or
// array as empty text. A missing member and a JSON null both become the word "null", the same word
// the lists carry as a string, so callers need one comparison for all three.
std::string TextOf(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end() || it->is_null()) return "null";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_structured()) return {};
    return it->dump();
}

// Accepts a number or its text, but the whole text must be an integer that fits: 12 and "12" give
// 12, while "12b", 1.5 and 99999999999 give 0.
int32_t IntOf(const Json& e, const char* key) {
    const std::string text = TextOf(e, key);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

// The list's version: "version" -> "ver", a number or its text; 0 when not a number.
float VersionOf(const Json& doc) {
    auto v = doc.find("version");
    if (v == doc.end() || !v->is_object()) return 0;
    auto ver = v->find("ver");
    if (ver == v->end()) return 0;
    if (ver->is_number()) return ver->get<float>();
    if (!ver->is_string()) return 0;
    const std::string& text = ver->get_ref<const std::string&>();
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    // The whole text must be a number: "1.5" gives 1.5, while "1.5b" and an empty text give 0.
    return end && *end == '\0' && !text.empty() ? f : 0;
}

}  // namespace

// Checks the shape without changing any state, so IE_StartUp can test an answer before storing it.
// An empty list passes; a single entry that is not an object refuses the whole list.
std::optional<Json> ControllerServer::ReadAppList(const std::string& listText) {
    auto doc = PlayerRecords::ParseAnswer(listText, "promoted-app list");
    if (!doc) return std::nullopt;
    auto data = doc->find("data");
    if (data == doc->end() || !data->is_array() || data->size() > PlayerRecords::kMaxListEntries ||
        !std::all_of(data->begin(), data->end(), [](const Json& e) { return e.is_object(); })) {
        Debug::LogWarning("Online: promoted-app list refused (no list of apps); nothing changed");
        return std::nullopt;
    }
    return doc;
}

// Works in two passes over the list: the first counts the records of each table, the second fills
// them. A refused list returns before anything is changed.
bool ControllerServer::PrepareLoadInfoListApp(const std::string& listText) {
    auto doc = ReadAppList(listText);
    if (!doc) return false;
    auto data = doc->find("data");
    const std::string own = Configure::instance ? Configure::instance->strPackageId : std::string();
    int32_t mg = 0, ag = 0, nav = 0;
    for (const Json& e : *data) {
        const std::string package = TextOf(e, "package");
        if (package == own) {
            const std::string version = TextOf(e, "version"), code = TextOf(e, "version_code");
            // Overwritten just by a real value, so a list without version texts keeps what is
            // already known.
            if (version != "null" && !version.empty()) m_strServerVersion_AND = version;
            if (code != "null" && !code.empty()) m_iServerVersionCode_AND = IntOf(e, "version_code");
        }
        if (package == "null") continue;
        ++mg;
        // The game's own entry counts among the more games but is never offered in the other two
        // tables.
        if (package != own) {
            if (IntOf(e, "ads_power") > 0) ++ag;
            if (IntOf(e, "ads_native") > 0) ++nav;
        }
    }
    // Raised before the new loads start. Loads of the previous tables see a different number and
    // stop, instead of putting their pictures into the new records.
    const int generation = ++m_generation;
    // The tables get their final size here and the old records are dropped.
    m_pStructItemMG.assign(size_t(mg), {});
    m_pStructItemAG.assign(size_t(ag), {});
    m_pStructItemNAV.assign(size_t(nav), {});
    Debug::Log("Create AG: " + std::to_string(ag));
    Debug::Log("Create NAV: " + std::to_string(nav));
    // From here the counters are the next free index of each table, and at the end of the loop
    // they equal the table sizes.
    iCountSS_MG = iCountSS_AG = iCountSS_NAV = 0;
    for (const Json& e : *data) {
        const std::string package = TextOf(e, "package");
        if (package == "null") continue;  // counted in no table, so it enters none
        const std::string appName = TextOf(e, "name") == "null" ? std::string() : TextOf(e, "name");
        const std::string shot = TextOf(e, "ss_url"), icon = TextOf(e, "icon_url");
        // Must be the same test as in the counting pass; otherwise the index would run past the
        // table.
        if (package != own && IntOf(e, "ads_power") > 0) {
            // The load is given the index before the next step raises it, so the picture lands in
            // the record written there.
            StartCoroutine(LoadPicture(Table::Power, iCountSS_AG, shot, generation));
            m_pStructItemAG[size_t(iCountSS_AG++)] = {m_spriteDefault, appName, package};
        }
        if (package != own && IntOf(e, "ads_native") > 0) {
            StartCoroutine(LoadPicture(Table::Native, iCountSS_NAV, shot, generation));
            m_pStructItemNAV[size_t(iCountSS_NAV++)] = {m_spriteDefault, appName, package};
        }
        const std::string description =
            TextOf(e, "description") == "null" ? std::string() : TextOf(e, "description");
        StartCoroutine(LoadPicture(Table::MoreGames, iCountSS_MG, icon, generation));
        m_pStructItemMG[size_t(iCountSS_MG++)] = {m_spriteDefault, appName, description, package};
    }
    // Moved only after the loop, because data points into the document.
    m_JsonDataAppList = std::move(*doc);
    m_bTablesReady = true;
    // Raised last, so listeners find complete tables with the default pictures in place.
    OnAppListChanged.Raise();
    return true;
}

Routine ControllerServer::IE_StartUp() {
    // On the first start the built-in list is stored, so the paths below that read the stored list
    // have one to read.
    if (StoreKeys::OPEN_APP_FIRST_TIME.Get() == "Yes") {
        StoreKeys::OPEN_APP_FIRST_TIME.Set("No");
        PlayerPrefs::Save();
        DataManager::SaveDefaultDataListApp();
    }
    if (strUrlVersion.empty() || !OnlineTransport::instance) {
        // No server: the stored (or built-in) list serves.
        PrepareLoadInfoListApp(DataManager::GetClientDataListApp());
        co_return;
    }
    auto version = OnlineTransport::instance->Get(strUrlVersion, true);
    co_await OnlineTransport::Wait(version);
    // When the version cannot be fetched the stored list is used, so the tables are filled offline
    // too.
    if (!version->usable()) {
        PrepareLoadInfoListApp(DataManager::GetClientDataListApp());
        co_return;
    }
    auto doc = PlayerRecords::ParseAnswer(version->response().body, "version");
    // An unreadable answer counts as version 0, which is not above a stored version of 0 or more,
    // so the stored list stays in use.
    const float serverVer = doc ? VersionOf(*doc) : 0.f;
    if (!DataManager::CompareVersionApp(serverVer)) {
        Debug::Log("--- Go here for previous version");
        PrepareLoadInfoListApp(DataManager::GetClientDataListApp());
        co_return;
    }
    Debug::Log("--- Go here for update");
    auto list = OnlineTransport::instance->Get(strUrlDataListApp, true);
    co_await OnlineTransport::Wait(list);
    if (!list->usable()) {
        Debug::Log("Error when request data from server!");
        co_return;
    }
    // Stored only when it is a list: a broken answer must not replace a good copy.
    if (!ReadAppList(list->response().body)) co_return;
    DataManager::SaveServerData2Client(serverVer, list->response().body);
    PrepareLoadInfoListApp(list->response().body);
}

std::string ControllerServer::StorePageUrl(const std::string& package) {
    Configure* config = Configure::instance;
    if (!config || config->strStorePageURL.empty()) {
        Debug::Log("Store: no store page address is configured");
        return {};
    }
    // The package is escaped because it becomes a query value. An empty result means there is no
    // page to open.
    return config->strStorePageURL + "?id=" + HttpClient::Escape(package);
}

// --- the update prompt --------------------------------------------------------------------------------

std::optional<int32_t> UpdateGameController::VersionCode(const std::string& versionText) {
    // Reads the integer after the first dash: "1.4 - 37" gives 37. "1.4", "1.4-" and "1.4-37b"
    // give nothing, and so does "1.4-beta-37", where the text after the first dash is not a
    // number.
    const size_t dash = versionText.find('-');
    if (dash == std::string::npos) return std::nullopt;
    std::string code = versionText.substr(dash + 1);
    // from_chars does not skip blanks, so they are cut off first. If the text is all blanks, both
    // searches find nothing and the text ends up empty, which is refused below.
    code.erase(0, code.find_first_not_of(" \t"));
    code.erase(code.find_last_not_of(" \t") + 1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), v);
    if (code.empty() || ec != std::errc() || end != code.data() + code.size()) return std::nullopt;
    return v;
}

bool UpdateGameController::IsUpdateDue() {
    const ControllerServer* cs = ControllerServer::Instance;
    if (!cs || !Configure::instance) return false;
    const auto current = VersionCode(Configure::instance->strAppVersion_AND);
    // A version text without a code cannot be compared: no prompt.
    return current && *current < cs->m_iServerVersionCode_AND;
}

// Gives the difference of the version codes: 40 on the server and 37 installed is 3. It is
// negative when the installed code is higher, and 0 also stands for a version that cannot be
// compared.
int32_t UpdateGameController::VersionsBehind() {
    const ControllerServer* cs = ControllerServer::Instance;
    const auto current =
        Configure::instance ? VersionCode(Configure::instance->strAppVersion_AND) : std::nullopt;
    return cs && current ? cs->m_iServerVersionCode_AND - *current : 0;
}

std::string UpdateGameController::ServerVersionText() {
    const ControllerServer* cs = ControllerServer::Instance;
    return cs ? cs->m_strServerVersion_AND + " - " + std::to_string(cs->m_iServerVersionCode_AND)
              : std::string();
}

// Removes all spaces and then sets one on each side of a dash, so "1.4-37" and "1.4  -37" both
// read "1.4 - 37".
std::string UpdateGameController::PromptText(const std::string& versionText) {
    std::string out;
    for (char c : versionText) {
        if (c == ' ') continue;
        if (c == '-')
            out += " - ";
        else
            out += c;
    }
    return out;
}

void UpdateGameController::MarkShown() {
    const ControllerServer* cs = ControllerServer::Instance;
    if (!cs) return;
    // The key contains the server's version and code, so the mark holds for this version and a
    // later one gets its own.
    PlayerPrefs::SetInt(StoreKeys::UPDATE_PROMPT_SHOWN.Key(cs->m_strServerVersion_AND,
                                                           std::to_string(cs->m_iServerVersionCode_AND)),
                        1);
    PlayerPrefs::Save();
}

void UpdateGameController::OnClickBtn_UPDATEGAME() {
    const std::string url = ControllerServer::StorePageUrl(
        Configure::instance ? Configure::instance->strPackageId : std::string());
    if (!url.empty()) Platform::Current().OpenURL(url);
}

namespace {

// Creates the cache on first use and again when the data directory has changed. That destroys the
// old cache, so the returned reference should not be kept across a wait.
PictureCache& PromotedPictures() {
    static std::unique_ptr<PictureCache> cache;
    const std::filesystem::path dir = DataDirectory() / "promoted";
    if (!cache || cache->dir() != dir) cache = std::make_unique<PictureCache>(dir, 4u << 20);
    return *cache;
}

// Looks at the start of the text just in lower case. The empty text and "null" of an entry without
// a picture fail here, so no request is made for them.
bool WebAddress(const std::string& a) {
    return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0;
}

}  // namespace

void ControllerServer::SetPicture(Table table, int index, const SpriteRef& picture) {
    // One helper serves three record types; the member pointer names the picture field of each. An
    // index outside the table is ignored.
    auto put = [&](auto& records, auto member) {
        if (index >= 0 && size_t(index) < records.size()) records[size_t(index)].*member = picture;
    };
    switch (table) {
        case Table::MoreGames:
            put(m_pStructItemMG, &MGAppItemInfo::spriteIcon);
            break;
        case Table::Power:
            put(m_pStructItemAG, &AGAppItemInfo::spriteSS);
            break;
        case Table::Native:
            put(m_pStructItemNAV, &NAVAppItemInfo::spriteSS);
            break;
    }
    OnAppPictureArrived.Raise();
}

// Fetches one picture from the cache or the network and puts it into its record. The address is
// taken by value because the coroutine outlives the loop that started it. The generation is
// compared again after each wait, since the tables may have been rebuilt meanwhile.
Routine ControllerServer::LoadPicture(Table table, int index, std::string address, int generation) {
    // Records are written just after their loads start; the first look waits for that.
    co_await WaitForEndOfFrame();
    if (generation != m_generation || !WebAddress(address)) co_return;
    // 100 picture pixels to the world unit; the screens fit them to their frames.
    const Vector2 size = table == Table::MoreGames ? Vector2{1.2f, 1.2f} : Vector2{4.8f, 2.7f};
    const std::string key = PictureCache::KeyOf(address);
    // One download per address: an app's screenshot serves both offer tables.
    while (m_downloading.count(key)) co_await WaitForEndOfFrame();
    if (generation != m_generation) co_return;
    // A load that waited for the same address finds the finished picture here and makes no second
    // request. If the first download failed, it goes on and tries itself.
    if (auto kept = PromotedPictures().Find(key)) {
        SetPicture(table, index, PictureCache::SpriteOf(*kept, size));
        co_return;
    }
    if (!OnlineTransport::instance) co_return;
    // Marked before the first wait of the download, so that other loads of this address hold back.
    m_downloading.insert(key);
    auto call = OnlineTransport::instance->Get(address, false);
    co_await OnlineTransport::Wait(call);
    // Released before any of the exits below; a key left in the set would keep later loads of this
    // address waiting forever.
    m_downloading.erase(key);
    if (generation != m_generation) co_return;
    // A failed download keeps the default picture; name and package are already there.
    if (!call->usable() || !PromotedPictures().Store(key, call->response().body)) co_return;
    // Read back from the cache, so a fresh picture and a kept one take the same way to the screen.
    if (auto kept = PromotedPictures().Find(key))
        SetPicture(table, index, PictureCache::SpriteOf(*kept, size));
}
