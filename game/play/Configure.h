#pragma once
// The game-wide settings object: tuning values of play and economy, flags one screen leaves
// for another, and the fixed names every subsystem shares (store keys, protocol fields, world
// scenes, template paths).
//
// Tuning values come from the settings (content/settings.json, the user's settings.json in the
// data directory, SWEETFALL_<field> environment variables; see content/settings.md) when the
// object wakes; the numbers written here are only what is used when no settings file says
// otherwise.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/StoreKeys.h"

class Settings;

class Configure : public engine::Behaviour {
public:
    // The first Configure made wins and lives for the whole run; a later one removes its object.
    static inline Configure* instance = nullptr;

    // --- tuning of play ------------------------------------------------------------------
    float swapTime = 0.2f;            // one swap or swap-back move; also the pause after gingerbread moves
    float destroyTime = 0.2f;         // an item's destroy animation
    float dropTime = 0.1f;            // fall time per cell of vertical distance
    float changingTime = 0.3f;        // enlarging a breaker before a combination fires
    int32_t scoreItem = 20;           // points per destroyed item, times the cascade step
    int32_t finishedScoreItem = 100;  // the same in the bonus phase after a win
    bool showHint = true;             // hints and the dead-board check
    int32_t encouragingPopup = 3;     // cascade step from which the encouraging popup shows
    bool checkSwap = true;            // a swap that makes nothing is swapped back for free
    bool touchIsSwallowed = false;    // set by the tutorial's help popup; not a setting

    // --- economy ---------------------------------------------------------------------------
    int32_t bonus1Star = 10, bonus2Star = 20, bonus3Star = 30;
    int32_t package1Amount = 3, package2Amount = 8;
    int32_t beginFiveMovesLevel = 10, beginRainbowLevel = 20, beginBombBreakerLevel = 23;
    int32_t beginFiveMovesCost1 = 60, beginFiveMovesCost2 = 150;
    int32_t beginRainbowCost1 = 90, beginRainbowCost2 = 220;
    int32_t beginBombBreakerCost1 = 75, beginBombBreakerCost2 = 180;
    int32_t singleBreakerCost1 = 50, singleBreakerCost2 = 120;
    int32_t rowBreakerCost1 = 70, rowBreakerCost2 = 170;
    int32_t columnBreakerCost1 = 70, columnBreakerCost2 = 170;
    int32_t rainbowBreakerCost1 = 100, rainbowBreakerCost2 = 250;
    int32_t ovenBreakerCost1 = 90, ovenBreakerCost2 = 220;
    int32_t keepPlayingCost = 25;
    int32_t skipLevelCost = 1000;
    std::vector<int32_t> rewards{20, 30, 40, 50, 60, 80, 100};  // daily reward ladder, one entry per day
    int32_t admobCoin = 20;
    int32_t vidraAdsCoin = 20;
    int32_t admobFullCoin = 10;
    int32_t rateBonusCoin = 100;
    std::string strAppName = "Sweetfall";
    std::string strAppVersion_AND = "1.0.0";
    bool adverts = true;  // off: every advert and every offer that needs one is hidden

    // --- values the remote configuration may overwrite at run time -------------------------
    int32_t plusMoves = 5;
    bool bMapScene_Show_MenuRate = true;
    int32_t iMapScene_Show_Model = 1;
    int32_t iMapScene_ShowRate_TimeNumber = 12;
    int32_t iMinLevel_ShowRate = 20;
    int32_t iMinLevel_ShowAdsFull = 5;
    int32_t iMax_RateCount = 5;
    static constexpr const char* kRatingRequestText =
        "I am a programmer working very hard to give you the best free application. Your 5-star review is "
        "worth more than all money. Please write a nice review in Google Play to encourage me to improve the "
        "app in next versions";
    std::string m_strTextDesRating = kRatingRequestText;
    std::string common_give_5_start_prompt3 = kRatingRequestText;
    std::string dialog_rate_title3 = "Rate me 5 stars";
    std::string dialog_rate_dislike3 = "Dislike it";
    std::string dialog_rate_nothanks3 = "No, thanks";
    std::string dialog_rate_fivestar3 = "5 stars!";
    float m_fScreenWidth = 800, m_fScreenHeight = 1280;  // written at start-up

