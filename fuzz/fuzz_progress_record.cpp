// libFuzzer target: arbitrary bytes as the stored progress record. The reader must never
// crash, leak or hit undefined behaviour; what it keeps must be a record the game can use,
// and writing that record must read back whole and equal.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/ProgressRecord.h"
#include "game/data/StoreKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProgressRecord record;
    const RecordReading reading =
        ReadProgressRecord(std::string_view(reinterpret_cast<const char*>(data), size), record);
    if (reading.problems.size() > RecordReading::kMaxListed || reading.problems.size() > reading.problemCount)
        __builtin_trap();
    if (!reading.complete() && reading.problems.empty()) __builtin_trap();  // a fault always says what
    if (record.openedLevel < 1) __builtin_trap();
    std::vector<bool> seen(size_t(kMaxLevel) + 1);
    for (const LevelRecord& level : record.levelStatistics) {
        if (level.level_number < 1 || level.level_number > kMaxLevel) __builtin_trap();
        if (seen[size_t(level.level_number)]) __builtin_trap();  // one record per level
        seen[size_t(level.level_number)] = true;
        if (level.level_star < 0 || level.level_star > 3) __builtin_trap();
    }
    if (reading.levelsRead != record.levelStatistics.size()) __builtin_trap();

    // Holding absurd values keeps a record that reads back the same.
    ClampAbsurdValues(record, kMaxLevel);
    ProgressRecord again;
    if (!ReadProgressRecord(WriteProgressRecord(record), again).complete() || !(again == record))
        __builtin_trap();
    return 0;
}
