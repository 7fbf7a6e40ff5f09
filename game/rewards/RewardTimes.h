#pragma once
// The once-a-day rules of the rewards (the free spin, the daily claim) measure time from a
// stored moment with game/data's Clock. A stored moment that cannot be trusted is never a
// reason to pay: text that does not parse, or a moment later than now (the clock was set
// back), is replaced by now and logged, so nothing is due now and the next reward comes one
// full period later, after which the stored value is an ordinary one again.

#include <cstdint>
#include <string>

#include "game/data/Clock.h"
#include "game/data/StoreKeys.h"

namespace RewardTimes {

enum class Format { Ticks, RoundTrip };

struct Stored {
    bool present = false;   // false: nothing stored yet (`time` is meaningless)
    bool repaired = false;  // the stored text was replaced by `now`
    LocalTime time;
};

// Reads `key` in `format`. Unreadable or future moments are rewritten as `now` (not flushed;
// the caller saves the store when its step is done).
Stored Read(const StringKey& key, Format format, const LocalTime& now);
void Write(const StringKey& key, Format format, const LocalTime& time);

// Seconds from `from` to `to`. Round-trip times carry their offset, so the difference is the
// real time passed even across a daylight-saving change; tick counts are local clock times.
double SecondsBetween(const LocalTime& from, const LocalTime& to, Format format);

// "hh:mm:ss" of a non-negative span (hours may exceed 23); negative spans read as zero.
std::string Clock24(double seconds);

}  // namespace RewardTimes