    // --- the maker's accounts and servers (private: never written to the log) -------------
    // Empty means "not configured": the feature that needs it stays offline.
    std::string strPackageId = "org.sweetfall.game";
    std::string strStorePageURL;    // store page of a package; "?id=<package>" is appended
    std::string strGameServerURL;   // base of the game server's scripts
    std::string strGeoLocationURL;  // IP-geolocation service answering {"countryCode": ...}
    std::string strScoreServerURL;  // base of the score server
    std::string strScoreSecretKey = "sweetfall-dev-score-secret";  // shared secret of the score server's hash
    std::string strGraphURL;             // Graph-compatible social network (profiles, pictures)
    std::string strSocialLoginURL;       // its device login service (code, then token)
    std::string strSocialAppId;          // the game's app id there
    std::string strSocialClientToken;    // the app's client token (device login)
    std::string strRemoteConfigURL;      // remote settings document
    std::string strSupportEmail;         // feedback address of the "mailto:" link
    std::string strAnalyticsURL;         // where analytics events are uploaded (with the player's consent)
    float fServerRequestTimeout = 30.f;  // an online request with no answer by then has failed
    std::string m_sAndroidAdmobAppID, m_sAndroidBannerID, m_sAndroidInterstitialID, m_sAndroidRewardVideoID,
        m_sAndroidVidraRewardVideoID;

    // --- run-time flags set by one screen for another ---------------------------------------
    bool beginFiveMoves = false, beginRainbow = false, beginBombBreaker = false;
    int32_t beginGiftVideo = 0;  // 0 none, 1 five moves, 2 a rainbow piece, 3 a bomb breaker
    int32_t autoPopup = 0;       // level whose popup the map opens on arrival; 0 none
    int32_t m_iNumLevelPlayed = 0;
    bool bIsCheckOpenGameCount = false;

    // --- constants and fixed names ----------------------------------------------------------
    static constexpr int32_t MAX_LEVEL = 3000;
    static inline int32_t maxCookies = 6;

    // Store key names as the settings object carries them; the store's key table owns them.
    static inline const std::string KEY_COOKIE_DATA{StoreKeys::GAME_DATA_SAVE.name};
    static inline const std::string opened_level = "opened_level", level_statistics = "level_statistics",
                                    level_star = "level_star", level_score = "level_score",
                                    level_number = "level_number", player_coin = "player_coin",
                                    single_breaker = "single_breaker", row_breaker = "row_breaker",
                                    column_breaker = "column_breaker", rainbow_breaker = "rainbow_breaker",
                                    oven_breaker = "oven_breaker", begin_five_moves = "begin_five_moves",
                                    begin_rainbow = "begin_rainbow",
                                    begin_bomb_breaker = "begin_bomb_breaker";
    static inline const std::string WORLD_1 = "2.MapScene_World1", WORLD_2 = "2.MapScene_World2",
                                    WORLD_3 = "2.MapScene_World3", WORLD_4 = "2.MapScene_World4",
                                    WORLD_5 = "2.MapScene_World5", WORLD_6 = "2.MapScene_World6";
    static inline const std::string KEY_OPEN_APP_FIRST_TIME{StoreKeys::FIRST_TIME_OPEN_APP_GAME_SERVER.name};
    static inline const std::string KEY_JSON_PLAYERINFOR_ME{StoreKeys::JSON_PLAYER_INFOR_ME.name};
    static inline const std::string strField_KEYCODE = "keycode", strField_INDEX_ID = "index_id",
                                    strField_FRIEND_INDEX_ID = "friend_index_id",
                                    strField_LIST_FRIEND_INDEX_ID = "list_friend_index_id",
                                    strField_ID_FB = "id_fb", strField_Country_Code = "country_code",
                                    strField_NAME = "name", strField_LEVEL = "level",
                                    strField_HIGHEST_LEVEL = "highest_level", strField_SCORE = "score",
                                    strField_STAR = "star", strField_COIN = "coin",
                                    strField_INDEX_ICON = "index_icon";

