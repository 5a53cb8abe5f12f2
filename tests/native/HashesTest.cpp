#include "library/Hashes.h"

#include <gtest/gtest.h>

namespace {

TEST(HashesTest, HashKeyWorkedValues) {
    struct Case {
        std::string key;
        std::uint32_t hash;
        std::uint32_t bucket;
    } cases[] = {
        {"a", 0x23456761u, 97},
        {"A", 0x23456761u, 97},
        {"abc", 0x456767C3u, 67},
        {"Abc", 0x456767C3u, 67},
        {"ABC", 0x45676763u, 99},
        {"Kategorie", 0xD0007BF5u, 117},
        {std::string(20, 'x'), 0xFFFFFFF8u, 0x78},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(THash::HashKey(c.key), c.hash) << c.key;
        EXPECT_EQ(THash::HashKey(c.key) & 127u, c.bucket) << c.key;
    }
}

// Counts how often objects die, to see ownership at work.
struct TCounted : TObject {
    explicit TCounted(int& deaths) : deaths_(deaths) {}
    ~TCounted() override { ++deaths_; }
    int& deaths_;
};

class TProbeHash : public TObjectHash {
public:
    using TObjectHash::ClearItems;
    using TObjectHash::DeleteItem;
    using TObjectHash::MoveItem;
    using TObjectHash::SetItemCount;
    using TObjectHash::TObjectHash;
};

TEST(HashesTest, KeysDifferingInCaseAreTwoKeysInOneBucket) {
    int deaths = 0;
    TObjectHash table(true);
    auto* lower = new TCounted(deaths);
    auto* upper = new TCounted(deaths);
    table.SetItem("a", lower);
    table.SetItem("A", upper);
    EXPECT_EQ(table.GetItem("a"), lower);
    EXPECT_EQ(table.GetItem("A"), upper);
    EXPECT_EQ(deaths, 0);
}

TEST(HashesTest, ErrorsAndTheirMessages) {
    TObjectHash table(true);
    try {
        table.GetItem("");
        FAIL();
    } catch (const EHashInvalidKeyError& e) {
        EXPECT_STREQ(e.what(), "Key cannot be an empty string");
    }
    EXPECT_THROW(table.SetItem("", nullptr), EHashInvalidKeyError);
    int deaths = 0;
    EXPECT_THROW(table.SetItem("", std::make_unique<TCounted>(deaths)), EHashInvalidKeyError);
    EXPECT_EQ(deaths, 1) << "a rejected object is not leaked";
    try {
        table.GetItem("x");
        FAIL();
    } catch (const EHashFindError& e) {
        EXPECT_STREQ(e.what(), "Key \"x\" not found");
    }
    EXPECT_EQ(table.HighItemIndex(), -1);
}

TEST(HashesTest, IndicesReplacementAndDestruction) {
    int deaths = 0;
    {
        TObjectHash table(true);
        EXPECT_EQ(table.HighItemIndex(), -1);
        table.SetItem("first", std::make_unique<TCounted>(deaths));
        table.SetItem("second", std::make_unique<TCounted>(deaths));
        table.SetItem("third", nullptr);
        EXPECT_EQ(table.HighItemIndex(), 2);
        auto* replacement = new TCounted(deaths);
        table.SetItem("first", replacement);
        EXPECT_EQ(deaths, 1) << "the replaced object dies at once";
        EXPECT_EQ(table.GetItem("first"), replacement);
        EXPECT_EQ(table.HighItemIndex(), 2);
        table.SetItem("first", replacement); // the very same object stays alive
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(table.GetItem("third"), nullptr);
    }
    EXPECT_EQ(deaths, 3) << "each object once; the null slot skipped";

    deaths = 0;
    TCounted kept1(deaths), kept2(deaths);
    {
        TObjectHash borrowing(false);
        borrowing.SetItem("a", &kept1);
        borrowing.SetItem("a", &kept2);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(HashesTest, ItemStoreContract) {
    int deaths = 0;
    TProbeHash table(true);
    table.SetItem("a", std::make_unique<TCounted>(deaths));
    table.SetItem("b", std::make_unique<TCounted>(deaths));
    table.SetItemCount(4);
    EXPECT_EQ(table.HighItemIndex(), 3);
    table.MoveItem(1, 3);
    table.SetItemCount(3); // drops slot 3 without destroying its object
    EXPECT_EQ(deaths, 0);
    table.DeleteItem(0);
    EXPECT_EQ(deaths, 1);
    table.ClearItems();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(table.HighItemIndex(), -1);
}

} // namespace
