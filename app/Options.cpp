#include "app/Options.h"

#include <charconv>

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* UsageText() {
    return "usage: sweetfall [options]\n"
           "  --level N        open level N directly (1..3000)\n"
           "  --seed S         seed of the random generator (same seed, same game)\n"
           "  --headless       run without a window or sound\n"
           "  --frames K       with --headless: stop after K frames\n"
           "  --data-dir DIR   where saves and logs are kept\n"
           "  --help           show this text\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--level") {
            auto* v = value("a level number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.level) || o.level < 1 || (o.level > 3000 && o.level != 9999)) {
                error = "--level wants a number from 1 to 3000, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            auto* v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed wants a non-negative number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--frames") {
            auto* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.frames) || o.frames < 0) {
                error = "--frames wants a non-negative number, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            auto* v = value("a directory");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}
