#pragma once
// Dates of the player's data (reward timers, backup stamps) come from here, never from the
// wall clock directly, so tests and replays can set the date.
//
// Stored dates use two text forms:
//  - a tick count: decimal 100-nanosecond units since 0001-01-01T00:00 of the local clock;
//  - round-trip text: local date and time with seven fraction digits and the UTC offset,
//    "2024-03-05T14:07:09.1234567+01:00".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct LocalTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    int64_t ticks = 0;             // local clock, 100 ns since 0001-01-01T00:00
    int32_t utcOffsetMinutes = 0;  // local time minus UTC

    // A local date and time; month 1-12, day 1-31, no checks beyond what the calendar needs.
    static LocalTime FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int32_t utcOffsetMinutes = 0);
    LocalTime AddSeconds(double seconds) const;
    LocalTime AddDays(int days) const { return {ticks + days * kTicksPerDay, utcOffsetMinutes}; }
    bool operator==(const LocalTime&) const = default;
};

class Clock {
public:
    using Source = std::function<LocalTime()>;

    // The local time now: the system clock and time zone unless a source was set.
    static LocalTime Now();
    // Tests and replays: every Now() asks `source`. An empty source means the system clock.
    static void SetSource(Source source);
    static void UseSystemClock() { SetSource({}); }
};

// Tick count as decimal text, and back (digits only, optional leading '-'; nothing else).
std::string ToTicksText(const LocalTime& time);
std::optional<int64_t> ParseTicksText(std::string_view text);

// Round-trip text (pattern yyyy-MM-ddTHH:mm:ss.fffffff±hh:mm), and back. Reading also takes
// fewer fraction digits (or none) and "Z" for UTC; anything else answers nothing.
std::string ToRoundTripText(const LocalTime& time);
std::optional<LocalTime> ParseRoundTripText(std::string_view text);
