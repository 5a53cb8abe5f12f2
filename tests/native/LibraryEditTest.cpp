// The user's edits of the library on a store in memory: entries added,
// changed and removed in a file's own bytes, what is refused and why, the
// merge with the file as it is when written, and categories made and removed.
#include "library/EditRules.h"
#include "library/Library.h"

#include "base/Words.h"

#include "MemoryCategoryStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TKind = TEntryEdit::TKind;

const std::string kMark = "\xEF\xBB\xBF";

// Text in UTF-16 behind its mark, little or big end first.
std::string Utf16(std::u16string_view text, bool little = true) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    }
    return out;
}

TLibrary::TEditOutcome Edited(TLibrary& library, MemoryStore& store, TKind kind, int index,
                              const std::string& text) {
    switch (kind) {
    case TKind::Add:
        return library.AddEntry(store, index, text);
    case TKind::Change:
        return library.ChangeEntry(store, index, text);
    case TKind::Remove:
        return library.RemoveEntry(store, index);
    case TKind::None:
        break;
    }
    return {};
}

TEST(LibraryEditTest, AnEditChangesItsLineAloneInTheFilesOwnBytes) {
    struct Case {
        const char* what;
        std::string before;
        TKind kind;
        int index;
        std::string text; // UTF-8, as typed
        std::string after;
        int selected;
    } cases[] = {
        {"1250, after the selection", "Jedna\r\nDva\r\n", TKind::Add, 0, "Jsem v klidu.",
         "Jedna\r\n-Jsem v klidu.\r\nDva\r\n", 1},
        {"1250, Czech letters in the code page", "P\xEDsmo\nDva\n", TKind::Add, -1, "Žluťoučký",
         "P\xEDsmo\nDva\n-\x8Elu\x9Dou\xE8k\xFD\n", 2},
        {"1250, changed keeps its tick", "A\r\n-B\r\nC\r\n", TKind::Change, 1, "  Večer  ",
         "A\r\n-Ve\xE8"
         "er\r\nC\r\n",
         1},
        {"1250, removed with its end", "A\r\n\r\n-\r\nB\r\nC", TKind::Remove, 1, "",
         "A\r\n\r\n-\r\nC", 1},
        {"1250, the last one removed", "A\nB", TKind::Remove, 1, "", "A\n", 0},
        {"UTF-8, after a last line without an end", "Příliš\nDva", TKind::Add, 1, "Tři",
         "Příliš\nDva\n-Tři", 2},
        {"UTF-8 with a mark", kMark + "-Stará\r\nB\r\n", TKind::Change, 0, "Klid",
         kMark + "-Klid\r\nB\r\n", 0},
        {"UTF-8 with a mark, at the end", kMark + "Á\r\n", TKind::Add, -1, "日本",
         kMark + "Á\r\n-日本\r\n", 1},
        {"UTF-16, little end", Utf16(u"A\r\nB\r\n"), TKind::Remove, 0, "", Utf16(u"B\r\n"), 0},
        {"UTF-16, big end", Utf16(u"A\nB\n", false), TKind::Change, 1, "😀 ř",
         Utf16(u"A\n😀 ř\n", false), 1},
        {"CR alone", "A\rB\r", TKind::Add, 0, "C", "A\r-C\rB\r", 1},
        {"an empty file", "", TKind::Add, -1, "X", "-X\r\n", 0},
        {"an unticked, empty category", "-\n", TKind::Add, -1, "X", "-\n-X\n", 0},
    };
    for (const Case& c : cases) {
        MemoryStore store = Store({{"k", ""}});
        store.files["k"] = c.before;
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        const TLibrary::TEditOutcome outcome = Edited(library, store, c.kind, c.index, c.text);
        EXPECT_EQ(outcome.Told, "") << c.what;
        EXPECT_EQ(store.files["k"], c.after) << c.what;
        EXPECT_EQ(outcome.Selected, c.selected) << c.what;
        // The list shows the file as written: read again, nothing differs.
        std::string shown;
        for (int i = 0; i < library.Entries().Count(); ++i)
            shown += library.Entries().Text(i) + (library.Entries().Checked(i) ? "+" : "-") + "|";
        TLibrary fresh;
        fresh.Load(store);
        fresh.ShowEntriesOf(0);
        std::string read;
        for (int i = 0; i < fresh.Entries().Count(); ++i)
            read += fresh.Entries().Text(i) + (fresh.Entries().Checked(i) ? "+" : "-") + "|";
        EXPECT_EQ(shown, read) << c.what;
        EXPECT_FALSE(library.HasUnsavedChanges()) << c.what;
    }
}

