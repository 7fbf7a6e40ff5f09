/*
 * Checks the table of stored keys against the keys' own behaviour and the written progress record.
 * The fixture switches PlayerPrefs to its memory store for each test, and the tests then go
 * through the typed keys in StoreKeys. The two table tests keep the listed names unique and in
 * step with the record text, while the last one fixes what an absent key reads as and how numbered
 * keys are spelled.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/ProgressRecord.h"
#include "game/data/StoreKeys.h"

using engine::PlayerPrefs;
namespace K = StoreKeys;

namespace {

class StoreKeysTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseMemory(); }
    // PlayerPrefs is reached through static calls, so its state would outlive the test object.
    // Closing it here lets the next SetUp begin anew.
    void TearDown() override {
        PlayerPrefs::Save();
        PlayerPrefs::Close();
    }
};

TEST_F(StoreKeysTest, TableNamesEveryKeyOnce) {
    // Holds views and is used again after the loop, so the key texts must outlive the walk over
    // the table.
    std::set<std::string_view> seen;
    for (const auto& row : AllStoreKeys()) {
        EXPECT_FALSE(row.key.empty());
        EXPECT_FALSE(row.absent.empty()) << row.key;
        EXPECT_FALSE(row.meaning.empty()) << row.key;
        EXPECT_TRUE(seen.insert(row.key).second) << "listed twice: " << row.key;
    }
    // The record keeps its own key; its members are a table of their own.
    EXPECT_TRUE(seen.count(K::GAME_DATA_SAVE.name));
    for (const auto& member : AllRecordMembers()) EXPECT_FALSE(seen.count(member.name)) << member.name;
}

TEST_F(StoreKeysTest, MemberTableFollowsTheWrittenRecord) {
    // The members appear in the written text in table order.
    ProgressRecord record;
    // One level is needed, since the table also lists the members of a level entry and an empty
    // list would write none of them.
    record.levelStatistics = {{1, 2, 3}};
    const std::string text = WriteProgressRecord(record);
    size_t at = 0;
    for (const auto& member : AllRecordMembers()) {
        // The search starts at the previous member, so a name that comes too early in the text is
        // not found and the test stops.
        const size_t found = text.find("\"" + std::string(member.name) + "\":", at);
        ASSERT_NE(found, std::string::npos) << member.name;
        at = found;
        // The three level members hold the 1, 2, 3 set above and not a new player's values. For
        // the others the value lies between the colon and the next comma; the 3 stands for two
        // quotes and the colon.
        if (member.type == RecordMemberType::Int && member.name != RecordMembers::level_number &&
            member.name != RecordMembers::level_score && member.name != RecordMembers::level_star) {
            // A new player's value as written.
            const std::string value = text.substr(found + member.name.size() + 3,
                                                  text.find(',', found) - found - member.name.size() - 3);
            EXPECT_EQ(value, std::to_string(member.newPlayer)) << member.name;
        }
    }
}

TEST_F(StoreKeysTest, AbsentKeysReadAsTheirAbsentValue) {
    EXPECT_EQ(K::LAST_WORLD.Get(), "2.MapScene_World1");
    EXPECT_EQ(K::OPEN_APP_FIRST_TIME.Get(), "Yes");
    EXPECT_EQ(K::REVIVE_LEVEL_.Get(12), 1);
    EXPECT_EQ(K::BONUS_LEVEL_.Get(12), 0);
    EXPECT_EQ(K::LAST_CLICK_LEVEL.Get(37), 37);  // absent: the opened level, given by the reader
    EXPECT_EQ(K::RATE_COUNT.Get(), 0);
    EXPECT_EQ(K::GAME_DATA_SAVE.Get(), "");
    EXPECT_FALSE(K::USER_ID.Has());

    // Setting level 12 must leave level 13 at its absent value, because the number is part of the
    // stored key. A stored 40 also wins over the 37 that the reader offers.
    K::REVIVE_LEVEL_.Set(12, 3);
    K::LAST_CLICK_LEVEL.Set(40);
    EXPECT_EQ(PlayerPrefs::GetInt("REVIVE_LEVEL_12"), 3);
    EXPECT_EQ(K::REVIVE_LEVEL_.Get(13), 1);
    EXPECT_EQ(K::LAST_CLICK_LEVEL.Get(37), 40);
    EXPECT_EQ(K::BONUS_LEVEL_.Key(3000), "bonus_level_3000");
    EXPECT_EQ(K::UPDATE_PROMPT_SHOWN.Key("1.2.0", "15"), "1.2.0_15");
}

}  // namespace