    // --- settings ----------------------------------------------------------------------------
    // Copies every setting this object knows from `settings`; a missing or bad one keeps the
    // field's present value.
    void ApplySettings(const Settings& settings);
    // The setting keys (each a field name above), for documentation checks and typo reports.
    static std::vector<std::string_view> SettingKeys();

    // --- template paths ------------------------------------------------------------------------
    // Families by colour n (1..6, "blue" ... "yellow") and by number; "" outside their range.
    static std::string CookiePrefab(int color,
                                    std::string_view variant = {});        // "Prefabs/Cookies/blue_x_breaker"
    static std::string ItemsPrefab(std::string_view family, int n);        // "Prefabs/Items/chocolate_3"
    static std::string EffectByColor(std::string_view effect, int color);  // "Effects/Striped (Red)"
    static std::string StripeAnim(std::string_view name, int n);           // "StripeAnim/BigStripeAnim2"
    static std::string HelpPrefab(std::string_view step);                  // "Prefabs/PlayScene/Help/<step>"

    static std::string NodePrefab() { return "Prefabs/PlayScene/Node"; }
    static std::string LightTilePrefab() { return "Prefabs/PlayScene/TileLayer/LightTile"; }
    static std::string DarkTilePrefab() { return "Prefabs/PlayScene/TileLayer/DarkTile"; }
    static std::string NoneTilePrefab() { return "Prefabs/PlayScene/TileLayer/NoneTile"; }
    // Folder prefixes: the border's name is appended.
    static std::string TileBorderTop() { return "Prefabs/PlayScene/TileLayer/Top/"; }
    static std::string TileBorderBottom() { return "Prefabs/PlayScene/TileLayer/Bottom/"; }
    static std::string TileBorderLeft() { return "Prefabs/PlayScene/TileLayer/Left/"; }
    static std::string TileBorderRight() { return "Prefabs/PlayScene/TileLayer/Right/"; }
    static std::string Mask() { return "Prefabs/PlayScene/Mask"; }

    static std::string Cookie1() { return CookiePrefab(1); }
    static std::string Cookie2() { return CookiePrefab(2); }
    static std::string Cookie3() { return CookiePrefab(3); }
    static std::string Cookie4() { return CookiePrefab(4); }
    static std::string Cookie5() { return CookiePrefab(5); }
    static std::string Cookie6() { return CookiePrefab(6); }
    static std::string Cookie1ColumnBreaker() { return CookiePrefab(1, "_column_breaker"); }
    static std::string Cookie2ColumnBreaker() { return CookiePrefab(2, "_column_breaker"); }
    static std::string Cookie3ColumnBreaker() { return CookiePrefab(3, "_column_breaker"); }
    static std::string Cookie4ColumnBreaker() { return CookiePrefab(4, "_column_breaker"); }
    static std::string Cookie5ColumnBreaker() { return CookiePrefab(5, "_column_breaker"); }
    static std::string Cookie6ColumnBreaker() { return CookiePrefab(6, "_column_breaker"); }
    static std::string Cookie1RowBreaker() { return CookiePrefab(1, "_row_breaker"); }
    static std::string Cookie2RowBreaker() { return CookiePrefab(2, "_row_breaker"); }
    static std::string Cookie3RowBreaker() { return CookiePrefab(3, "_row_breaker"); }
    static std::string Cookie4RowBreaker() { return CookiePrefab(4, "_row_breaker"); }
    static std::string Cookie5RowBreaker() { return CookiePrefab(5, "_row_breaker"); }
    static std::string Cookie6RowBreaker() { return CookiePrefab(6, "_row_breaker"); }
    static std::string Cookie1BombBreaker() { return CookiePrefab(1, "_bomb_breaker"); }
    static std::string Cookie2BombBreaker() { return CookiePrefab(2, "_bomb_breaker"); }
    static std::string Cookie3BombBreaker() { return CookiePrefab(3, "_bomb_breaker"); }
    static std::string Cookie4BombBreaker() { return CookiePrefab(4, "_bomb_breaker"); }
    static std::string Cookie5BombBreaker() { return CookiePrefab(5, "_bomb_breaker"); }
    static std::string Cookie6BombBreaker() { return CookiePrefab(6, "_bomb_breaker"); }
    static std::string Cookie1XBreaker() { return CookiePrefab(1, "_x_breaker"); }
    static std::string Cookie2XBreaker() { return CookiePrefab(2, "_x_breaker"); }
    static std::string Cookie3XBreaker() { return CookiePrefab(3, "_x_breaker"); }
    static std::string Cookie4XBreaker() { return CookiePrefab(4, "_x_breaker"); }
    static std::string Cookie5XBreaker() { return CookiePrefab(5, "_x_breaker"); }
    static std::string Cookie6XBreaker() { return CookiePrefab(6, "_x_breaker"); }
    static std::string CookieRainbow() { return "Prefabs/Cookies/rainbow"; }

