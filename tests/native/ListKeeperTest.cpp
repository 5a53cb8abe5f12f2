// When the library is read and written in a run and what the user is told of
// it, on a store in memory.
#include "library/ListKeeper.h"

#include "base/Words.h"

#include "MemoryCategoryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingListView : IListKeeperView {
    int reads = 0;
    std::vector<std::string> told;
    void LibraryRead() override { ++reads; }
    void Tell(const std::string& message) override { told.push_back(message); }
};

struct ListKeeperTest : ::testing::Test {
    MemoryStore store = Store({{"a", "A1\r\n"}, {"b", "B1\r\n"}});
    TLibrary library;
    RecordingListView view;
    TListKeeper keeper{library, store, view};
};

// A start at sign-in has nobody to answer a box: what failed waits for the
// user's first look, and a show asked for meanwhile tells nothing new of it.
TEST_F(ListKeeperTest, WhatTheStartMetIsKeptUntilTakenAndTheShowDoesNotTellItAgain) {
    store.unreadable = {"b"};
    keeper.ReadAtStart();
    EXPECT_EQ(view.reads, 1) << "what was read is shown, whatever failed";
    EXPECT_TRUE(view.told.empty());
    ASSERT_TRUE(keeper.HasKeptErrors());
    EXPECT_EQ(keeper.ActiveList().size(), 1u);
    EXPECT_TRUE(view.told.empty()) << "kept for the first look, not told by the show";
    EXPECT_EQ(keeper.TakeKeptErrors(), "Cannot read b");
    EXPECT_FALSE(keeper.HasKeptErrors());
    EXPECT_EQ(keeper.TakeKeptErrors(), "") << "taken once";
    keeper.ActiveList();
    EXPECT_TRUE(view.told.empty()) << "what the user was told last is not told again";
    store.unreadable = {"a"};
    keeper.ActiveList();
    EXPECT_EQ(view.told, std::vector<std::string>{"Cannot read a"}) << "a new failure is told";
    keeper.ActiveList();
    EXPECT_EQ(view.told.size(), 1u) << "and only once";
    store.unreadable.clear();
    EXPECT_EQ(keeper.ActiveList().size(), 2u);
    EXPECT_EQ(view.reads, 6);
}

// Opening the list reads the store again: what the start kept is superseded
// by what this reading meets, which the list tells, with the categories
// readable only in part named once.
TEST_F(ListKeeperTest, OpeningReadsAgainAndReturnsWhatToTellAboveTheList) {
    store.unreadable = {"b"};
    keeper.ReadAtStart();
    store.unreadable.clear();
    store.files["c"] = std::string("C1\0C2\r\n", 7);
    store.order.push_back("c");
    const std::string told = keeper.Opening();
    EXPECT_FALSE(keeper.HasKeptErrors()) << "superseded by this reading";
    EXPECT_NE(told.find("„c“"), std::string::npos) << told;
    EXPECT_EQ(told.find("Cannot read"), std::string::npos) << told;
    EXPECT_EQ(keeper.Opening(), "") << "a category readable in part is named once";
    store.unreadable = {"a"};
    EXPECT_EQ(keeper.Opening(), "Cannot read a");
    keeper.ActiveList();
    EXPECT_TRUE(view.told.empty()) << "told above the list already";
}

// Closing the list writes what the user ticked; the end of the run writes
// again and leaves out what an earlier save told.
TEST_F(ListKeeperTest, ClosingWritesTheTicksAndTheEndTellsOnlyWhatIsNew) {
    keeper.ReadAtStart();
    library.Categories().SetChecked(0, false);
    keeper.Closed();
    EXPECT_EQ(store.written, std::vector<std::string>{"a"});
    library.Categories().SetChecked(1, false);
    store.unwritable = {"b"};
    EXPECT_THROW(keeper.Closed(), Exception);
    bool stored = true;
    EXPECT_NO_THROW(stored = keeper.Ending()) << "told at the close already, not again at the end";
    EXPECT_FALSE(stored) << "the end knows the ticks are not stored";
    EXPECT_EQ(store.written, std::vector<std::string>{"a"});
    store.unwritable.clear();
    EXPECT_TRUE(keeper.Ending());
    EXPECT_EQ(store.written, (std::vector<std::string>{"a", "b"}));
}

