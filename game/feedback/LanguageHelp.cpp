/*
 * Turns a system language name into the path of an XML file and copies the rating texts found
 * there into Configure. ReadRatingTexts is the once-a-run entry: it calls LoadTexts, which gets
 * the path from ConvertToLangugeFileName, reads the file and tries English if that fails. The
 * prompts copy these texts while they are being built, so the reading has to come before a prompt
 * opens.
 */
#include "game/feedback/LanguageHelp.h"

#include <array>
#include <utility>

#include <pugixml.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Services.h"
#include "game/play/Configure.h"

using namespace engine;

namespace {

// Names are matched exactly, case included. Chinese and ChineseSimplified share one folder, and
// the empty English suffix leads to plain "values".
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kSuffixes{{
    {"Afrikaans", "-af"},
    {"Arabic", "-ar"},
    {"Basque", "-eu"},
    {"Belarusian", "-be"},
    {"Bulgarian", "-bg"},
    {"Catalan", "-ca"},
    {"Chinese", "-zh-rcn"},
    {"ChineseSimplified", "-zh-rcn"},
    {"ChineseTraditional", "-zh-rtw"},
    {"Czech", "-cs"},
    {"Danish", "-da"},
    {"Dutch", "-nl"},
    {"Estonian", "-et"},
    {"Finnish", "-fi"},
    {"French", "-fr"},
    {"German", "-de"},
    {"Greek", "-el"},
    {"Hungarian", "-hu"},
    {"Icelandic", "-is"},
    {"Indonesian", "-id"},
    {"Italian", "-it"},
    {"Japanese", "-ja"},
    {"Korean", "-ko"},
    {"Latvian", "-lv"},
    {"Lithuanian", "-lt"},
    {"Norwegian", "-no"},
    {"Polish", "-pl"},
    {"Portuguese", "-pt"},
    {"Romanian", "-ro"},
    {"Russian", "-ru"},
    {"SerboCroatian", "-hr"},
    {"Slovak", "-sk"},
    {"Slovenian", "-sl"},
    {"Spanish", "-es"},
    {"Swedish", "-sv"},
    {"Thai", "-th"},
    {"Turkish", "-tr"},
    {"Ukrainian", "-uk"},
    {"Vietnamese", "-vi"},
    {"English", ""},
}};

// The five texts by element name.
std::array<std::pair<const char*, std::string Configure::*>, 5> Fields() {
    return {{{"common_give_5_start_prompt3", &Configure::common_give_5_start_prompt3},
             {"dialog_rate_title3", &Configure::dialog_rate_title3},
             {"dialog_rate_dislike3", &Configure::dialog_rate_dislike3},
             {"dialog_rate_nothanks3", &Configure::dialog_rate_nothanks3},
             {"dialog_rate_fivestar3", &Configure::dialog_rate_fivestar3}}};
}

// Reads one file; false (with the reason) when it is missing or no XML document.
bool ReadFile(const std::string& resource, Configure& config, std::string& why) {
    auto text = Resources::LoadText(resource);
    if (!text) {
        why = "missing";
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
    if (!parsed) {
        why = std::string("unreadable (") + parsed.description() + ")";
        return false;
    }
    pugi::xml_node root = doc.document_element();
    for (const auto& [name, field] : Fields()) {
        // Only direct children of the root are searched, and the first one with a matching name
        // wins.
        pugi::xml_node node = root.find_child_by_attribute("string", "name", name);
        if (!node) continue;  // the settings' text stays
        std::string value = node.text().get();
        // An empty element counts as absent, so a blank translation can't wipe a label.
        if (!value.empty()) config.*field = std::move(value);
    }
    // True means the file was parsed, even if it held none of the five texts; LoadTexts then
    // doesn't turn to English.
    return true;
}

}  // namespace

std::string LanguageHelp::ConvertToLangugeFileName(std::string_view language) {
    for (const auto& [name, suffix] : kSuffixes)
        if (name == language) return "values" + std::string(suffix) + "/strings";
    return "values/strings";
}

bool LanguageHelp::LoadTexts(std::string_view language, Configure& config) {
    const std::string file = ConvertToLangugeFileName(language);
    std::string why;
    if (ReadFile(kFolder + file, config, why)) return true;
    const std::string english = ConvertToLangugeFileName("English");
    Debug::LogWarning("LanguageHelp: " + std::string(kFolder) + file + " is " + why +
                      "; using the English texts");
    // For English itself the second read is skipped, since it would be the same file. A failed
    // read returns before it touches config.
    if (file != english && !ReadFile(kFolder + english, config, why))
        Debug::LogWarning("LanguageHelp: the English texts are " + why + " too; the settings' texts stay");
    return false;
}

void LanguageHelp::Awake() {
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void LanguageHelp::OnDestroy() {
    // A duplicate removed by Awake must not clear the survivor's pointer when it is destroyed.
    if (instance == this) instance = nullptr;
}

void LanguageHelp::ReadRatingTexts() {
    if (textsRead || !Configure::instance) return;
    // Set before loading, so a failed load isn't tried again. Without a Configure the flag stays
    // false and a later call can still do the work.
    textsRead = true;
    LoadTexts(Platform::Current().SystemLanguage(), *Configure::instance);
}
