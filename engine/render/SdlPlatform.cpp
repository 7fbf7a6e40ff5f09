/*
 * Carries out platform requests through SDL and uname, turning their failures into a false result
 * or a fallback string. An address must pass the scheme check before it reaches SDL. The system's
 * preferred locale goes through the language table to become an English name. No state is kept
 * between calls, and the table is built once, on first use.
 */
#include "engine/render/SdlPlatform.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <SDL.h>
#include <sys/utsname.h>

#include "engine/core/Debug.h"

namespace engine {

bool SdlPlatform::SchemeAllowed(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // This searches the whole address, not just its first eight characters, so a line break
    // anywhere refuses it.
    if (url.find_first_of("\r\n") != std::string::npos) return false;
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
           lower.rfind("mailto:", 0) == 0;
}

bool SdlPlatform::OpenURL(const std::string& url) {
    if (!SchemeAllowed(url)) {
        Debug::LogWarning("Platform: refused to open an address that is not http, https or mailto");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning(std::string("Platform: the address could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlPlatform::ShowAlert(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    Debug::Log(std::string("No message box: ") + SDL_GetError());
    return false;
}

void SdlPlatform::Quit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Only queues the event and returns at once; the loop that polls SDL events does the actual
    // stopping.
    SDL_PushEvent(&quit);
}

std::string SdlPlatform::DeviceModel() const {
    utsname u{};
    if (uname(&u) != 0) return std::string(SDL_GetPlatform());
    // Joins SDL's platform name and the machine type, as in "Linux x86_64"; if uname fails, the
    // platform name stands alone.
    return std::string(SDL_GetPlatform()) + " " + u.machine;
}

std::string SdlPlatform::SystemVersion() const {
    utsname u{};
    if (uname(&u) != 0) return std::string(SDL_GetPlatform());
    return std::string(u.sysname) + " " + u.release;
}

std::string SdlPlatform::LanguageName(const std::string& language, const std::string& country) {
    static const std::map<std::string, std::string> names{
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
        {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
        {"hr", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
        {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    // Chinese is settled before the table because its name depends on the country: "HK" gives
    // "ChineseTraditional", while "CN" or an empty country gives "ChineseSimplified".
    if (language == "zh")
        return country == "TW" || country == "HK" || country == "MO" ? "ChineseTraditional"
                                                                     : "ChineseSimplified";
    auto it = names.find(language);
    return it == names.end() ? "Unknown" : it->second;
}

std::string SdlPlatform::SystemLanguage() const {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return "Unknown";
    std::string name = "Unknown";
    // SDL lists locales by preference, so the first one decides. Its country may be null, which a
    // std::string cannot be built from, hence the empty string.
    if (locales[0].language)
        name = LanguageName(locales[0].language, locales[0].country ? locales[0].country : "");
    // One SDL_free releases the whole list with its strings; `name` holds its own copy by then.
    SDL_free(locales);
    return name;
}

}  // namespace engine
