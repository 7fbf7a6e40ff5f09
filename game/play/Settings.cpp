/*
 * Looks up typed settings in stacked sources: environment variables, then JSON layers, then the
 * fallback given in code. LoadDefault stacks the layers from weakest to strongest. Each typed
 * getter hands a parser to Resolve, which walks the list from SourcesOf, strongest first, and
 * takes the first value that parses and lies in range. A bad value is thus logged and passed over,
 * and the next weaker source shows through. Nothing is cached, so a getter called again searches
 * again and repeats its warnings. ReportUnknownKeys is a separate pass for keys that no one asks
 * for.
 */
#include "game/play/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/prefs/DataDir.h"

using nlohmann::json;

namespace {

// Returns a view into the caller's text, which must outlive it. The casts matter because isspace
// is undefined for negative char values, such as bytes of UTF-8 text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Takes the whole text or nothing: " +12 " gives 12, while "12px", an empty text and a number too
// big for 64 bits give no value. The plus sign is removed by hand because from_chars does not
// accept one.
std::optional<int64_t> TextToInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> TextToDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> TextToBool(std::string_view text) {
    std::string t(Trim(text));
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::optional<int64_t> JsonToInt(const json& j) {
    if (j.is_number_integer()) {
        // A larger unsigned value would turn negative in the conversion below.
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return j.get<int64_t>();
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Takes 3.0 as 3 but refuses 3.5. Up to 9e15, just under 2 to the power 53, a double holds
        // every whole number exactly, so the cast loses nothing.
        if (std::trunc(d) != d || std::fabs(d) > 9e15) return std::nullopt;
        return int64_t(d);
    }
    if (j.is_string()) return TextToInt(j.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> JsonToDouble(const json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return TextToDouble(j.get_ref<const std::string&>());
    return std::nullopt;
}

// Stream output keeps six significant digits, which suits messages but not storing a value.
std::string ShowNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string ShowList(const std::vector<int32_t>& list) {
    std::string s = "[";
    for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + std::to_string(list[i]);
    return s + "]";
}

// A bound equal to the type's own extreme counts as no bound: a minimum of 0 with an open maximum
// gives " of at least 0".
std::string Limits(double min, double max, double lowest, double highest) {
    if (min > lowest && max < highest) return " from " + ShowNumber(min) + " to " + ShowNumber(max);
    if (min > lowest) return " of at least " + ShowNumber(min);
    if (max < highest) return " of at most " + ShowNumber(max);
    return "";
}

}  // namespace

// The order of the calls is the precedence: the file in the data directory overrides the one
// shipped with the content, and the environment overrides both.
Settings Settings::LoadDefault() {
    Settings s;
    // A content folder without the file (a test's own) simply gives the code defaults.
    if (auto text =
            engine::Resources::Exists("settings") ? engine::Resources::LoadText("settings") : std::nullopt)
        s.AddJson(*text, (engine::Resources::ContentRoot() / "settings.json").string());
    s.AddFile(engine::DataDirectory() / "settings.json");
    s.UseEnvironment();
    return s;
}

bool Settings::AddJson(std::string_view text, const std::string& origin) {
    // Without exceptions, broken JSON yields a discarded value, which is not an object either, so
    // the test below covers syntax errors as well as roots such as arrays.
    json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        engine::Debug::LogError("Settings: " + origin + " is not a JSON object; its settings are ignored");
        return false;
    }
    m_layers.push_back({std::move(parsed), origin});
    return true;
}

bool Settings::AddFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is normal and gives false without a log line; the error_code overload keeps
    // file system errors from throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Catches a file that could not be opened. An empty one gets past this and is refused by
    // AddJson.
    if (!in) {
        engine::Debug::LogError("Settings: cannot read " + file.string());
        return false;
    }
    return AddJson(buffer.str(), file.string());
}

// Tells whether a source names the key, not whether its value is usable: a getter may still return
// its fallback.
bool Settings::Has(std::string_view key) const {
    return !SourcesOf(key).empty();
}

// Lists the strongest source first. The JSON pointers lead into m_layers, so the result must not
// be kept while layers are added.
std::vector<Settings::Source> Settings::SourcesOf(std::string_view key) const {
    std::vector<Source> out;
    // An empty prefix switches the environment off.
    if (!m_envPrefix.empty()) {
        // The key is appended unchanged, so upper and lower case in the variable name must match
        // the key.
        std::string name = m_envPrefix + std::string(key);
        if (const char* v = std::getenv(name.c_str()))
            out.push_back({nullptr, std::string(v), "environment variable " + name});
    }
    // Walks backwards because the layer added last wins.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        auto found = it->values.find(key);
        if (found != it->values.end()) out.push_back({&*found, std::nullopt, it->origin});
    }
    return out;
}