    static std::string Marshmallow() { return "Prefabs/Items/marshmallow"; }
    static std::string Gingerbread1() { return ItemsPrefab("gingerbread", 1); }
    static std::string Gingerbread2() { return ItemsPrefab("gingerbread", 2); }
    static std::string Gingerbread3() { return ItemsPrefab("gingerbread", 3); }
    static std::string Gingerbread4() { return ItemsPrefab("gingerbread", 4); }
    static std::string Gingerbread5() { return ItemsPrefab("gingerbread", 5); }
    static std::string Gingerbread6() { return ItemsPrefab("gingerbread", 6); }
    static std::string GingerbreadGeneric() { return "Prefabs/Items/gingerbread_generic"; }
    static std::string Chocolate1() { return ItemsPrefab("chocolate", 1); }
    static std::string Chocolate2() { return ItemsPrefab("chocolate", 2); }
    static std::string Chocolate3() { return ItemsPrefab("chocolate", 3); }
    static std::string Chocolate4() { return ItemsPrefab("chocolate", 4); }
    static std::string Chocolate5() { return ItemsPrefab("chocolate", 5); }
    static std::string Chocolate6() { return ItemsPrefab("chocolate", 6); }
    static std::string RockCandy1() { return ItemsPrefab("rock_candy", 1); }
    static std::string RockCandy2() { return ItemsPrefab("rock_candy", 2); }
    static std::string RockCandy3() { return ItemsPrefab("rock_candy", 3); }
    static std::string RockCandy4() { return ItemsPrefab("rock_candy", 4); }
    static std::string RockCandy5() { return ItemsPrefab("rock_candy", 5); }
    static std::string RockCandy6() { return ItemsPrefab("rock_candy", 6); }
    static std::string RockCandyGeneric() { return "Prefabs/Items/rock_candy_generic"; }
    static std::string Collectible1() { return ItemsPrefab("collectible", 1); }
    static std::string Collectible2() { return ItemsPrefab("collectible", 2); }
    static std::string Collectible3() { return ItemsPrefab("collectible", 3); }
    static std::string Collectible4() { return ItemsPrefab("collectible", 4); }
    static std::string Collectible5() { return ItemsPrefab("collectible", 5); }
    static std::string Collectible6() { return ItemsPrefab("collectible", 6); }
    static std::string Collectible7() { return ItemsPrefab("collectible", 7); }
    static std::string Collectible8() { return ItemsPrefab("collectible", 8); }
    static std::string Collectible9() { return ItemsPrefab("collectible", 9); }
    static std::string Collectible10() { return ItemsPrefab("collectible", 10); }
    static std::string Collectible11() { return ItemsPrefab("collectible", 11); }
    static std::string Collectible12() { return ItemsPrefab("collectible", 12); }
    static std::string Collectible13() { return ItemsPrefab("collectible", 13); }
    static std::string Collectible14() { return ItemsPrefab("collectible", 14); }
    static std::string Collectible15() { return ItemsPrefab("collectible", 15); }
    static std::string Collectible16() { return ItemsPrefab("collectible", 16); }
    static std::string Collectible17() { return ItemsPrefab("collectible", 17); }
    static std::string Collectible18() { return ItemsPrefab("collectible", 18); }
    static std::string Collectible19() { return ItemsPrefab("collectible", 19); }
    static std::string Collectible20() { return ItemsPrefab("collectible", 20); }
    static std::string CollectibleBox() { return "Prefabs/Items/collectible_box"; }
    static std::string Waffle1() { return ItemsPrefab("waffle", 1); }
    static std::string Waffle2() { return ItemsPrefab("waffle", 2); }
    static std::string Waffle3() { return ItemsPrefab("waffle", 3); }
    static std::string Cage1() { return ItemsPrefab("cage", 1); }
    static std::string ColumnRowBreaker() { return "Prefabs/Items/column_row_breaker"; }
    static std::string GenericBombBreaker() { return "Prefabs/Items/generic_bomb_breaker"; }
    static std::string GenericXBreaker() { return "Prefabs/Items/generic_x_breaker"; }

