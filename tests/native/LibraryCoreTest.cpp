// The library's rules on a store in memory: what is read, what the two check
// lists change, what the active list holds, and what is written back.
#include "library/Library.h"

#include "MemoryCategoryStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

std::string Joined(const TAffirmationList& list) {
    std::string out;
    for (const std::string& t : list)
        out += (out.empty() ? "" : "|") + t;
    return out;
}

TEST(LibraryCoreTest, ChecksInEitherListDecideTheActiveListAndOnlyChangedFilesAreWritten) {
    MemoryStore store = Store({{"a", "A1\r\nA2\r\n"}, {"b", "-\r\nB1\r\n"}, {"c", "Same\nSame\n"}});
    TLibrary library;
    library.Load(store);
    ASSERT_EQ(library.Categories().Count(), 3);
    EXPECT_EQ(library.Categories().Text(1), "b");
    EXPECT_FALSE(library.Categories().Checked(1));
    const TAffirmationList* active = &library.ActiveList();
    EXPECT_EQ(Joined(*active), "A1|A2|Same|Same");

    library.Save(store);
    EXPECT_TRUE(store.written.empty()) << "nothing changed, nothing written";

    library.Categories().SetChecked(1, true);
    library.ShowEntriesOf(0);
    library.Entries().SetChecked(0, false);
    // Two entries with the same text stay two: the second alone is cleared.
    library.ShowEntriesOf(2);
    ASSERT_EQ(library.Entries().Count(), 2);
    library.Entries().SetChecked(1, false);
    EXPECT_TRUE(library.Entries().Checked(0));
    EXPECT_EQ(&library.ActiveList(), active) << "the same list object at every call";
    EXPECT_EQ(Joined(*active), "A2|B1|Same");

    library.Save(store);
    EXPECT_EQ(store.written, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(store.files["a"], "-A1\r\nA2\r\n");
    EXPECT_EQ(store.files["b"], "B1\r\n");
    EXPECT_EQ(store.files["c"], "Same\r\n-Same\r\n");
    store.written.clear();
    library.Save(store);
    EXPECT_TRUE(store.written.empty()) << "what is on disk is not written again";

    // Toggled back to what the file now holds: nothing to write.
    library.Categories().SetChecked(1, false);
    library.Categories().SetChecked(1, true);
    library.Save(store);
    EXPECT_TRUE(store.written.empty());
}

TEST(LibraryCoreTest, AFileThatFailsCostsNoOtherAndIsToldInOneMessage) {
    MemoryStore store = Store({{"a", "A\r\n"}, {"bad", "X\r\n"}, {"c", "C\r\n"}, {"d", "D\r\n"}});
    store.unreadable = {"bad"};
    TLibrary library;
    EXPECT_THROW(
        {
            try {
                library.Load(store);
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Cannot read bad");
                throw;
            }
        },
        Exception);
    ASSERT_EQ(library.Categories().Count(), 3) << "the unreadable one is left out";
    EXPECT_EQ(Joined(library.ActiveList()), "A|C|D");

    // A file that cannot be written keeps the change and is tried again.
    store.unwritable = {"a", "d"};
    for (int i = 0; i < 3; ++i)
        library.Categories().SetChecked(i, false);
    try {
        library.Save(store);
        ADD_FAILURE() << "the failures are raised";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot write a\nCannot write d");
    }
    EXPECT_EQ(store.written, (std::vector<std::string>{"c"}));
    EXPECT_EQ(store.files["bad"], "X\r\n") << "never written";
    store.unwritable.clear();
    store.written.clear();
    library.Save(store);
    EXPECT_EQ(store.written, (std::vector<std::string>{"a", "d"}));
}

TEST(LibraryCoreTest, ACategoryReadInPartIsNeverWrittenAndReloadStartsAfresh) {
    MemoryStore store;
    store.order = {"cut", "cut"}; // a name given twice is one category
    store.files["cut"] = std::string("A\r\n\0B\r\n", 7);
    TLibrary library;
    library.Load(store);
    ASSERT_EQ(library.Categories().Count(), 1);
    library.Categories().SetChecked(0, false);
    library.Save(store);
    EXPECT_TRUE(store.written.empty());

    library.ShowEntriesOf(0);
    EXPECT_EQ(library.Entries().Count(), 1);
    MemoryStore other = Store({{"z", "Z\r\n"}});
    library.Load(other);
    EXPECT_EQ(library.Entries().Count(), 0) << "the entries shown belonged to the old load";
    EXPECT_EQ(library.Categories().Text(0), "z");
    EXPECT_EQ(Joined(library.ActiveList()), "Z");
    // Places outside the lists do nothing.
    for (int index : {-1, 1, 99}) {
        library.ShowEntriesOf(index);
        EXPECT_EQ(library.Entries().Count(), 0);
        library.Entries().SetChecked(index, false);
        library.Categories().SetChecked(index, false);
        EXPECT_FALSE(library.Categories().Checked(index));
        EXPECT_EQ(library.Categories().Text(index), "");
    }
    EXPECT_EQ(Joined(library.ActiveList()), "Z");
}

// Another program may change a category between the load and the save: this
// run's changes go into the file as it is then, and what they cannot reach is
// told. A toggle is an index into the list as loaded; -1 is the category's own
// check.
TEST(LibraryCoreTest, ASaveMergesThisRunsChangesIntoTheFileAsItIsNow) {
    struct Case {
        const char* what;
        std::string loaded;
        std::optional<std::string> atSave; // nullopt: the file is gone
        std::vector<int> toggles;
        std::optional<std::string> written; // nullopt: nothing written
        const char* told;                   // "" when nothing
    };
    const Case cases[] = {
        {"an unchanged file", "A\r\nB\n", "A\r\nB\n", {0}, "-A\r\nB\r\n", ""},
        {"an added line",
         "Jsem zdravy\r\n",
         "Jsem zdravy\r\nMam silu\r\n",
         {0},
         "-Jsem zdravy\r\nMam silu\r\n",
         ""},
        {"a removed line", "A\r\nB\r\nC\r\n", "A\r\nC\r\n", {1, 2}, "A\r\n-C\r\n", "„B“"},
        {"a changed text, nothing else to store",
         "A\r\nB\r\n",
         "A\r\nBB\r\n",
         {1},
         std::nullopt,
         "„B“"},
        {"duplicates found by their place among the same texts",
         "S\r\nX\r\nS\r\n",
         "S\r\nS\r\nY\r\nS\r\n",
         {2},
         "S\r\n-S\r\nY\r\nS\r\n",
         ""},
        {"a deleted file is not made again",
         "A\r\n",
         std::nullopt,
         {0},
         std::nullopt,
         "už ve složce není"},
        {"the category's check into an edited file",
         "A\r\n",
         "A\r\nB\n",
         {-1},
         "-\r\nA\r\nB\r\n",
         ""},
        {"another program's checks stay", "A\r\nB\r\n", "-A\r\nB\r\n", {1}, "-A\r\n-B\r\n", ""},
        {"toggled back: the file is left as it is",
         "A\r\n",
         "A\r\nB\r\n",
         {0, 0},
         std::nullopt,
         ""},
        {"the file's new encoding is kept",
         "A\r\n",
         std::string("\xFF\xFE"
                     "A\0\r\0\n\0~\1\r\0\n\0",
                     14),
         {0},
         std::string("\xFF\xFE"
                     "-\0A\0\r\0\n\0~\1\r\0\n\0",
                     16),
         ""},
        {"a mark's bytes first keep a blank line before them",
         "\r\n\xFF\xFE x\r\nB\r\n",
         "\r\n\xFF\xFE x\r\nB\r\n",
         {1},
         "\r\n\xFF\xFE x\r\n-B\r\n",
         ""},
        {"the same when the category's check goes",
         "-\r\n\xEF\xBB\xBFx\r\n",
         "-\r\n\xEF\xBB\xBFx\r\n",
         {-1},
         "\r\n\xEF\xBB\xBFx\r\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store = Store({{"k", ""}});
        store.files["k"] = c.loaded;
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        for (int t : c.toggles) {
            ICheckList& list = t < 0 ? library.Categories() : library.Entries();
            const int index = t < 0 ? 0 : t;
            list.SetChecked(index, !list.Checked(index));
        }
        if (c.atSave)
            store.files["k"] = *c.atSave;
        else
            store.files.erase("k");
        std::string told;
        try {
            library.Save(store);
        } catch (const Exception& e) {
            told = e.what();
        }
        if (c.written) {
            EXPECT_EQ(store.written, std::vector<std::string>{"k"});
            EXPECT_EQ(store.files["k"], *c.written);
        } else {
            EXPECT_TRUE(store.written.empty());
            EXPECT_EQ(store.files.count("k"), c.atSave ? 1u : 0u);
        }
        if (*c.told)
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        else
            EXPECT_EQ(told, "");
        // Once stored or told, a change is done with.
        EXPECT_FALSE(library.HasUnsavedChanges());
        store.written.clear();
        EXPECT_NO_THROW(library.Save(store));
        EXPECT_TRUE(store.written.empty());
    }
}

TEST(LibraryCoreTest, AChangeThatCouldNotBeStoredIsKeptAcrossReloadsAndToldOnceAtExit) {
    MemoryStore store = Store({{"a", "A\r\nB\r\n"}});
    TLibrary library;
    library.Load(store);
    library.ShowEntriesOf(0);
    library.Entries().SetChecked(1, false);
    store.unwritable = {"a"};
    EXPECT_THROW(library.Save(store), Exception);
    EXPECT_TRUE(library.HasUnsavedChanges());
    EXPECT_NO_THROW(library.Save(store, true)) << "told already, not told again at exit";

    // Another program adds a line; the list is read again when it opens and
    // still shows this run's change, which the next save stores.
    store.files["a"] = "N\r\nA\r\nB\r\n";
    library.Load(store);
    library.ShowEntriesOf(0);
    ASSERT_EQ(library.Entries().Count(), 3);
    EXPECT_EQ(library.Entries().Text(0), "N");
    EXPECT_FALSE(library.Entries().Checked(2));
    EXPECT_EQ(Joined(library.ActiveList()), "N|A");
    store.unwritable.clear();
    library.Save(store);
    EXPECT_EQ(store.files["a"], "N\r\nA\r\n-B\r\n");
    EXPECT_FALSE(library.HasUnsavedChanges());

    // A new failure at exit is told.
    library.Categories().SetChecked(0, false);
    store.unreadable = {"a"};
    EXPECT_THROW(library.Save(store, true), Exception);
}

TEST(LibraryCoreTest, ChecksThatCouldNotBeKeptCannotBeChangedAndTheReasonIsToldOnce) {
    MemoryStore store = Store({{"cut", ""}, {"dash", "--x\r\n-- -\r\nok\r\n"}});
    store.files["cut"] = std::string("A\r\n\0B\r\n", 7);
    TLibrary library;
    library.Load(store);
    ASSERT_EQ(library.Categories().Count(), 2);
    EXPECT_FALSE(library.Categories().CanChange(0));
    EXPECT_TRUE(library.Categories().CanChange(1));
    library.Categories().SetChecked(0, false);
    EXPECT_TRUE(library.Categories().Checked(0));
    library.ShowEntriesOf(0);
    EXPECT_FALSE(library.Entries().CanChange(0));
    library.Entries().SetChecked(0, false);
    EXPECT_TRUE(library.Entries().Checked(0));
    EXPECT_FALSE(library.HasUnsavedChanges());
    const std::string notice = library.NewLockedNotice();
    EXPECT_NE(notice.find("„cut“"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("dash"), std::string::npos);
    library.Load(store);
    EXPECT_EQ(library.NewLockedNotice(), "") << "said once";

    // An entry whose ticked line would read as another entry, or as the
    // category's marker, keeps its cross.
    library.ShowEntriesOf(1);
    ASSERT_EQ(library.Entries().Count(), 3);
    EXPECT_EQ(library.Entries().Text(0), "-x");
    EXPECT_EQ(library.Entries().Text(1), "- -");
    EXPECT_FALSE(library.Entries().CanChange(0));
    EXPECT_FALSE(library.Entries().CanChange(1));
    EXPECT_TRUE(library.Entries().CanChange(2));
}

} // namespace

// While a save waits for a held file the windows handle messages: the user
// may open the list (a load) or close it (a save). That one is left out, and
// the save under way finishes on the lists it began with.
TEST(LibraryCoreTest, ALoadOrSaveAskedForDuringASaveWaitsForTheNext) {
    for (const bool nestedSave : {false, true}) {
        MemoryStore store = Store({{"a", "A1\r\n"}, {"b", "B1\r\n"}});
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        library.Entries().SetChecked(0, false);
        library.ShowEntriesOf(1);
        library.Entries().SetChecked(0, false);
        store.duringRead = [&] {
            if (nestedSave)
                library.Save(store);
            else
                library.Load(store);
        };
        library.Save(store);
        EXPECT_EQ(store.files["a"], "-A1\r\n") << nestedSave;
        EXPECT_EQ(store.files["b"], "-B1\r\n") << nestedSave;
        EXPECT_FALSE(library.HasUnsavedChanges()) << nestedSave;
    }
}

// The same wait may bring the user's tick (the list opened again) or the end
// of the run (a sign-out is a message too). A tick made while a write waits
// stays this run's change, shown, and the next save writes it; the end writes
// everything at once, since the save that waits below it never resumes.
TEST(LibraryCoreTest, ATickOrAnEndDuringAHeldWriteIsKeptAndWritten) {
    enum class During { EntryTick, CategoryTick, End };
    for (const During during : {During::EntryTick, During::CategoryTick, During::End}) {
        const int c = static_cast<int>(during);
        MemoryStore store = Store({{"a", "A1\r\nA2\r\n"}});
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        library.Entries().SetChecked(0, false);
        bool endStored = false;
        store.duringWrite = [&] {
            if (during == During::EntryTick) {
                library.Entries().SetChecked(1, false);
            } else if (during == During::CategoryTick) {
                library.Categories().SetChecked(0, false);
            } else {
                library.Entries().SetChecked(1, false);
                library.Save(store, true);
                endStored = store.files["a"] == "-A1\r\n-A2\r\n" && !library.HasUnsavedChanges();
            }
        };
        library.Save(store);
        if (during == During::End) {
            EXPECT_TRUE(endStored) << "the end stored every tick before the process would end";
            continue;
        }
        EXPECT_EQ(store.files["a"], "-A1\r\nA2\r\n") << c << ": the bytes the write began with";
        EXPECT_TRUE(library.HasUnsavedChanges()) << c;
        if (during == During::EntryTick)
            EXPECT_FALSE(library.Entries().Checked(1)) << c;
        else
            EXPECT_FALSE(library.Categories().Checked(0)) << c << ": the new check stays on screen";
        library.Save(store);
        EXPECT_EQ(store.files["a"],
                  during == During::EntryTick ? "-A1\r\n-A2\r\n" : "-\r\n-A1\r\nA2\r\n")
            << c;
        EXPECT_FALSE(library.HasUnsavedChanges()) << c;
        store.written.clear();
        library.Save(store);
        EXPECT_TRUE(store.written.empty()) << c << ": what was written is noted as on disk";
    }
}

namespace {
// A list measures its longest lines by a bound found without making the
// texts: never fewer UTF-16 units than the text shown, in any encoding.
TEST(LibraryCoreTest, TheBoundOfATextsLengthHoldsInEveryEncoding) {
    const std::u16string wide = u"Krátká\xD83D\xDE00 \xD800z\x0159";
    std::string utf16le = "\xFF\xFE";
    for (const char16_t c : wide + u"\r\n" + u"\x0159\x0159\x0159")
        utf16le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    const std::pair<const char*, std::string> cases[] = {
        {"code page 1250", "\xE8\x9A\xED\r\nplain\r\n"},
        {"UTF-8", "\xEF\xBB\xBF\xC5\x99\xC3\xAD\xF0\x9F\x98\x80\r\nab\r\n"},
        {"UTF-16", utf16le},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        MemoryStore store;
        store.order = {"a"};
        store.files["a"] = bytes;
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        ICheckList& entries = library.Entries();
        ASSERT_EQ(entries.Count(), 2);
        for (int i = 0; i < entries.Count(); ++i) {
            const std::size_t units = Wtf8ToUtf16(entries.Text(i)).size();
            EXPECT_GE(entries.TextUnitsAtMost(i), units) << i;
            EXPECT_LE(entries.TextUnitsAtMost(i), 4 * units) << i;
        }
    }
}
} // namespace