template <class T, class Parse, class Show>
T Settings::Resolve(std::string_view key, const T& fallback, std::string_view expected, bool isPrivate,
                    Parse parse, Show show) const {
    std::vector<const Source*> refused;
    std::optional<T> result;
    auto sources = SourcesOf(key);
    for (const Source& s : sources) {
        result = parse(s);
        // Weaker sources are not parsed once a value is accepted, so their bad values go
        // unreported. With "abc" in the environment and 12 in a file, a whole-number setting gives
        // 12 and one warning.
        if (result) break;
        refused.push_back(&s);
    }
    // Chosen before the warnings are written, because they name the value that is kept.
    const T& used = result ? *result : fallback;
    for (const Source* s : refused) {
        std::string line = "Settings: bad value for " + std::string(key) + " in " + s->origin;
        // For private settings neither the refused value nor the one in use reaches the log.
        if (!isPrivate) {
            // Containers are only named: printing a deeply nested one would recurse.
            std::string shown = !s->json ? "\"" + *s->text + "\""
                                : s->json->is_primitive()
                                    ? s->json->dump(-1, ' ', false, json::error_handler_t::replace)
                                    : std::string("a JSON ") + s->json->type_name();
            // Cuts to 77 bytes plus three dots, 80 in all.
            if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
            line += ": " + shown;
        }
        line += " (expected " + std::string(expected) + ")";
        line += isPrivate ? "; it is ignored" : "; keeping " + show(used);
        engine::Debug::LogWarning(line);
    }
    return used;
}

float Settings::Float(std::string_view key, float fallback, float min, float max) const {
    std::string expected = "a number" + Limits(min, max, std::numeric_limits<float>::lowest(),
                                               std::numeric_limits<float>::max());
    return Resolve<float>(
        key, fallback, expected, false,
        [&](const Source& s) -> std::optional<float> {
            auto v = s.json ? JsonToDouble(*s.json) : TextToDouble(*s.text);
            // Compares as double, before narrowing, so a number beyond the range of float is
            // refused and not converted.
            if (!v || *v < min || *v > max) return std::nullopt;
            return float(*v);
        },
        [](float v) { return ShowNumber(v); });
}

int32_t Settings::Int(std::string_view key, int32_t fallback, int32_t min, int32_t max) const {
    std::string expected = "a whole number" + Limits(min, max, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max());
    return Resolve<int32_t>(
        key, fallback, expected, false,
        [&](const Source& s) -> std::optional<int32_t> {
            auto v = s.json ? JsonToInt(*s.json) : TextToInt(*s.text);
            // Compares in 64 bits, so 3000000000 is refused instead of wrapping to a negative
            // number.
            if (!v || *v < min || *v > max) return std::nullopt;
            return int32_t(*v);
        },
        [](int32_t v) { return std::to_string(v); });
}

bool Settings::Bool(std::string_view key, bool fallback) const {
    return Resolve<bool>(
        key, fallback, "true or false", false,
        [](const Source& s) -> std::optional<bool> {
            if (!s.json) return TextToBool(*s.text);
            if (s.json->is_boolean()) return s.json->get<bool>();
            // Of the JSON numbers only the integers 0 and 1 count as booleans; 2 and 1.0 are
            // refused.
            if (s.json->is_number_integer()) {
                auto v = s.json->get<int64_t>();
                if (v == 0 || v == 1) return v == 1;
                return std::nullopt;
            }
            if (s.json->is_string()) return TextToBool(s.json->get_ref<const std::string&>());
            return std::nullopt;
        },
        [](bool v) { return std::string(v ? "true" : "false"); });
}

namespace {
// A JSON number is not turned into text: 5 is refused where "5" is taken. Environment text passes
// as it is, untrimmed, and a variable set to nothing counts as an empty text that hides weaker
// sources.
std::optional<std::string> AsString(const json* j, const std::optional<std::string>& text) {
    if (!j) return text;
    if (j->is_string()) return j->get<std::string>();
    return std::nullopt;
}
}  // namespace

std::string Settings::String(std::string_view key, const std::string& fallback) const {
    return Resolve<std::string>(
        key, fallback, "a text", false, [](const Source& s) { return AsString(s.json, s.text); },
        [](const std::string& v) { return "\"" + v + "\""; });
}

