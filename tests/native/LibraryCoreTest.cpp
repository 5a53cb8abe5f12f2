// The library's rules on a store in memory: what is read, what the two check
// lists change, what the active list holds, and what is written back.
#include "library/Library.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class MemoryStore : public ICategoryStore {
public:
    std::vector<std::string> order;
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable, unwritable;
    std::vector<std::string> written;

    std::vector<std::string> Names() override { return order; }
    std::string Read(const std::string& name) override {
        if (unreadable.count(name))
            throw Exception("Cannot read " + name);
        return files.at(name);
    }
    void Write(const std::string& name, const std::string& bytes) override {
        if (unwritable.count(name))
            throw Exception("Cannot write " + name);
        written.push_back(name);
        files[name] = bytes;
    }
};

MemoryStore Store(std::initializer_list<std::pair<const char*, const char*>> files) {
    MemoryStore s;
    for (const auto& [name, bytes] : files) {
        s.order.push_back(name);
        s.files[name] = bytes;
    }
    return s;
}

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

} // namespace
