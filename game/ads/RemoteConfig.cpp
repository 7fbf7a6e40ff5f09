/*
 * Turns the text of the remote settings into checked values and copies them over the running
 * settings. Parse fills a fresh RemoteValues and hands it out only once the last member has passed
 * its check; ApplyTo then writes that object to Configure and AdmobManager without further tests.
 * On a failure the caller gets nullopt and a reason in `why`, and neither target has been touched.
 */
#include "game/ads/RemoteConfig.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "game/ads/AdmobManager.h"
#include "game/play/Configure.h"

namespace {

using nlohmann::json;

// `out` is written only after the last check. A value such as 5.0 is refused as not whole, because
// the JSON library holds it as a float.
bool ReadInt(const json& doc, const char* key, int32_t min, int32_t& out, std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        why = std::string("\"") + key + "\" is missing";
        return false;
    }
    if (!it->is_number_integer()) {
        why = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // Read as 64 bits first: 3000000000 is then seen to exceed 2147483647 and is refused instead
    // of being cut down to 32 bits.
    const auto v = it->get<int64_t>();
    if (v < min || v > std::numeric_limits<int32_t>::max()) {
        why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = int32_t(v);
    return true;
}

}  // namespace

std::optional<RemoteValues> RemoteValues::Parse(std::string_view text, std::string& why) {
    // The last argument turns exceptions off, so broken text yields a discarded value for the next
    // line to test.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "the answer is not a JSON object";
        return std::nullopt;
    }
    RemoteValues v;
    auto flag = doc.find("mapscene_show_menurate");
    if (flag == doc.end() || !flag->is_boolean()) {
        why = "\"mapscene_show_menurate\" is missing or not true/false";
        return std::nullopt;
    }
    v.mapscene_show_menurate = flag->get<bool>();
    auto text_ = doc.find("text_des_rating");
    if (text_ == doc.end() || !text_->is_string() || text_->get_ref<const std::string&>().empty()) {
        why = "\"text_des_rating\" is missing or not a text";
        return std::nullopt;
    }
    v.text_des_rating = text_->get<std::string>();
    constexpr int32_t kAny = std::numeric_limits<int32_t>::min();
    // The chain stops at the first failure, so `why` names that member. The model may be negative;
    // the other numbers start at 0.
    if (!ReadInt(doc, "mapscene_show_model", kAny, v.mapscene_show_model, why) ||
        !ReadInt(doc, "mapscene_showrate_timenumber", 0, v.mapscene_showrate_timenumber, why) ||
        !ReadInt(doc, "min_level_show_rate", 0, v.min_level_show_rate, why) ||
        !ReadInt(doc, "min_level_show_adsfull", 0, v.min_level_show_adsfull, why) ||
        !ReadInt(doc, "max_rate_count", 0, v.max_rate_count, why) ||
        !ReadInt(doc, "MaxCountMenuHome", 0, v.MaxCountMenuHome, why) ||
        !ReadInt(doc, "MaxCountMenuWin", 0, v.MaxCountMenuWin, why) ||
        !ReadInt(doc, "MaxCountMenuLose", 0, v.MaxCountMenuLose, why) ||
        !ReadInt(doc, "MaxCountPause", 0, v.MaxCountPause, why))
        return std::nullopt;
    return v;
}

void RemoteValues::ApplyTo(Configure& config, AdmobManager& ads) const {
    config.bMapScene_Show_MenuRate = mapscene_show_menurate;
    config.iMapScene_Show_Model = mapscene_show_model;
    config.iMapScene_ShowRate_TimeNumber = mapscene_showrate_timenumber;
    config.iMinLevel_ShowRate = min_level_show_rate;
    config.iMinLevel_ShowAdsFull = min_level_show_adsfull;
    config.iMax_RateCount = max_rate_count;
    config.m_strTextDesRating = text_des_rating;
    ads.m_nMaxCountMenuHome = MaxCountMenuHome;
    ads.m_nMaxCountMenuWin = MaxCountMenuWin;
    ads.m_nMaxCountMenuLose = MaxCountMenuLose;
    ads.m_nMaxCountPause = MaxCountPause;
}
