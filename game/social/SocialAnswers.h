#pragma once
// Reading the social network's answers: the device login's code and status, the own profile,
// and whether a downloaded picture is an image at all. Every reader is defensive: an answer of
// the wrong shape reads as nothing (or as a failed status), never as half a value.

#include <optional>
#include <string>
#include <string_view>

namespace SocialAnswers {

// The answer of "/device/login": the code to poll with, the short code the player types at
// the address, and how long and how often to poll.
struct DeviceCode {
    std::string code, userCode, verificationUri;
    float expiresIn = 0, interval = 5;
};
std::optional<DeviceCode> ParseDeviceCode(std::string_view body);

// The answer of "/device/login_status".
enum class LoginStatus { Granted, Pending, SlowDown, Expired, Failed };
struct StatusAnswer {
    LoginStatus status = LoginStatus::Failed;
    std::string accessToken;  // when granted
};
StatusAnswer ParseLoginStatus(std::string_view body);

// The answer of "/me?fields=id,first_name,...": the id as text (a numeric id gives its
// decimal text) and the first name.
struct Profile {
    std::string id, firstName;
};
std::optional<Profile> ParseProfile(std::string_view body);

// PNG, JPEG, GIF or WebP by their first bytes: what the avatar cache accepts.
bool LooksLikeImage(std::string_view bytes);

}  // namespace SocialAnswers
