#pragma once
// Typed settings read from JSON layers. A lookup asks, from the strongest source down: the
// environment variable SWEETFALL_<key>, then the JSON layers in reverse order of adding (the
// user's file over the shipped one), then the code default. A value that does not have the
// asked type (or breaks its limits) is reported once per lookup with its key and source, and
// the next source down is used, so a typo in an override never loses the shipped tuning.
//
// Private values (account ids, addresses, secrets) never appear in a log line: a report on
// one names only the key and the source.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class Settings {
public:
    // Shipped file "settings" from the content folder, the user's <data dir>/settings.json and
    // the environment. A missing user file is normal and silent.
    static Settings LoadDefault();

    // Adds one JSON layer above the present ones. Text that is not a JSON object is reported
    // and ignored (false).
    bool AddJson(std::string_view text, const std::string& origin);
    // The same from a file; a missing file adds nothing and returns false without a report.
    bool AddFile(const std::filesystem::path& file);
    // Environment variables named prefix + key are consulted above every JSON layer.
    void UseEnvironment(std::string prefix = "SWEETFALL_") { m_envPrefix = std::move(prefix); }

    float Float(std::string_view key, float fallback, float min = std::numeric_limits<float>::lowest(),
                float max = std::numeric_limits<float>::max()) const;
    int32_t Int(std::string_view key, int32_t fallback, int32_t min = std::numeric_limits<int32_t>::min(),
                int32_t max = std::numeric_limits<int32_t>::max()) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, const std::string& fallback) const;
    // A string whose value is never written to the log.
    std::string Private(std::string_view key, const std::string& fallback) const;
    // A JSON array of integers, or a text "1,2,3" (what an environment variable holds). An
    // empty list is accepted only when allowEmpty.
    std::vector<int32_t> IntList(std::string_view key, const std::vector<int32_t>& fallback,
                                 int32_t min = std::numeric_limits<int32_t>::min(), bool allowEmpty = false,
                                 int32_t max = std::numeric_limits<int32_t>::max()) const;

    // Keys of the JSON layers that are not in `known`, each reported once: a misspelt key in a
    // settings file would otherwise be silently ignored.
    void ReportUnknownKeys(const std::vector<std::string_view>& known) const;

    bool Has(std::string_view key) const;

private:
    struct Layer {
        nlohmann::json values;  // always an object
        std::string origin;
    };
    struct Source {
        const nlohmann::json* json = nullptr;  // from a JSON layer
        std::optional<std::string> text;       // from the environment
        std::string origin;
    };
    std::vector<Source> SourcesOf(std::string_view key) const;  // strongest first
    // The first source whose value `parse` accepts, else the fallback; every refused source
    // is reported with what is used instead.
    template <class T, class Parse, class Show>
    T Resolve(std::string_view key, const T& fallback, std::string_view expected, bool isPrivate, Parse parse,
              Show show) const;

    std::vector<Layer> m_layers;
    std::string m_envPrefix;
};
