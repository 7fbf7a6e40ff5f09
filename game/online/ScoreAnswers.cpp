/*
 * Reads the score server's two plain-text answers by cutting them at single characters and
 * converting the pieces. A piece that should be a number and is not makes the whole answer none.
 */
#include "game/online/ScoreAnswers.h"

#include <charconv>

namespace ScoreAnswers {

namespace {

// Keeps empty pieces: "a__b" gives three, and an empty text gives one, so callers may use element
// 0 untested.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

template <class T>
bool Number(std::string_view s, T& out) {
    // The whole piece must convert, so "12x" and out-of-range values fail.
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::optional<OwnScore> ReadOwn(std::string_view text) {
    const auto fields = Split(text, '_');
    OwnScore own;
    // Fields after the third are ignored.
    if (fields.size() < 3 || !Number(fields[1], own.score) || !Number(fields[2], own.star) || own.score < 0 ||
        own.star < 0 || own.star > 3)
        return std::nullopt;
    return own;
}

std::optional<std::vector<std::pair<uint64_t, uint64_t>>> ReadFriends(std::string_view text) {
    std::vector<std::pair<uint64_t, uint64_t>> read;
    for (std::string_view entry : Split(text, ' ')) {
        if (entry.empty()) continue;
        const auto fields = Split(entry, '_');
        if (fields[0].empty()) continue;
        std::pair<uint64_t, uint64_t> pair{};
        // Entry 1001 refuses the answer instead of being cut off.
        if (fields.size() < 2 || !Number(fields[0], pair.first) || !Number(fields[1], pair.second) ||
            read.size() >= kMaxFriendEntries)
            return std::nullopt;
        read.push_back(pair);
    }
    return read;
}

}  // namespace ScoreAnswers