// A category that cannot be read is told once in a run, wherever the reading
// was (the start, an opening of the list, a show), and again only when the
// reason changes.
TEST_F(ListKeeperTest, AReadingFailureIsToldOnceARunAndAgainOnlyWhenItsCauseChanges) {
    store.unreadable = {"b"};
    keeper.ReadAtStart();
    EXPECT_EQ(keeper.TakeKeptErrors(), "Cannot read b");
    for (int opening = 0; opening < 3; ++opening)
        EXPECT_EQ(keeper.Opening(), "") << opening;
    keeper.ActiveList();
    EXPECT_TRUE(view.told.empty());
    store.unreadable = {"a", "b"};
    EXPECT_EQ(keeper.Opening(), "Cannot read a") << "only what is new";
    EXPECT_EQ(keeper.Opening(), "");
    store.unreadable.clear();
    keeper.Opening();
    store.unreadable = {"b"};
    EXPECT_EQ(keeper.Opening(), "") << "the same cause once more";
}

} // namespace

namespace {
// The window's edits reach the library with the keeper's store.
TEST_F(ListKeeperTest, AnEditGoesToTheStoreTheKeeperHolds) {
    keeper.ReadAtStart();
    library.ShowEntriesOf(0);
    EXPECT_EQ(keeper.AddEntry(0, "A2").Selected, 1);
    EXPECT_EQ(store.files["a"], "A1\r\n-A2\r\n");
    EXPECT_EQ(keeper.ChangeEntry(1, "A3").Selected, 1);
    EXPECT_EQ(keeper.RemoveEntry(0).Selected, 0);
    EXPECT_EQ(store.files["a"], "-A3\r\n");
    EXPECT_EQ(keeper.AddCategory("c").Selected, 2);
    EXPECT_EQ(store.files["c"], "-\r\n");
    EXPECT_EQ(keeper.RemoveCategory(2).Selected, 1);
    EXPECT_EQ(store.files.count("c"), 0u);
    EXPECT_EQ(keeper.CategoryNameRefusal("A"), Format(TWord::CategoryNameTaken, {"„a“"}));
    EXPECT_EQ(keeper.EntryRefusal("-x"), Word(TWord::EntryDash));
    EXPECT_EQ(view.reads, 1) << "the window shows the edits itself";
}

// An edit asked for runs once no file is waited for; meanwhile the user may
// show another category, and the list may be read anew with lines another
// program added. The edit still finds the entry it was asked about: by its
// category, its text and its place among the entries of that text.
TEST_F(ListKeeperTest, AnEditsTargetIsFoundAgainAfterTheListsMoved) {
    store.files["a"] = "X\r\nY\r\nX\r\n";
    keeper.ReadAtStart();
    library.ShowEntriesOf(0);
    const TListKeeper::TEditTarget second = keeper.TargetOf(0, 2);
    const TListKeeper::TEditTarget none = keeper.TargetOf(0, -1);
    library.ShowEntriesOf(1);
    EXPECT_EQ(keeper.CategoryIndex(second), 0);
    EXPECT_EQ(keeper.CategoryIndex(none), 0);
    store.files["0"] = "-\r\n";
    store.order.insert(store.order.begin(), "0");
    store.files["a"] = "Z\r\nX\r\nY\r\nX\r\n";
    keeper.Opening();
    ASSERT_EQ(keeper.CategoryIndex(second), 1) << "a category before it came";
    library.ShowEntriesOf(1);
    EXPECT_EQ(keeper.EntryIndex(second), 3) << "the second X, past a line added before it";
    EXPECT_EQ(keeper.EntryIndex(none), -1);
    store.files["a"] = "X\r\n";
    keeper.Opening();
    library.ShowEntriesOf(1);
    EXPECT_EQ(keeper.EntryIndex(second), -1) << "gone";
    store.files.erase("a");
    std::erase(store.order, "a");
    keeper.Opening();
    EXPECT_EQ(keeper.CategoryIndex(second), -1) << "its category gone";
}
} // namespace