    static const std::string& CookieExplosion(int color);  // every crushed cookie shows one
    static std::string BlueCookieExplosion() { return EffectByColor("Cookie Explosion", 1); }
    static std::string GreenCookieExplosion() { return EffectByColor("Cookie Explosion", 2); }
    static std::string OrangeCookieExplosion() { return EffectByColor("Cookie Explosion", 3); }
    static std::string PurpleCookieExplosion() { return EffectByColor("Cookie Explosion", 4); }
    static std::string RedCookieExplosion() { return EffectByColor("Cookie Explosion", 5); }
    static std::string YellowCookieExplosion() { return EffectByColor("Cookie Explosion", 6); }
    static std::string BreakerExplosion1() { return EffectByColor("Explosion", 1); }
    static std::string BreakerExplosion2() { return EffectByColor("Explosion", 2); }
    static std::string BreakerExplosion3() { return EffectByColor("Explosion", 3); }
    static std::string BreakerExplosion4() { return EffectByColor("Explosion", 4); }
    static std::string BreakerExplosion5() { return EffectByColor("Explosion", 5); }
    static std::string BreakerExplosion6() { return EffectByColor("Explosion", 6); }
    static std::string ColRowBreaker1() { return EffectByColor("Striped", 1); }
    static std::string ColRowBreaker2() { return EffectByColor("Striped", 2); }
    static std::string ColRowBreaker3() { return EffectByColor("Striped", 3); }
    static std::string ColRowBreaker4() { return EffectByColor("Striped", 4); }
    static std::string ColRowBreaker5() { return EffectByColor("Striped", 5); }
    static std::string ColRowBreaker6() { return EffectByColor("Striped", 6); }
    static std::string RingExplosion() { return "Effects/Moves Ring"; }
    static std::string MarshmallowExplosion() { return "Effects/Marshmallow Explosion"; }
    static std::string ChocolateExplosion() { return "Effects/Chocolate Explosion"; }
    static std::string RainbowExplosion() { return "Effects/Rainbow"; }
    static std::string BoosterActive() { return "Effects/Booster Active"; }
    static std::string StarExplode() { return "Effects/StarExplode"; }
    static std::string CoinExplode() { return "Effects/EffectCoinExplosion"; }

