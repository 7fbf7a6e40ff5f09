#pragma once
// The rating prompt's texts in the player's language: an XML file per language under
// rategame/languages/ ("values-fr/strings"; English is "values/strings"), of the form
//
//   <resources><string name="dialog_rate_title3">Notez-moi 5 étoiles</string>...</resources>
//
// Each of the five texts found replaces the settings' one; a text the file lacks stays. A
// missing or unreadable file falls back to the English one, with a log line. Lives for the run.

#include <string>
#include <string_view>

#include "engine/core/Component.h"

class Configure;

class LanguageHelp : public engine::Behaviour {
public:
    static inline LanguageHelp* instance = nullptr;
    static constexpr const char* kFolder = "rategame/languages/";

    // "French" -> "values-fr/strings"; English and every language without a file of its own
    // -> "values/strings". Names are English, one word ("ChineseSimplified").
    static std::string ConvertToLangugeFileName(std::string_view language);
    // Reads the texts of `language` into `config`; false when its file was missing or broken
    // and the English one (or nothing) served instead.
    static bool LoadTexts(std::string_view language, Configure& config);
    // What the splash does once a run: the system language's texts into the settings.
    void ReadRatingTexts();
    bool textsRead = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};