std::string Settings::Private(std::string_view key, const std::string& fallback) const {
    // The true flag keeps the value out of the warnings, so the show function below has nothing to
    // reveal.
    return Resolve<std::string>(
        key, fallback, "a text", true, [](const Source& s) { return AsString(s.json, s.text); },
        [](const std::string&) { return std::string(); });
}

std::vector<int32_t> Settings::IntList(std::string_view key, const std::vector<int32_t>& fallback,
                                       int32_t min, bool allowEmpty, int32_t max) const {
    std::string expected =
        std::string(allowEmpty ? "a list" : "a non-empty list") + " of whole numbers" +
        (min > std::numeric_limits<int32_t>::min() ? " of at least " + std::to_string(min) : "") +
        (max < std::numeric_limits<int32_t>::max() ? " and at most " + std::to_string(max) : "");
    auto accept = [&](int64_t v) { return v >= min && v <= max; };
    return Resolve<std::vector<int32_t>>(
        key, fallback, expected, false,
        [&](const Source& s) -> std::optional<std::vector<int32_t>> {
            // Starts afresh for each source, so numbers read before a bad entry do not leak into
            // the next source's list.
            std::vector<int32_t> out;
            auto fromText = [&](std::string_view text) -> bool {
                text = Trim(text);
                // The brackets are optional: "[1, 2]" and "1,2" read the same. Different first and
                // last characters mean at least two of them, so size minus 2 cannot wrap.
                if (!text.empty() && text.front() == '[' && text.back() == ']')
                    text = text.substr(1, text.size() - 2);
                // Blank text is an empty list here; whether that is allowed is decided at the end.
                if (Trim(text).empty()) return true;
                size_t start = 0;
                // The "<=" lets the loop see the empty piece after a trailing comma: "1,2," has
                // size 4, start reaches 4, and the empty piece makes the list invalid. After a
                // proper last piece, start is size plus 1 and the loop ends.
                while (start <= text.size()) {
                    size_t comma = text.find(',', start);
                    if (comma == std::string_view::npos) comma = text.size();
                    auto v = TextToInt(text.substr(start, comma - start));
                    if (!v || !accept(*v)) return false;
                    out.push_back(int32_t(*v));
                    start = comma + 1;
                }
                return true;
            };
            bool ok = false;
            if (!s.json) {
                ok = fromText(*s.text);
            } else if (s.json->is_string()) {
                ok = fromText(s.json->get_ref<const std::string&>());
            } else if (s.json->is_array()) {
                ok = std::all_of(s.json->begin(), s.json->end(), [&](const json& e) {
                    // Strings inside an array are refused here, since JsonToInt would read "3" as
                    // a number.
                    auto v = e.is_string() ? std::nullopt : JsonToInt(e);
                    if (!v || !accept(*v)) return false;
                    out.push_back(int32_t(*v));
                    return true;
                });
            }
            if (!ok || (out.empty() && !allowEmpty)) return std::nullopt;
            return out;
        },
        ShowList);
}

// Only logs: the unknown keys stay in their layers. The caller's list has to name every key in
// use, or valid settings are reported too.
void Settings::ReportUnknownKeys(const std::vector<std::string_view>& known) const {
    std::set<std::string_view> knownSet(known.begin(), known.end());
    for (const Layer& layer : m_layers)
        for (auto it = layer.values.begin(); it != layer.values.end(); ++it) {
            // Keys starting with "_" are notes for people editing the file.
            if (!it.key().empty() && it.key()[0] == '_') continue;
            if (!knownSet.count(it.key()))
                engine::Debug::LogWarning("Settings: unknown key " + it.key() + " in " + layer.origin +
                                          " is ignored");
        }
    if (m_envPrefix.empty()) return;
    // The program's own variables share the prefix but are no settings.
    static constexpr std::string_view kProgramVariables[] = {"CONTENT", "UPDATE_SCENARIOS"};
    // The environment is an array of "NAME=value" strings closed by a null pointer.
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with(m_envPrefix)) continue;
        const std::string_view name = entry.substr(0, entry.find('='));
        const std::string_view key = name.substr(m_envPrefix.size());
        if (knownSet.count(key) || std::find(std::begin(kProgramVariables), std::end(kProgramVariables),
                                             key) != std::end(kProgramVariables))
            continue;
        // Logs the variable's name without its value, which could be something private under a
        // misspelt key.
        engine::Debug::LogWarning("Settings: unknown setting in the environment variable " +
                                  std::string(name) + " is ignored");
    }
}