TEST(LibraryEditTest, ARefusedTextSaysWhyAndWritesNothing) {
    struct Case {
        std::string file;
        std::string text;
        std::string reason;
    } cases[] = {
        {"A\r\n", "", Word(TWord::EntryEmpty)},
        {"A\r\n", " \t ", Word(TWord::EntryEmpty)},
        {"A\r\n", "-x", Word(TWord::EntryDash)},
        {"A\r\n", "  -", Word(TWord::EntryDash)},
        {"A\r\n", "a\r\nb", Word(TWord::EntryLineBreak)},
        {"A\r\n", "a\nb", Word(TWord::EntryLineBreak)},
        {"A\r\n", "Ahoj 日本 ř 日 😀", Format(TWord::EntryNotInCp1250, {"„日“, „本“, „😀“"})},
        {"P\xEDsmo\r\n", "€ ő ß", ""},
        {"Příliš\r\n", "日本 😀", ""},
        {Utf16(u"A"), "日本 😀", ""},
        {"Příliš\r\n", "a\xED\xA0\x80", Format(TWord::EntryNotInUtf8, {"U+D800"})},
    };
    // What is read only in part takes no edit at all.
    MemoryStore partly = Store({{"k", ""}});
    partly.files["k"] = std::string("A\r\nB\0C", 7);
    TLibrary partial;
    EXPECT_FALSE(partial.CanEditEntries());
    partial.Load(partly);
    partial.ShowEntriesOf(0);
    EXPECT_FALSE(partial.CanEditEntries());
    EXPECT_EQ(partial.AddEntry(partly, 0, "X").Told, Format(TWord::CategoryReadInPart, {"„k“"}));
    EXPECT_TRUE(partly.written.empty());
    for (const Case& c : cases) {
        MemoryStore store = Store({{"k", ""}});
        store.files["k"] = c.file;
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        EXPECT_TRUE(library.CanEditEntries());
        EXPECT_EQ(library.EntryRefusal(c.text), c.reason) << c.text;
        if (c.reason.empty())
            continue;
        EXPECT_EQ(library.AddEntry(store, 0, c.text).Told, c.reason) << c.text;
        EXPECT_EQ(library.ChangeEntry(store, 0, c.text).Told, c.reason) << c.text;
        EXPECT_TRUE(store.written.empty()) << c.text;
    }
}

// Code page 1250 is told from the bytes only by their not being UTF-8: an
// edit that leaves bytes that are would have the file's texts read otherwise.
TEST(LibraryEditTest, AnEditThatWouldHaveACodePageFileReadAsUtf8IsRefused) {
    const std::string mixed = "P\xF8\xEDli\x9A\r\n\xDA\x9E"
                              "as.\r\n"; // "Příliš", "Úžas."
    struct Case {
        std::string before;
        TKind kind;
        int index;
        std::string text;
    } cases[] = {
        {"A\r\n", TKind::Add, -1, "Úžas."},
        {mixed, TKind::Change, 0, "Prilis"},
        {mixed, TKind::Remove, 0, ""},
    };
    for (const Case& c : cases) {
        MemoryStore store = Store({{"k", ""}});
        store.files["k"] = c.before;
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        const TLibrary::TEditOutcome outcome = Edited(library, store, c.kind, c.index, c.text);
        EXPECT_EQ(outcome.Told, Format(TWord::EntryReadAsUtf8, {"„k“"})) << c.before;
        EXPECT_EQ(store.files["k"], c.before);
        EXPECT_TRUE(store.written.empty());
    }
}

TEST(LibraryEditTest, TheFileAsItIsWhenWrittenKeepsWhatOthersAdded) {
    MemoryStore store = Store({{"k", "A\nB\n"}});
    TLibrary library;
    library.Load(store);
    library.ShowEntriesOf(0);
    library.Entries().SetChecked(1, false);
    // Another program adds a line at the top meanwhile.
    store.files["k"] = "Nový\nA\nB\n";
    const TLibrary::TEditOutcome outcome = library.ChangeEntry(store, 0, "A2");
    EXPECT_EQ(outcome.Told, "");
    // The tick waiting for the save goes with the edit: the file is written anyway.
    EXPECT_EQ(store.files["k"], "Nový\nA2\n-B\n");
    EXPECT_EQ(outcome.Selected, 1) << "where the changed entry stands now";
    EXPECT_FALSE(library.HasUnsavedChanges());
    store.written.clear();
    library.Save(store);
    EXPECT_TRUE(store.written.empty());
}

