#pragma once
// The version check and the promoted-app list. On every start the game asks its server for
// the list's version, downloads the list when it is newer than the stored copy, and builds
// the tables the more-games list, the offer dialogs and the house adverts show. The one
// owner of the list: nothing else fetches or stores it; others read the tables (or the stored
// text) and follow OnAppListChanged.
//
// Records are filled at once with the default picture (the screens show the game's own art for
// apps they know), so the lists work offline; the icons and screenshots the list names are then
// downloaded (http and https only), kept on disk, and put into their records as they arrive.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Sprite.h"
#include "engine/time/Routine.h"

struct MGAppItemInfo {
    engine::SpriteRef spriteIcon;
    std::string strName, strDescription, strPack;
};
struct AGAppItemInfo {
    engine::SpriteRef spriteSS;
    std::string strName, strPack;
};
using NAVAppItemInfo = AGAppItemInfo;

// The stored copy of the list.
class DataManager {
public:
    static constexpr float fDefaultVersion = 2.9f;
    static const std::string strDefaultData;  // the built-in list

    static void SaveDefaultDataListApp();
    static bool CompareVersionApp(float fServerVer);
    static void SaveServerData2Client(float fServerVer, const std::string& strServerData);
    static std::string GetClientDataListApp();
    static float GetClientVersion();
};

class ControllerServer : public engine::Behaviour {
public:
    static inline ControllerServer* Instance = nullptr;
    // Raised once the tables of this run are ready.
    static inline engine::CallbackList OnAppListChanged;

    engine::SpriteRef m_spriteDefault;
    std::string strUrlVersion, strUrlDataListApp;
    nlohmann::json m_JsonDataAppList;
    std::string m_strServerVersion_AND = "1.1.01", m_strServerVersion_IOS = "1.1.01";
    int32_t m_iServerVersionCode_AND = 1, m_iServerVersionCode_IOS = 1;
    int32_t iCountSS_MG = 0, iCountSS_AG = 0, iCountSS_NAV = 0;
    // The three tables: more games, power-game offers, native offers.
    std::vector<MGAppItemInfo> m_pStructItemMG;
    std::vector<AGAppItemInfo> m_pStructItemAG;
    std::vector<NAVAppItemInfo> m_pStructItemNAV;
    bool m_bTablesReady = false;
    // Raised whenever a downloaded picture enters a record.
    static inline engine::CallbackList OnAppPictureArrived;

    // Builds the tables from a list text; false (nothing changed, one log line) when the text
    // is no list.
    bool PrepareLoadInfoListApp(const std::string& listText);
    // The list text as JSON when it is a list of apps; none (one log line) otherwise.
    static std::optional<nlohmann::json> ReadAppList(const std::string& listText);
    // The store page of a package: the configured address + "?id=" + the package; empty
    // (logged) when no store address is configured.
    static std::string StorePageUrl(const std::string& package);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Table { MoreGames, Power, Native };
    engine::Routine IE_StartUp();
    // One record's picture: from the disk cache, else downloaded and kept.
    engine::Routine LoadPicture(Table table, int index, std::string address, int generation);
    void SetPicture(Table table, int index, const engine::SpriteRef& picture);
    int m_generation = 0;                 // tables rebuilt since: pictures of an older build are dropped
    std::set<std::string> m_downloading;  // picture keys on their way
};

// The update prompt's rules: the game's version code against the newest one the list names.
class UpdateGameController {
public:
    // The version code of a version text "1.1.01 - 11" (the part after "-"); none when unreadable.
    static std::optional<int32_t> VersionCode(const std::string& versionText);
    // The prompt is due when the game's code is below the server's.
    static bool IsUpdateDue();
    static int32_t VersionsBehind();
    static std::string ServerVersionText();
    // "1.1.01 - 11" with blanks removed and each "-" written " - ".
    static std::string PromptText(const std::string& versionText);
    // Marks the prompt for this server version as shown.
    static void MarkShown();
    static void OnClickBtn_UPDATEGAME();
};
