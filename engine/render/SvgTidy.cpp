/*
 * Shortens SVG text by dropping repeated points from its path data. TidySvg finds `d` attributes
 * by plain text search, without parsing the XML, and copies the rest through unchanged. Each value
 * goes to TidyPathData, which splits all of it into tokens before writing anything, and hands back
 * the original text if some part is not understood. Kept numbers are written with their original
 * spelling, so no precision is lost.
 */
#include "engine/render/SvgTidy.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {
namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
}

// One number in path syntax ("12", "-3.5", ".5", "1e-3"); "1.5.5" is two numbers.
size_t NumberLength(std::string_view s, size_t at) {
    size_t i = at;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." pass while "." or "-" alone gives
    // length 0, which Tokens reads as no number.
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only if digits follow: "1e-3" has length 4, but "1e" has length 1.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j > exp) i = j;
    }
    return i - at;
}

// `text` points into the path data being read, so tokens must not outlive that string.
struct Token {
    char command = 0;  // 0: a number
    std::string_view text;
    double value = 0;
};

std::optional<std::vector<Token>> Tokens(std::string_view d) {
    std::vector<Token> out;
    for (size_t i = 0; i < d.size();) {
        const char c = d[i];
        if (IsSeparator(c)) {
            ++i;
        } else if (c == 'M' || c == 'L' || c == 'Z' || c == 'z') {
            out.push_back({c, d.substr(i, 1)});
            ++i;
        } else if (size_t n = NumberLength(d, i)) {
            Token t{0, d.substr(i, n)};
            // strtod needs a terminated string, hence the copy. The value serves comparison alone,
            // so "1.0" and "1" count as the same coordinate.
            t.value = std::strtod(std::string(t.text).c_str(), nullptr);
            out.push_back(t);
            i += n;
        } else {
            return std::nullopt;  // another command, or something unexpected
        }
    }
    return out;
}

}  // namespace

// Turns "M0 0 L5 5 L5 5 L9 5" into "M 0 0 L 5 5 L 9 5".
std::string TidyPathData(std::string_view d) {
    auto tokens = Tokens(d);
    if (!tokens) return std::string(d);
    std::vector<Token>& t = *tokens;
    std::string out;
    out.reserve(d.size());
    auto put = [&](std::string_view s) {
        if (!out.empty()) out += ' ';
        out += s;
    };
    char command = 0;  // the command the next pair of numbers belongs to
    // False while a command letter is read but not yet written. The letter waits for the next kept
    // pair, so a dropped point takes its letter with it.
    bool commandShown = true;
    int points = 0;  // in the current outline
    double lastX = 0, lastY = 0;
    for (size_t i = 0; i < t.size();) {
        if (t[i].command) {
            command = t[i].command;
            ++i;
            if (command == 'Z' || command == 'z') {
                put(t[i - 1].text);
                points = 0;
                command = 'L';  // numbers after a close would start lines from the start point
                commandShown = true;
            } else {
                commandShown = false;
                if (command == 'M') points = 0;
            }
            continue;
        }
        if (command == 0 || i + 1 >= t.size() || t[i + 1].command) return std::string(d);  // odd pairing
        const double x = t[i].value, y = t[i + 1].value;
        // An outline's second point is kept even when it equals the first, so the dot "M5 5 L5 5"
        // survives; dropping starts with the third.
        const bool repeat = points >= 2 && x == lastX && y == lastY;
        if (!repeat) {
            if (!commandShown) put(std::string_view(&command, 1));
            commandShown = true;
            put(t[i].text);
            put(t[i + 1].text);
            lastX = x, lastY = y;
            ++points;
        }
        // After a move's first pair, further pairs are lines.
        if (command == 'M') command = 'L', commandShown = points > 0;
        i += 2;
    }
    return out;
}

std::string TidySvg(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    // Everything before `from` has been written to `out`; each branch must copy up to the point it
    // moves `from` to.
    size_t from = 0;
    for (;;) {
        size_t at = svg.find("d=", from);
        if (at == std::string_view::npos) break;
        // The separator before and the quote after rule out names that merely end in d, such as
        // id="a".
        const bool attribute = at > 0 && IsSeparator(svg[at - 1]) && at + 2 < svg.size() &&
                               (svg[at + 2] == '"' || svg[at + 2] == '\'');
        if (!attribute) {
            out.append(svg.substr(from, at + 2 - from));
            from = at + 2;
            continue;
        }
        const char quote = svg[at + 2];
        const size_t begin = at + 3, end = svg.find(quote, begin);
        // With no closing quote, the rest is copied unchanged below.
        if (end == std::string_view::npos) break;
        out.append(svg.substr(from, begin - from));
        out += TidyPathData(svg.substr(begin, end - begin));
        // Stops on the closing quote, which is copied with the next stretch.
        from = end;
    }
    out.append(svg.substr(from));
    return out;
}

}  // namespace engine