// A tick made while the edit's write waits for a held file names the entry
// as the list showed it then, before the edit moved the entries about.
TEST(LibraryEditTest, ATickMadeWhileTheEditWaitsStaysWithItsEntry) {
    struct Case {
        const char* what;
        TKind kind;
        int index;
        std::string text;
        int ticked; // the item unticked during the write, as shown before the edit
        std::string saved;
    } cases[] = {
        {"an equal text added before it", TKind::Add, 0, "A", 2, "A\r\n-A\r\nB\r\n-A\r\n"},
        {"an equal text removed before it", TKind::Remove, 0, "", 2, "B\r\n-A\r\n"},
        {"an equal text changed before it", TKind::Change, 0, "C", 2, "C\r\nB\r\n-A\r\n"},
        {"the entry changed", TKind::Change, 2, "C", 2, "A\r\nB\r\n-C\r\n"},
    };
    for (const Case& c : cases) {
        MemoryStore store = Store({{"k", "A\r\nB\r\nA\r\n"}});
        TLibrary library;
        library.Load(store);
        library.ShowEntriesOf(0);
        store.duringWrite = [&] { library.Entries().SetChecked(c.ticked, false); };
        const TLibrary::TEditOutcome outcome = Edited(library, store, c.kind, c.index, c.text);
        EXPECT_EQ(outcome.Told, "") << c.what;
        library.Save(store);
        EXPECT_EQ(store.files["k"], c.saved) << c.what;
    }
}

TEST(LibraryEditTest, AnEntryGoneMeanwhileIsToldOnceAndNothingIsWritten) {
    MemoryStore store = Store({{"k", "A\r\nB\r\nA\r\n"}});
    TLibrary library;
    library.Load(store);
    library.ShowEntriesOf(0);
    library.Entries().SetChecked(0, false);
    store.files["k"] = "B\r\nA\r\n"; // one "A" removed in Notepad: the second is gone
    const std::string before = store.files["k"];
    const std::string told = library.ChangeEntry(store, 2, "C").Told;
    EXPECT_EQ(told, Format(TWord::EntryGoneMeanwhile, {"„k“", "„A“"}));
    EXPECT_EQ(store.files["k"], before);
    EXPECT_EQ(library.RemoveEntry(store, 2).Told, told) << "each edit is told its own";
    // An entry added after one gone goes at the end; the tick of the first
    // "A", still there, goes with it.
    const TLibrary::TEditOutcome added = library.AddEntry(store, 2, "D");
    EXPECT_EQ(added.Told, "");
    EXPECT_EQ(store.files["k"], "B\r\n-A\r\n-D\r\n");
    EXPECT_EQ(added.Selected, 2);
    // A tick whose entry went is told with the edit that meets it, once.
    library.Entries().SetChecked(0, false);
    store.files["k"] = "A\r\nD\r\n";
    const TLibrary::TEditOutcome lost = library.RemoveEntry(store, 2);
    EXPECT_EQ(lost.Told, Format(TWord::CategoryChangedMeanwhile, {"„k“", "„B“"}));
    EXPECT_EQ(store.files["k"], "A\r\n");
    store.written.clear();
    library.Save(store);
    EXPECT_TRUE(store.written.empty());
}

TEST(LibraryEditTest, ARemovedCategoryIsNeverWrittenAgain) {
    MemoryStore store = Store({{"a", "A\r\n"}, {"b", "B\r\n"}, {"c", "C\r\n"}});
    TLibrary library;
    library.Load(store);
    library.Categories().SetChecked(1, false);
    const TLibrary::TEditOutcome outcome = library.RemoveCategory(store, 1);
    EXPECT_EQ(outcome.Told, "");
    EXPECT_EQ(outcome.Selected, 1);
    ASSERT_EQ(store.recycled.size(), 1u);
    EXPECT_EQ(store.recycled[0].first, "b");
    EXPECT_EQ(library.Categories().Count(), 2);
    EXPECT_EQ(library.Categories().Text(1), "c");
    library.Save(store);
    EXPECT_TRUE(store.written.empty());
    EXPECT_EQ(store.files.count("b"), 0u);
    // An edit of a category gone meanwhile makes no file.
    library.ShowEntriesOf(0);
    store.files.erase("a");
    EXPECT_EQ(library.AddEntry(store, 0, "X").Told, Format(TWord::EntryGone, {"„a“"}));
    EXPECT_EQ(store.files.count("a"), 0u);
    // One that cannot be removed stays.
    store.unwritable = {"c"};
    EXPECT_EQ(library.RemoveCategory(store, 1).Told, "Cannot remove c");
    EXPECT_EQ(store.files.count("c"), 1u);
}

