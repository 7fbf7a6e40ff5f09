// Which results count for the day and the week: the Store on its own, with a clock the test
// sets, on SQLite (or the PostgreSQL of SWEETFALL_TEST_PG).

#include <stdlib.h>

#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include "server/Database.h"
#include "server/Schema.h"
#include "server/Store.h"

namespace {

// Seconds since 1970 for a UTC date. std::tm counts years from 1900 and months from 0, and timegm,
// unlike mktime, ignores the local time zone.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

class StorePeriods : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/sweetfall-store-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        const char* pg = std::getenv("SWEETFALL_TEST_PG");
        if (pg) {
            pqxx::connection c(pg);
            pqxx::work w(c);
            // Empties the named database before each test, so it must not hold anything worth
            // keeping. SQLite needs no such step because its directory is new.
            w.exec("DROP SCHEMA IF EXISTS public CASCADE");
            w.exec("CREATE SCHEMA public");
            w.commit();
        }
        m_db = server::Database::Open(pg ? pg : "", m_dir);
        server::Migrate(*m_db);
        // The clock reads m_now at each call, so a test moves time just by assigning to it.
        m_store = std::make_unique<server::Store>(*m_db, [this] { return m_now; });
    }
    void TearDown() override {
        // The store works on *m_db, so it goes first; the files are removed once the database is
        // closed.
        m_store.reset();
        m_db.reset();
        std::filesystem::remove_all(m_dir);
    }
    std::vector<int32_t> TopLevel(server::Span span) {
        std::vector<int32_t> ids;
        for (const auto& p : m_store->Top(span, server::Metric::Level, 0, 10)) ids.push_back(p.id);
        return ids;
    }

    int64_t m_now = 0;
    std::filesystem::path m_dir;
    std::unique_ptr<server::Database> m_db;
    std::unique_ptr<server::Store> m_store;
};

using server::Span;
using Ids = std::vector<int32_t>;

TEST_F(StorePeriods, DaysEndAtMidnightUtcAndWeeksOnMonday) {
    m_now = Utc(2026, 12, 27, 12, 0, 0);  // a Sunday
    const int32_t sunday = m_store->CreatePlayer("rd").player.id;
    const int32_t monday = m_store->CreatePlayer("rd").player.id;
    m_store->PushResult(sunday, 1, 100, 3, 10, 9);

    // The last second of Sunday still belongs to both the day and the week of the push.
    m_now = Utc(2026, 12, 27, 23, 59, 59);
    EXPECT_EQ(TopLevel(Span::Day), Ids{sunday});
    EXPECT_EQ(TopLevel(Span::Week), Ids{sunday});

    m_now = Utc(2026, 12, 28, 0, 0, 1);  // Monday: a new day and a new week
    EXPECT_EQ(TopLevel(Span::Day), Ids{});
    EXPECT_EQ(TopLevel(Span::Week), Ids{});
    EXPECT_EQ(m_store->Rank(Span::Week, server::Metric::Level, sunday), 0);
    m_store->PushResult(monday, 1, 100, 3, 10, 2);
    EXPECT_EQ(TopLevel(Span::Week), Ids{monday});
    // The all-time ranking has no boundary: level 9 from the week before stays ahead of level 2.
    EXPECT_EQ(TopLevel(Span::AllTime), (Ids{sunday, monday}));
    EXPECT_EQ(m_store->Rank(Span::AllTime, server::Metric::Level, monday), 2);

    m_now = Utc(2026, 12, 30, 8, 0, 0);  // Wednesday of the same week
    EXPECT_EQ(TopLevel(Span::Day), Ids{});
    EXPECT_EQ(TopLevel(Span::Week), Ids{monday});

    // The week began on Monday 28 December, so it must not be split at 1 January.
    m_now = Utc(2027, 1, 3, 23, 0, 0);  // its Sunday, across the new year
    EXPECT_EQ(TopLevel(Span::Week), Ids{monday});
    m_store->PruneRankings();  // keeps the running periods
    EXPECT_EQ(TopLevel(Span::Week), Ids{monday});
    EXPECT_EQ(TopLevel(Span::AllTime), (Ids{sunday, monday}));
}

TEST_F(StorePeriods, ADayKeepsEachPlayersBestFiguresOfThatDay) {
    m_now = Utc(2026, 6, 1, 10, 0, 0);
    const int32_t id = m_store->CreatePlayer("rd").player.id;
    m_store->PushResult(id, 5, 100, 12, 500, 6);
    m_store->PushResult(id, 6, 100, 14, 80, 7);  // coins spent since
    // The entry mixes both pushes, since each figure keeps its own maximum: level 7 and 14 stars
    // from the second, 500 coins from the first.
    const auto top = m_store->Top(Span::Day, server::Metric::Coin, 0, 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].level, 7);
    EXPECT_EQ(top[0].star, 14);
    EXPECT_EQ(top[0].coin, 500);
}

}  // namespace
