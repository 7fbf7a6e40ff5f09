/*
 * Fills the game-wide settings object when it wakes and builds the template paths other code asks
 * for by colour or number. One table ties each setting key to a field and a rule. ApplySettings
 * walks that table, and the field's C++ type together with the rule picks the reader and its
 * bounds. The same table supplies the known keys against which Awake reports strangers before
 * applying anything. The path builders don't depend on the settings, and those taking a colour or
 * number give an empty string when it is out of range.
 */
#include "game/play/Configure.h"

#include <array>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/play/ItemType.h"
#include "game/play/Settings.h"

namespace {

// Indexed by colour - 1, so the order is fixed: colour 1 is Blue and colour 6 is Yellow. These
// capitalised forms appear in effect paths, while cookie paths use kColorNames.
constexpr std::array<std::string_view, 6> kColorTitles{"Blue", "Green", "Orange", "Purple", "Red", "Yellow"};

// What a setting may hold. Durations and prices must be positive; a zero price would give
// boosters away and a zero duration would make animations jump. Every number has an upper
// bound too: a stray digit in an override must not make sums wrap (coins, scores) or the game
// wait for ever.
enum class Rule {
    // Float fields get their bounds from their type in ApplySettings, so this rule is not looked
    // at there.
    Duration,
    Price,
    Coins,
    Count,
    Points,
    AtLeastOne,
    Level,
    // Has no case of its own in ApplySettings and is served by the default branch. A new integer
    // rule without a case would silently get the same 0 to 100 range.
    Mode,
    Flag,
    Text,
    // Read through Settings::Private instead of Settings::String; a text that must stay out of the
    // log needs this rule.
    PrivateText,
    CoinList
};

constexpr int32_t kMaxCoins = 1000000;  // a price, a reward or a bonus
// An int32_t holds about 21,474 times this value, which is the room left for the cascade factor
// and the running sum.
constexpr int32_t kMaxPoints = 100000;  // points per piece: a cascade multiplies them
constexpr int32_t kMaxCount = 10000;    // moves, amounts, levels and thresholds of prompts

using Field = std::variant<float Configure::*, int32_t Configure::*, bool Configure::*,
                           std::string Configure::*, std::vector<int32_t> Configure::*>;

// The key views a string literal and so never dangles. The field is a pointer to member, so the
// table names no particular Configure object.
struct Binding {
    std::string_view key;
    Field field;
    Rule rule;
};

// The key is the field's name turned into text, so renaming a field also renames its setting, and
// files or environment variables using the old name no longer reach it.
#define SETTING(name, rule)                 \
    Binding {                               \
#name, &Configure::name, Rule::rule \
    }
// A field missing here cannot be set from the settings, as with touchIsSwallowed and the flags
// screens leave for each other. A listed key is also a known one, since SettingKeys reads this
// table.
const Binding kBindings[] = {
    SETTING(swapTime, Duration),
    SETTING(destroyTime, Duration),
    SETTING(dropTime, Duration),
    SETTING(changingTime, Duration),
    SETTING(scoreItem, Points),
    SETTING(finishedScoreItem, Points),
    SETTING(showHint, Flag),
    SETTING(encouragingPopup, AtLeastOne),
    SETTING(checkSwap, Flag),
    SETTING(bonus1Star, Coins),
    SETTING(bonus2Star, Coins),
    SETTING(bonus3Star, Coins),
    SETTING(package1Amount, AtLeastOne),
    SETTING(package2Amount, AtLeastOne),
    SETTING(beginFiveMovesLevel, Level),
    SETTING(beginRainbowLevel, Level),
    SETTING(beginBombBreakerLevel, Level),
    SETTING(beginFiveMovesCost1, Price),
    SETTING(beginFiveMovesCost2, Price),
    SETTING(beginRainbowCost1, Price),
    SETTING(beginRainbowCost2, Price),
    SETTING(beginBombBreakerCost1, Price),
    SETTING(beginBombBreakerCost2, Price),
    SETTING(singleBreakerCost1, Price),
    SETTING(singleBreakerCost2, Price),
    SETTING(rowBreakerCost1, Price),
    SETTING(rowBreakerCost2, Price),
    SETTING(columnBreakerCost1, Price),
    SETTING(columnBreakerCost2, Price),
    SETTING(rainbowBreakerCost1, Price),
    SETTING(rainbowBreakerCost2, Price),
    SETTING(ovenBreakerCost1, Price),
    SETTING(ovenBreakerCost2, Price),
    SETTING(keepPlayingCost, Price),
    SETTING(skipLevelCost, Price),
    SETTING(rewards, CoinList),
    SETTING(admobCoin, Coins),
    SETTING(vidraAdsCoin, Coins),
    SETTING(admobFullCoin, Coins),
    SETTING(rateBonusCoin, Coins),
    SETTING(strAppName, Text),
    SETTING(strAppVersion_AND, Text),
    SETTING(adverts, Flag),
    SETTING(plusMoves, AtLeastOne),
    SETTING(bMapScene_Show_MenuRate, Flag),
    SETTING(iMapScene_Show_Model, Mode),
    SETTING(iMapScene_ShowRate_TimeNumber, Count),
    SETTING(iMinLevel_ShowRate, Count),
    SETTING(iMinLevel_ShowAdsFull, Count),
    SETTING(iMax_RateCount, Count),
    SETTING(m_strTextDesRating, Text),
    SETTING(common_give_5_start_prompt3, Text),
    SETTING(dialog_rate_title3, Text),
    SETTING(dialog_rate_dislike3, Text),
    SETTING(dialog_rate_nothanks3, Text),
    SETTING(dialog_rate_fivestar3, Text),
    SETTING(strPackageId, PrivateText),
    SETTING(strStorePageURL, PrivateText),
    SETTING(strGameServerURL, PrivateText),
    SETTING(strGeoLocationURL, PrivateText),
    SETTING(strScoreServerURL, PrivateText),
    SETTING(strScoreSecretKey, PrivateText),
    SETTING(strGraphURL, PrivateText),
    SETTING(strSocialLoginURL, PrivateText),
    SETTING(strSocialAppId, PrivateText),
    SETTING(strSocialClientToken, PrivateText),
    SETTING(strRemoteConfigURL, PrivateText),
    SETTING(strSupportEmail, PrivateText),
    SETTING(strAnalyticsURL, PrivateText),
    SETTING(fServerRequestTimeout, Duration),
    SETTING(m_sAndroidAdmobAppID, PrivateText),
    SETTING(m_sAndroidBannerID, PrivateText),
    SETTING(m_sAndroidInterstitialID, PrivateText),
    SETTING(m_sAndroidRewardVideoID, PrivateText),
    SETTING(m_sAndroidVidraRewardVideoID, PrivateText),
};
#undef SETTING

// Joins several lambdas into one callable for std::visit, which then picks the one taking the
// field's exact type. A type added to Field without a matching lambda in ApplySettings does not
// compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the compiler work out the lambda types from the braces, as they cannot be written by hand.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void Configure::Awake() {
    // A later object leaves before loading anything, so the values held by the first one,
    // including those changed during the run, stay as they are.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    Settings settings = Settings::LoadDefault();
    // Keys that match no table entry, such as misspelt ones, are reported here because
    // ApplySettings looks up only the keys it knows and would pass over them.
    settings.ReportUnknownKeys(SettingKeys());
    ApplySettings(settings);
}

