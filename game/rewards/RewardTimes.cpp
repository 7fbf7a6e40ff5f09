/*
 * Stores reward moments as text and measures the wait between them. Read parses the text, compares
 * it with the clock through SecondsBetween and, on a fault, puts now in its place through Write.
 * The format picks both the text form and the arithmetic, so a key needs the same one in every
 * call.
 */
#include "game/rewards/RewardTimes.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/Debug.h"

namespace RewardTimes {

namespace {
// Takes the offset off the local ticks: 12:00 at +120 minutes and 11:00 at +60 both become 10:00,
// so their difference is zero.
int64_t UtcTicks(const LocalTime& t) {
    return t.ticks - int64_t(t.utcOffsetMinutes) * 60 * LocalTime::kTicksPerSecond;
}

std::optional<LocalTime> Parse(const std::string& text, Format format, const LocalTime& now) {
    if (format == Format::RoundTrip) return ParseRoundTripText(text);
    std::optional<int64_t> ticks = ParseTicksText(text);
    if (!ticks || *ticks < 0) return std::nullopt;
    // Tick text holds no offset, so the present one is borrowed.
    return LocalTime{*ticks, now.utcOffsetMinutes};
}
}  // namespace

double SecondsBetween(const LocalTime& from, const LocalTime& to, Format format) {
    int64_t d = format == Format::RoundTrip ? UtcTicks(to) - UtcTicks(from) : to.ticks - from.ticks;
    return double(d) / double(LocalTime::kTicksPerSecond);
}

void Write(const StringKey& key, Format format, const LocalTime& time) {
    key.Set(format == Format::Ticks ? ToTicksText(time) : ToRoundTripText(time));
}

Stored Read(const StringKey& key, Format format, const LocalTime& now) {
    Stored out;
    if (!key.Has()) return out;
    const std::string text = key.Get();
    if (text.empty()) return out;
    out.present = true;
    std::optional<LocalTime> parsed = Parse(text, format, now);
    const char* fault = nullptr;
    // A moment equal to now passes, as zero seconds is not above zero.
    if (!parsed)
        fault = "cannot be read";
    else if (SecondsBetween(now, *parsed, format) > 0)
        fault = "lies after the clock's present time";
    if (!fault) {
        out.time = *parsed;
        return out;
    }
    engine::Debug::LogWarning(std::string("Rewards: the stored time ") + std::string(key.name) + " \"" +
                              text + "\" " + fault + "; the wait starts again from now");
    Write(key, format, now);
    out.time = now;
    out.repaired = true;
    return out;
}

std::string Clock24(double seconds) {
    // 90061.9 becomes 90061 and reads "25:01:01".
    long long s = seconds > 0 ? (long long)std::floor(seconds) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

}  // namespace RewardTimes