TEST(LibraryEditTest, CategoryNamesTheFolderRefusesAreRefusedWithTheReason) {
    const std::vector<std::string> names{"Ráno", "Zdraví"};
    struct Case {
        std::string name;
        std::string reason;
    } cases[] = {
        {"Večer", ""},
        {"a.b", ""},
        {"CONSOLE", ""},
        {"  ", Word(TWord::CategoryNameEmpty)},
        {"", Word(TWord::CategoryNameEmpty)},
        {"a/b\\c", Format(TWord::CategoryNameChars, {"„/“, „\\“"})},
        {"?*:\"<>|", Format(TWord::CategoryNameChars, {"„?“, „*“, „:“, „\"“, „<“, „>“, „|“"})},
        {"a\tb", Format(TWord::CategoryNameChars, {"U+0009"})},
        {"Konec.", Word(TWord::CategoryNameEnd)},
        {"Konec ", Word(TWord::CategoryNameEnd)},
        {"con", Format(TWord::CategoryNameReserved, {"„con“"})},
        {"Nul.txt", Format(TWord::CategoryNameReserved, {"„Nul.txt“"})},
        {"LPT9", Format(TWord::CategoryNameReserved, {"„LPT9“"})},
        {"COM¹", Format(TWord::CategoryNameReserved, {"„COM¹“"})},
        {"COM0", ""},
        {std::string(20, 'x'), ""},
        {std::string(21, 'x'), Format(TWord::CategoryNameLong, {"20"})},
        {std::string(10, 'x') + "ř", ""},
        {"ZDRAVÍ", Format(TWord::CategoryNameTaken, {"„Zdraví“"})},
        {"RÁNO", Format(TWord::CategoryNameTaken, {"„Ráno“"})},
        {"ráno", Format(TWord::CategoryNameTaken, {"„Ráno“"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryNameRefusal(c.name, names, 20), c.reason) << c.name;
    EXPECT_TRUE(SameNameIgnoringCase("ŽLUŤOUČKÝ KŮŇ ĹŃ", "žluťoučký kůň ĺń"));
    EXPECT_FALSE(SameNameIgnoringCase("Ráno", "Rano"));
}

TEST(LibraryEditTest, ANewCategoryIsMadeInItsNamesEncodingAndNeverOverAFile) {
    MemoryStore store = Store({{"Ráno", "A\r\n"}, {"Zdraví", "B\r\n"}});
    TLibrary library;
    library.Load(store);
    EXPECT_EQ(library.CategoryNameRefusal(store, "zdraví"),
              Format(TWord::CategoryNameTaken, {"„Zdraví“"}));
    // A file that is in the folder but not yet read counts too.
    store.files["Nový"] = "";
    store.order.push_back("Nový");
    EXPECT_EQ(library.CategoryNameRefusal(store, "NOVÝ"),
              Format(TWord::CategoryNameTaken, {"„Nový“"}));

    TLibrary::TEditOutcome made = library.AddCategory(store, "Večer");
    EXPECT_EQ(made.Told, "");
    EXPECT_EQ(store.files["Večer"], "-\r\n") << "code page 1250, empty and unticked";
    ASSERT_GE(made.Selected, 0);
    EXPECT_EQ(library.Categories().Text(made.Selected), "Večer");
    EXPECT_FALSE(library.Categories().Checked(made.Selected));
    library.ShowEntriesOf(made.Selected);
    EXPECT_EQ(library.Entries().Count(), 0);
    // Its first text is written in the code page.
    EXPECT_EQ(library.AddEntry(store, -1, "Klid").Told, "");
    EXPECT_EQ(store.files["Večer"], "-\r\n-Klid\r\n");

    made = library.AddCategory(store, "日記");
    EXPECT_EQ(made.Told, "");
    EXPECT_EQ(store.files["日記"], kMark + "-\r\n") << "UTF-8 behind a mark";

    // A refused name makes nothing.
    store.written.clear();
    EXPECT_EQ(library.AddCategory(store, "a|b").Told, Format(TWord::CategoryNameChars, {"„|“"}));
    EXPECT_TRUE(store.written.empty());
}

TEST(LibraryEditTest, ANewCategorysFileThatAppearedMeanwhileIsNotWrittenOver) {
    // The name was free when the dialog asked; the file is there when made.
    class Appearing : public MemoryStore {
    public:
        void Create(const std::string& name, const std::string& bytes) override {
            files[name] = "Cizí\r\n";
            order.push_back(name);
            MemoryStore::Create(name, bytes);
        }
    } store;
    TLibrary library;
    library.Load(store);
    const TLibrary::TEditOutcome made = library.AddCategory(store, "Večer");
    EXPECT_EQ(made.Told, Format(TWord::CategoryAppeared, {"„Večer“"}));
    EXPECT_EQ(store.files["Večer"], "Cizí\r\n");
    EXPECT_EQ(made.Selected, 0) << "the file there is shown";
}

} // namespace
