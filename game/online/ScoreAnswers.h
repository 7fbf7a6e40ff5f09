#pragma once
// The score server's two answer texts, read whole: none when any part is not what it should
// be, so a bad answer never leaves half its entries behind.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ScoreAnswers {

struct OwnScore {
    int32_t score = 0, star = 0;
};
// "<not read>_<score>_<stars>", stars 0 to 3.
std::optional<OwnScore> ReadOwn(std::string_view text);

inline constexpr size_t kMaxFriendEntries = 1000;
// Entries "<user id>_<score>" separated by blanks; empty entries and those with an empty id
// are skipped.
std::optional<std::vector<std::pair<uint64_t, uint64_t>>> ReadFriends(std::string_view text);

}  // namespace ScoreAnswers