void Configure::OnDestroy() {
    // The check matters for a duplicate removed in Awake: its destruction must not clear the
    // pointer to the object in use.
    if (instance == this) instance = nullptr;
}

void Configure::ApplySettings(const Settings& s) {
    // Each field's present value is handed over as the fallback, so calling this again with other
    // settings changes only what they provide and does not return the rest to the defaults.
    for (const Binding& b : kBindings) {
        std::visit(Overloaded{
                       [&](float Configure::*f) { this->*f = s.Float(b.key, this->*f, 0.001f, 60.f); },
                       [&](int32_t Configure::*f) {
                           // A reference to the field itself, so it serves as the fallback and
                           // receives the result in every case below.
                           int32_t& v = this->*f;
                           switch (b.rule) {
                               case Rule::Price:
                                   // Prices start at 1, while the Coins case starts at 0: a reward
                                   // may be switched off, but a booster may not become free.
                                   v = s.Int(b.key, v, 1, kMaxCoins);
                                   break;
                               case Rule::AtLeastOne:
                                   v = s.Int(b.key, v, 1, kMaxCount);
                                   break;
                               case Rule::Coins:
                                   v = s.Int(b.key, v, 0, kMaxCoins);
                                   break;
                               case Rule::Points:
                                   v = s.Int(b.key, v, 0, kMaxPoints);
                                   break;
                               case Rule::Count:
                                   v = s.Int(b.key, v, 0, kMaxCount);
                                   break;
                               case Rule::Level:
                                   // Unlock levels stop at MAX_LEVEL, not at the general count
                                   // limit, so 3000 is the highest accepted.
                                   v = s.Int(b.key, v, 1, MAX_LEVEL);
                                   break;
                               default:  // Mode: a small choice of ways to behave
                                   v = s.Int(b.key, v, 0, 100);
                                   break;
                           }
                       },
                       [&](bool Configure::*f) { this->*f = s.Bool(b.key, this->*f); },
                       [&](std::string Configure::*f) {
                           this->*f = b.rule == Rule::PrivateText ? s.Private(b.key, this->*f)
                                                                  : s.String(b.key, this->*f);
                       },
                       [&](std::vector<int32_t> Configure::*f) {
                           this->*f = s.IntList(b.key, this->*f, 0, false, kMaxCoins);
                       },
                   },
                   b.field);
    }
}

