/*
 * Pins down the stored forms of a local time with fixed values: a tick count as decimal text, and
 * a round-trip text that also carries the offset. Each form is written and read back, and
 * malformed text must give no value instead of a near guess. The last test replaces the source of
 * Clock::Now and then returns to the system clock.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "game/data/Clock.h"

namespace {

// A second is 10,000,000 ticks, so 1970 is 719162 days of 864,000,000,000 ticks. The offset is not
// subtracted: 14:07:09 at +60 minutes counts as 14:07:09.
TEST(StoredTime, TicksCountFromYearOneOfTheLocalClock) {
    const std::pair<LocalTime, int64_t> cases[] = {
        {LocalTime::FromDate(1, 1, 1), 0},
        {LocalTime::FromDate(1970, 1, 1), 621355968000000000},
        {LocalTime::FromDate(2024, 3, 5, 14, 7, 9, 60), 638452444290000000},
        {LocalTime::FromDate(9999, 12, 31, 23, 59, 59), 3155378975990000000},
    };
    for (const auto& [time, ticks] : cases) {
        EXPECT_EQ(time.ticks, ticks);
        EXPECT_EQ(ToTicksText(time), std::to_string(ticks));
        EXPECT_EQ(ParseTicksText(ToTicksText(time)), ticks);
    }
    // 2024 is a leap year, so seven days before 5 March is 27 February.
    EXPECT_EQ(LocalTime::FromDate(2024, 3, 5).AddDays(-7).ticks, LocalTime::FromDate(2024, 2, 27).ticks);
}

TEST(StoredTime, TickTextAcceptsOnlyDecimalIntegers) {
    EXPECT_EQ(ParseTicksText("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ParseTicksText("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ParseTicksText("-5"), -5);
    // One step beyond either limit is refused, not wrapped or held. So are signs without digits, a
    // plus sign, spaces and a 1 padded to twenty digits.
    for (const char* bad : {"", "-", "9223372036854775808", "-9223372036854775809", "12a", " 12", "1.5", "+3",
                            "00000000000000000001"})
        EXPECT_EQ(ParseTicksText(bad), std::nullopt) << bad;
}

TEST(StoredTime, RoundTripTextHasSevenFractionDigitsAndTheOffset) {
    struct Case {
        LocalTime time;
        const char* text;
    };
    LocalTime withFraction = LocalTime::FromDate(2024, 3, 5, 14, 7, 9, 60);
    // Adds 0.1234567 s, which uses all seven fraction digits.
    withFraction.ticks += 1234567;
    // The offset is given in minutes: 60 is written +01:00, -330 is -05:30 and 840 is +14:00.
    const Case cases[] = {
        {withFraction, "2024-03-05T14:07:09.1234567+01:00"},
        {LocalTime::FromDate(2023, 12, 31, 23, 59, 59, -330), "2023-12-31T23:59:59.0000000-05:30"},
        {LocalTime::FromDate(2024, 2, 29, 0, 0, 0, 0), "2024-02-29T00:00:00.0000000+00:00"},
        {LocalTime::FromDate(1, 1, 1, 0, 0, 0, 840), "0001-01-01T00:00:00.0000000+14:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToRoundTripText(c.time), c.text);
        EXPECT_EQ(ParseRoundTripText(c.text), c.time) << c.text;
    }
}

TEST(StoredTime, RoundTripReadingIsStrictButTakesShortFractionsAndZ) {
    EXPECT_EQ(ParseRoundTripText("2024-03-05T14:07:09Z"), LocalTime::FromDate(2024, 3, 5, 14, 7, 9, 0));
    LocalTime half = LocalTime::FromDate(2024, 3, 5, 14, 7, 9, 120);
    // The fraction .5 means half a second, 5,000,000 ticks, not 5 ticks.
    half.ticks += 5000000;
    EXPECT_EQ(ParseRoundTripText("2024-03-05T14:07:09.5+02:00"), half);
    // Covers impossible dates and hours, a missing offset, a point without digits, eight fraction
    // digits, a one-digit offset hour, an offset of 15 hours, a trailing space and year 0.
    for (const char* bad :
         {"", "2024-03-05", "2024-02-30T00:00:00+00:00", "2024-13-01T00:00:00+00:00",
          "2024-03-05T24:00:00+00:00", "2024-03-05T14:07:09", "2024-03-05T14:07:09.+01:00",
          "2024-03-05T14:07:09.12345678+01:00", "2024-03-05T14:07:09+1:00", "2024-03-05T14:07:09+15:00",
          "2024-03-05T14:07:09+01:00 ", "0000-01-01T00:00:00Z", "2024/03/05T14:07:09Z"})
        EXPECT_EQ(ParseRoundTripText(bad), std::nullopt) << bad;
}

TEST(StoredTime, NowComesFromTheSetSource) {
    const LocalTime fixed = LocalTime::FromDate(2030, 6, 1, 8, 0, 0, 180);
    // The source refers to the local variable fixed, so UseSystemClock has to replace it before
    // the test ends.
    Clock::SetSource([&] { return fixed; });
    EXPECT_EQ(Clock::Now(), fixed);
    Clock::UseSystemClock();
    const LocalTime now = Clock::Now();
    // The real time is not known here, so it is held to wide bounds: later than 2020 and at most
    // 14 hours from UTC.
    EXPECT_GT(now.ticks, LocalTime::FromDate(2020, 1, 1).ticks);
    EXPECT_GE(now.utcOffsetMinutes, -14 * 60);
    EXPECT_LE(now.utcOffsetMinutes, 14 * 60);
}

}  // namespace
