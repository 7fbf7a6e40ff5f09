/*
 * Turns the JSON bodies of the login and profile answers into small checked values. Each parser
 * starts with Object, which admits a well-formed JSON object and nothing else, and picks fields
 * through Text and Seconds, where a missing or mistyped field becomes an empty string or no value.
 * The parsers then decide which gaps are fatal. No state is kept between calls.
 */
#include "game/social/SocialAnswers.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "game/online/PictureCache.h"

namespace SocialAnswers {

namespace {

using nlohmann::json;

std::optional<json> Object(std::string_view body) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    json j = json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Unsigned is asked first because the integer test holds for it too, and ids above the signed
    // 64-bit limit would lose their value as int64_t.
    if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return {};
}

// Seconds as a number or a numeric text; none when missing or not sensible.
std::optional<float> Seconds(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    double v = 0;
    if (it->is_number()) {
        v = it->get<double>();
    } else if (it->is_string()) {
        try {
            v = std::stod(it->get<std::string>());
        } catch (...) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Text such as "inf" or "nan" gets through stod, hence the finite test; the upper limit is one
    // day, 86400 seconds.
    if (!std::isfinite(v) || v <= 0 || v > 24 * 3600) return std::nullopt;
    return float(v);
}

}  // namespace

// The code, the user code and a valid expiry are required, the interval is not: a missing one or
// "0" gives 5 seconds, while 0.5 is raised to 1.
std::optional<DeviceCode> ParseDeviceCode(std::string_view body) {
    auto j = Object(body);
    if (!j) return std::nullopt;
    DeviceCode d;
    d.code = Text(*j, "code");
    d.userCode = Text(*j, "user_code");
    d.verificationUri = Text(*j, "verification_uri");
    auto expires = Seconds(*j, "expires_in");
    if (d.code.empty() || d.userCode.empty() || !expires) return std::nullopt;
    // Only an address the browser may open: a code that points elsewhere is no login.
    if (d.verificationUri.rfind("https://", 0) != 0 && d.verificationUri.rfind("http://", 0) != 0)
        return std::nullopt;
    d.expiresIn = *expires;
    // Polling faster than once a second only earns a "slow down".
    d.interval = std::max(1.f, Seconds(*j, "interval").value_or(5.f));
    return d;
}

StatusAnswer ParseLoginStatus(std::string_view body) {
    StatusAnswer a;
    auto j = Object(body);
    if (!j) return a;
    // A token decides the answer before any error is looked at; the early returns below leave the
    // default status, Failed.
    if (std::string token = Text(*j, "access_token"); !token.empty()) {
        a.status = LoginStatus::Granted;
        a.accessToken = std::move(token);
        return a;
    }
    auto err = j->find("error");
    if (err == j->end() || !err->is_object()) return a;
    auto sub = err->find("error_subcode");
    if (sub == err->end() || !sub->is_number_integer()) return a;
    switch (sub->get<int64_t>()) {
        case 1349174:
            a.status = LoginStatus::Pending;
            break;
        case 1349172:
            a.status = LoginStatus::SlowDown;
            break;
        case 1349152:
            a.status = LoginStatus::Expired;
            break;
        default:
            break;
    }
    return a;
}

std::optional<Profile> ParseProfile(std::string_view body) {
    auto j = Object(body);
    if (!j) return std::nullopt;
    Profile p{Text(*j, "id"), Text(*j, "first_name")};
    if (p.id.empty() || p.id.size() > 64) return std::nullopt;
    for (char c : p.id)
        if (c < '0' || c > '9') return std::nullopt;  // ids are numbers; anything else is no profile
    return p;
}

bool LooksLikeImage(std::string_view b) {
    return PictureCache::LooksLikeImage(b);
}

}  // namespace SocialAnswers
