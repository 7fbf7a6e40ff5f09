/*
 * Gives the game a local time as 100 ns ticks plus a UTC offset, and turns it into two text forms
 * and back. Now asks a replaceable source and falls back on the system clock. The ticks already
 * include the offset, so the text functions split them with plain day arithmetic and print the
 * offset beside the result without applying it. The parsers accept a text only if all of it
 * matches.
 */
#include "game/data/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using namespace std::chrono;

// sys_days counts from 1970, so this is a negative day number; subtracting it gives day counts
// that start at 0.
constexpr sys_days kYearOne = sys_days(year(1) / January / 1);
// 1970-01-01 in ticks since 0001-01-01.
constexpr int64_t kUnixEpochTicks =
    int64_t((sys_days(year(1970) / January / 1) - kYearOne).count()) * LocalTime::kTicksPerDay;

Clock::Source& SourceSlot() {
    // Built on first use, so the slot is ready even if another static object asks for the time
    // during start-up.
    static Clock::Source source;
    return source;
}

LocalTime SystemNow() {
    const auto now = system_clock::now();
    const int64_t utcTicks =
        duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 + kUnixEpochTicks;
    // The offset is looked up for this very moment, so summer time is included. One hour ahead of
    // UTC gives 60 minutes, which adds 36,000,000,000 ticks.
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto offsetMinutes = int32_t(local.tm_gmtoff / 60);
    return {utcTicks + int64_t(offsetMinutes) * 60 * LocalTime::kTicksPerSecond, offsetMinutes};
}

// Rounds down where plain division rounds towards zero. Tick -1 must fall on day -1 with a
// positive rest of kTicksPerDay - 1; day 0 would leave a rest of -1 and a negative time of day.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(std::string_view text, size_t pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

// Hour, minute and second are simply added up, 14:07:09 being 50829 seconds, so hour 24 lands on
// midnight of the next day. The offset is stored beside the ticks and does not shift them.
LocalTime LocalTime::FromDate(int yearNumber, int month, int day, int hour, int minute, int second,
                              int32_t offsetMinutes) {
    const sys_days date = sys_days(year(yearNumber) / unsigned(month) / unsigned(day));
    const int64_t days = (date - kYearOne).count();
    const int64_t seconds = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return {days * kTicksPerDay + seconds * kTicksPerSecond, offsetMinutes};
}

LocalTime LocalTime::AddSeconds(double seconds) const {
    return {ticks + std::llround(seconds * double(kTicksPerSecond)), utcOffsetMinutes};
}

LocalTime Clock::Now() {
    const auto& source = SourceSlot();
    return source ? source() : SystemNow();
}

void Clock::SetSource(Source source) {
    SourceSlot() = std::move(source);
}

std::string ToTicksText(const LocalTime& time) {
    return std::to_string(time.ticks);
}

std::optional<int64_t> ParseTicksText(std::string_view text) {
    size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) pos = 1;
    // INT64_MAX has 19 digits, so a longer text is refused, leading zeros included. A lone '-'
    // fails here too.
    if (pos >= text.size() || text.size() - pos > 19) return std::nullopt;
    // Accumulate as a negative number so INT64_MIN fits; overflow answers nothing.
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, as signed overflow is undefined. At -922337203685477580 an 8
        // still fits and gives INT64_MIN, while a 9 is refused.
        if (value < (INT64_MIN + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a sign ends here: its positive value does not exist in 64
        // bits.
        if (value == INT64_MIN) return std::nullopt;
        value = -value;
    }
    return value;
}

std::string ToRoundTripText(const LocalTime& time) {
    const int64_t days = FloorDiv(time.ticks, LocalTime::kTicksPerDay);
    int64_t rest = time.ticks - days * LocalTime::kTicksPerDay;
    const year_month_day date{kYearOne + std::chrono::days(days)};
    const int hour = int(rest / (3600 * LocalTime::kTicksPerSecond));
    rest -= hour * 3600 * LocalTime::kTicksPerSecond;
    const int minute = int(rest / (60 * LocalTime::kTicksPerSecond));
    rest -= minute * 60 * LocalTime::kTicksPerSecond;
    const int second = int(rest / LocalTime::kTicksPerSecond);
    const int fraction = int(rest - second * LocalTime::kTicksPerSecond);
    const int32_t offset = time.utcOffsetMinutes;
    // The sign is printed once in front: -90 minutes becomes "-01:30".
    const int32_t absOffset = offset < 0 ? -offset : offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07d%c%02d:%02d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), hour, minute, second, fraction,
                  offset < 0 ? '-' : '+', int(absOffset / 60), int(absOffset % 60));
    return buf;
}

std::optional<LocalTime> ParseRoundTripText(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length test comes before the first direct index, so text[4] to text[16] exist.
    if (!Digits(text, 0, 4, y) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, mo) ||
        text[7] != '-' || !Digits(text, 8, 2, d) || text[10] != 'T' || !Digits(text, 11, 2, h) ||
        text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s))
        return std::nullopt;
    if (y < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    // Catches days the month does not have, such as 30 February.
    if (!date.ok()) return std::nullopt;

    size_t pos = 19;
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++digits > 7) return std::nullopt;
            fraction = fraction * 10 + (text[pos] - '0');
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Fills up to seven digits so the number is in ticks: ".5" becomes 5,000,000.
        for (; digits < 7; ++digits) fraction *= 10;
    }

    int32_t offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        int oh = 0, om = 0;
        if (!Digits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
            !Digits(text, pos + 4, 2, om))
            return std::nullopt;
        if (oh > 14 || om > 59) return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" is -330.
        offset = (oh * 60 + om) * (negative ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    LocalTime out = LocalTime::FromDate(y, mo, d, h, mi, s, offset);
    out.ticks += fraction;
    return out;
}