    static std::string XBreakerAnimation1() { return "StripeAnim/XStripeAnim1"; }
    static std::string XBreakerAnimation2() { return "StripeAnim/XStripeAnim2"; }
    static std::string RowBreakerAnimation() { return "StripeAnim/RowStripeAnim"; }
    static std::string ColumnBreakerAnimation1() { return StripeAnim("StripeAnim", 1); }
    static std::string ColumnBreakerAnimation2() { return StripeAnim("StripeAnim", 2); }
    static std::string ColumnBreakerAnimation3() { return StripeAnim("StripeAnim", 3); }
    static std::string ColumnBreakerAnimation4() { return StripeAnim("StripeAnim", 4); }
    static std::string ColumnBreakerAnimation5() { return StripeAnim("StripeAnim", 5); }
    static std::string ColumnBreakerAnimation6() { return StripeAnim("StripeAnim", 6); }
    static std::string BigColumnBreakerAnimation1() { return StripeAnim("BigStripeAnim", 1); }
    static std::string BigColumnBreakerAnimation2() { return StripeAnim("BigStripeAnim", 2); }
    static std::string BigColumnBreakerAnimation3() { return StripeAnim("BigStripeAnim", 3); }
    static std::string BigColumnBreakerAnimation4() { return StripeAnim("BigStripeAnim", 4); }
    static std::string BigColumnBreakerAnimation5() { return StripeAnim("BigStripeAnim", 5); }
    static std::string BigColumnBreakerAnimation6() { return StripeAnim("BigStripeAnim", 6); }

    static std::string ProgressGoldStar() { return "Prefabs/PlayScene/UI/StarGold"; }
    static std::string StarGold() { return "Prefabs/PlayScene/UI/StarGold"; }
    static std::string LoadingImage() { return "Prefabs/MapScene/Loading Image"; }
    static std::string VideoGui() { return "Prefabs/MapScene/Video_Gui"; }
    static std::string LevelActiveAction() { return "Prefabs/MapScene/LevelActiveAction"; }

    // Tutorial panels: the path ends in the operation's own name.
    // clang-format off
#define SWEETFALL_HELP_STEP(step) \
    static std::string step() { return HelpPrefab(#step); }
    SWEETFALL_HELP_STEP(Level1Step1) SWEETFALL_HELP_STEP(Level1Step2) SWEETFALL_HELP_STEP(Level1Step3)
    SWEETFALL_HELP_STEP(Level2Step1) SWEETFALL_HELP_STEP(Level2Step2) SWEETFALL_HELP_STEP(Level2Step3)
    SWEETFALL_HELP_STEP(Level3Step1) SWEETFALL_HELP_STEP(Level3Step2) SWEETFALL_HELP_STEP(Level3Step3)
    SWEETFALL_HELP_STEP(Level3Step4) SWEETFALL_HELP_STEP(Level3Step5)
    SWEETFALL_HELP_STEP(Level4Step1) SWEETFALL_HELP_STEP(Level4Step2) SWEETFALL_HELP_STEP(Level4Step3)
    SWEETFALL_HELP_STEP(Level5Step1) SWEETFALL_HELP_STEP(Level5Step2)
    SWEETFALL_HELP_STEP(Level6Step1)
    SWEETFALL_HELP_STEP(Level7Step1) SWEETFALL_HELP_STEP(Level7Step2)
    SWEETFALL_HELP_STEP(Level9Step1)
    SWEETFALL_HELP_STEP(Level10BeginStep1)
    SWEETFALL_HELP_STEP(Level12Step1) SWEETFALL_HELP_STEP(Level12Step2)
    SWEETFALL_HELP_STEP(Level13Step1) SWEETFALL_HELP_STEP(Level13Step2)
    SWEETFALL_HELP_STEP(Level15Step1) SWEETFALL_HELP_STEP(Level15Step2)
    SWEETFALL_HELP_STEP(Level16Step1)
    SWEETFALL_HELP_STEP(Level18Step1) SWEETFALL_HELP_STEP(Level18Step2)
    SWEETFALL_HELP_STEP(Level20BeginStep1)
    SWEETFALL_HELP_STEP(Level23BeginStep1)
    SWEETFALL_HELP_STEP(Level25Step1) SWEETFALL_HELP_STEP(Level25Step2)
    SWEETFALL_HELP_STEP(Level31Step1)
    SWEETFALL_HELP_STEP(Level61Step1)
    SWEETFALL_HELP_STEP(Level76Step1)
#undef SWEETFALL_HELP_STEP
        // clang-format on

        protected : void Awake() override;
    void OnDestroy() override;
};