std::vector<std::string_view> Configure::SettingKeys() {
    std::vector<std::string_view> keys;
    // Keys come in table order, and the views stay valid after the call because they point to
    // literals.
    for (const Binding& b : kBindings) keys.push_back(b.key);
    return keys;
}

std::string Configure::CookiePrefab(int color, std::string_view variant) {
    // Checked before the subtraction: colour 0 would otherwise turn into a huge index once
    // converted to size_t.
    if (color < 1 || color > 6) return {};
    // The variant brings its own leading underscore, since a plain cookie has none.
    return "Prefabs/Cookies/" + std::string(kColorNames[size_t(color - 1)]) + std::string(variant);
}

std::string Configure::ItemsPrefab(std::string_view family, int n) {
    // Only the lower end is checked, because families differ in size: ("waffle", 2) gives
    // "Prefabs/Items/waffle_2", and a number beyond the family still gives a path.
    if (n < 1) return {};
    return "Prefabs/Items/" + std::string(family) + "_" + std::to_string(n);
}

std::string Configure::EffectByColor(std::string_view effect, int color) {
    if (color < 1 || color > 6) return {};
    // Colour 5 reads title 4, so ("Striped", 5) gives "Effects/Striped (Red)".
    return "Effects/" + std::string(effect) + " (" + std::string(kColorTitles[size_t(color - 1)]) + ")";
}

// Returns a reference to a stored path, which spares building a string for each crushed cookie.
const std::string& Configure::CookieExplosion(int color) {
    static const auto paths = [] {
        // Seven entries for six colours: slot 0 stays empty so that the colour can be the index
        // without subtracting 1.
        std::vector<std::string> out(7);
        for (int c = 1; c <= 6; ++c) out[size_t(c)] = EffectByColor("Cookie Explosion", c);
        return out;
    }();
    // Static because the function returns a reference, which must still be valid after the call.
    static const std::string none;
    return color >= 1 && color <= 6 ? paths[size_t(color)] : none;
}

// Unlike ItemsPrefab it puts no underscore before the number: ("BigStripeAnim", 2) gives
// "StripeAnim/BigStripeAnim2".
std::string Configure::StripeAnim(std::string_view name, int n) {
    if (n < 1) return {};
    return "StripeAnim/" + std::string(name) + std::to_string(n);
}

// The step is not checked; the help macro in the header passes each operation's own name, so that
// name has to match the panel's template.
std::string Configure::HelpPrefab(std::string_view step) {
    return "Prefabs/PlayScene/Help/" + std::string(step);
}
