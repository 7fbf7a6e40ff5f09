#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/core/TypeCache.h"

using engine::TypeCache;

namespace {
struct A {};
struct B {};
struct C {};
struct D {};
struct E {};
struct Fact {
    int value = 0;
};
}  // namespace

// In a table of four, some of five types must share a home slot: each keeps its own entry
// (none throws another out), and a full table says so rather than handing out a taken one.
TEST(TypeCache, TypesSharingASlotKeepTheirOwnEntriesUntilTheTableIsFull) {
    TypeCache<Fact, 4> cache;
    const std::type_info* types[] = {&typeid(A), &typeid(B), &typeid(C), &typeid(D)};
    bool made = false;
    for (int i = 0; i < 4; ++i) {
        Fact* f = cache.Find(types[i], made);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(made);
        EXPECT_EQ(f->value, 0);
        f->value = i + 1;
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 4; ++i) {
            Fact* f = cache.Find(types[i], made);
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(made);
            EXPECT_EQ(f->value, i + 1) << "type " << i;
        }
    EXPECT_EQ(cache.Find(&typeid(E), made), nullptr);
    EXPECT_FALSE(made);
    EXPECT_EQ(cache.Find(types[2], made)->value, 3);
}
