#pragma once
// The operating system behind engine::Platform on the desktop: web and store pages and
// "mailto:" links open in the user's programs (SDL_OpenURL), quitting ends the frame loop, and
// the device and language come from the system.

#include "engine/services/Services.h"

namespace engine {

class SdlPlatform final : public PlatformService {
public:
    // Opens only http, https and mailto addresses: anything else (file:, custom handlers) is
    // refused with a log line, so a setting or a server answer cannot start other programs.
    bool OpenURL(const std::string& url) override;
    void Quit() override;
    std::string DeviceModel() const override;
    std::string SystemLanguage() const override;
    std::string SystemVersion() const override;

    // "fr" -> "French", "zh" with "TW" -> "ChineseTraditional"; "Unknown" for the rest.
    static std::string LanguageName(const std::string& language, const std::string& country);
    static bool SchemeAllowed(const std::string& url);
    // A message box for what the player must know before any window opens (another copy is
    // running). Logs and returns false where no box can be shown.
    static bool ShowAlert(const std::string& title, const std::string& text);
};

}  // namespace engine
