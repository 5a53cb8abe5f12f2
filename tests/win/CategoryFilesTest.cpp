// The category folder under hostile contents, read and written through the
// real file system. The folder is made beside the test program and removed.
#include "library/CategoryFiles.h"
#include "FileFaults.h"
#include "TestFolders.h"
#include "base/Files.h"
#include "base/TestEvents.h"
#include "base/Words.h"
#include "ui/Win32.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

class CategoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_faults::Reset();
        folder_ = ExeFolder() + L"Afirmace";
        Clean();
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override {
        file_faults::Reset();
        Clean();
    }
    void Put(const std::wstring& name, const std::string& bytes) const {
        HANDLE h = CreateFileW((folder_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(h);
    }
    std::string Get(const std::wstring& name) const {
        return ReadWholeFile(folder_ + L"\\" + name);
    }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    // The names in the folder, whatever a save may have left beside the categories.
    std::set<std::wstring> Listing() const { return FolderListing(folder_); }
    void Clean() const {
        for (const std::wstring& name : Listing()) {
            SetFileAttributesW(Path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(Path(name).c_str()))
                RemoveDirectoryW(Path(name).c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring folder_;
};

TEST_F(CategoryFolderTest, LargeLongAndJunkFilesKeepTheirTexts) {
    std::string big;
    std::size_t bigLines = 0;
    for (; big.size() < 50u * 1024 * 1024; ++bigLines)
        big += "Jsem klidn\xFD a soust\xF8"
               "ed\xEC"
               "n\xFD, ka\x9E"
               "dou chv\xED"
               "li.\r\n";
    const std::string longLine = std::string(100000, 'x') + "\r\n";
    std::mt19937 rng(7);
    std::string junk(1 << 20, '\0');
    for (char& c : junk)
        c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
    std::string junkWithNul(junk, 0, 2001);
    junkWithNul[1000] = '\0';
    Put(L"big.tvm", big);
    Put(L"long.tvm", longLine);
    Put(L"junk.tvm", junk);
    Put(L"zero.tvm.tvm", junkWithNul);

    // One entry of each file unticked, so that every file but the one that
    // cannot be kept is written: 50 MB, a 100,000-character line, junk.
    int junkToggled = -1;
    {
        TCategoryFolder folder;
        TLibrary library;
        library.Load(folder);
        ASSERT_EQ(library.Categories().Count(), 4);
        ASSERT_EQ(library.Categories().Text(0), "big");
        ASSERT_EQ(library.Categories().Text(1), "junk");
        ASSERT_EQ(library.Categories().Text(3), "zero.tvm");
        library.ShowEntriesOf(0);
        EXPECT_EQ(library.Entries().Count(), static_cast<int>(bigLines));
        library.Entries().SetChecked(0, false);
        library.ShowEntriesOf(1);
        for (int i = 0; i < library.Entries().Count() && junkToggled < 0; ++i)
            if (library.Entries().CanChange(i)) {
                library.Entries().SetChecked(i, !library.Entries().Checked(i));
                junkToggled = i;
            }
        ASSERT_GE(junkToggled, 0);
        library.ShowEntriesOf(2);
        ASSERT_EQ(library.Entries().Count(), 1);
        library.Entries().SetChecked(0, false);
        library.ShowEntriesOf(3);
        EXPECT_FALSE(library.Entries().CanChange(0)) << "read only in part";
        library.Entries().SetChecked(0, false);
        library.Categories().SetChecked(3, false);
        library.Save(folder);
    }
    EXPECT_EQ(Get(L"big.tvm"), "-" + big);
    EXPECT_EQ(Get(L"long.tvm"), "-" + longLine);
    EXPECT_EQ(Get(L"zero.tvm.tvm"), junkWithNul) << "a file with a byte of value 0 stays whole";
    // Junk comes back in normal form with every text's bytes as they were,
    // and the one toggled check changed.
    const TParsedCategory before = ReadCategory(junk);
    const TParsedCategory after = ReadCategory(Get(L"junk.tvm"));
    EXPECT_EQ(after.List->Encoding, before.List->Encoding);
    ASSERT_EQ(after.List->Entries.size(), before.List->Entries.size());
    for (std::size_t i = 0; i < before.List->Entries.size(); ++i) {
        EXPECT_EQ(after.List->Entries[i].Text, before.List->Entries[i].Text);
        EXPECT_EQ(after.List->Entries[i].Checked,
                  before.List->Entries[i].Checked != (static_cast<int>(i) == junkToggled));
    }
    EXPECT_EQ(after.Checked, before.Checked);
}

// Ten thousand work as well; a thousand keep the suite quick under Wine.
TEST_F(CategoryFolderTest, AThousandCategories) {
    for (int i = 0; i < 1000; ++i)
        Put(L"k" + std::to_wstring(i) + L".tvm",
            std::string("text ").append(std::to_string(i)).append("\r\n"));
    TCategoryFolder folder;
    TLibrary library;
    library.Load(folder);
    ASSERT_EQ(library.Categories().Count(), 1000);
    EXPECT_EQ(library.Categories().Text(0), "k0");
    EXPECT_EQ(library.ActiveList().back(), "text 999");
    for (int i = 0; i < 1000; ++i) {
        library.ShowEntriesOf(i);
        library.Entries().SetChecked(0, false);
    }
    library.Save(folder);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Get(L"k" + std::to_wstring(i) + L".tvm"), "-text " + std::to_string(i) + "\r\n");
}

// Names in any script, whatever the system's code page: each is listed under
// its own name, read, and written back to its own file.
TEST_F(CategoryFolderTest, NamesOutsideTheCodePageLoadAndSave) {
    Put(L"Alfa.tvm", "A\r\n");
    Put(L"z\x4E2D\x6587.tvm", "-\r\nZ\r\n");
    Put(L"\u0160t\u011Bst\u00ED.tvm", "S\r\n");
    Put(L"S\u00F8ren.tvm", "\xEF\xBB\xBFS\xC3\xB8ren\r\n");
    TCategoryFolder folder;
    TLibrary library;
    library.Load(folder);
    ICheckList& categories = library.Categories();
    std::vector<std::string> names;
    for (int i = 0; i < categories.Count(); ++i)
        names.push_back(categories.Text(i));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Alfa", "S\xC3\xB8ren", "\xC5\xA0t\xC4\x9Bst\xC3\xAD",
                                        "z\xE4\xB8\xAD\xE6\x96\x87"}));
    ASSERT_EQ(categories.Count(), 4);
    EXPECT_FALSE(categories.Checked(3));
    categories.SetChecked(3, true);
    library.ShowEntriesOf(1);
    library.Entries().SetChecked(0, false);
    library.Save(folder);
    EXPECT_EQ(Get(L"z\x4E2D\x6587.tvm"), "Z\r\n");
    EXPECT_EQ(Get(L"S\u00F8ren.tvm"), "\xEF\xBB\xBF-S\xC3\xB8ren\r\n");
    EXPECT_EQ(Get(L"\u0160t\u011Bst\u00ED.tvm"), "S\r\n");
}

std::string Joined(const TAffirmationList& list) {
    std::string texts;
    for (const auto& t : list) {
        if (!texts.empty())
            texts += '|';
        texts += t;
    }
    return texts;
}

// Only files whose extension is ".tvm" (any case) are categories; they load
// in the order of their names with their marks, and a run that changed no
// check leaves every file with its bytes, line ends included.
TEST_F(CategoryFolderTest, TheListingIsReadAndWrittenBackAsItWas) {
    const std::pair<const wchar_t*, std::string> files[] = {
        {L"Zdrav\u00ED.TVM", "Z1\r\n"},
        {L"a.b.tvm", "AB1"},
        {L"a.tvm.bak", "bak"},
        {L"a.tvmx", "x"},
        {L"beta.tvm", "\r\n B1 \n-\n-B2"},
        {L"Alfa.tvm", "A1\rA2"},
        {L"zero.tvm", std::string("N1\r\nN2\0rest\r\n", 13)},
    };
    for (const auto& [name, bytes] : files)
        Put(name, bytes);
    {
        TCategoryFolder folder;
        TLibrary library;
        library.Load(folder);
        // beta is unchecked by its marker; the rest in the order of the names.
        const std::string texts = Joined(library.ActiveList());
        EXPECT_NE(texts.find("A1|A2"), std::string::npos) << texts;
        EXPECT_LT(texts.find("A1"), texts.find("Z1")) << texts;
        EXPECT_GT(texts.find("N1|N2"), texts.find("Z1")) << texts;
        EXPECT_EQ(texts.find(" B1 "), std::string::npos) << texts;
        EXPECT_EQ(texts.find("bak"), std::string::npos) << texts;
        EXPECT_EQ(texts.find("rest"), std::string::npos) << texts;
        EXPECT_NE(texts.find("AB1"), std::string::npos) << texts;
        library.Save(folder, true);
    }
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(Get(name), bytes) << base::WideToAnsi(name) << " kept whole";
    std::set<std::wstring> names;
    for (const auto& file : files)
        names.insert(file.first);
    EXPECT_EQ(Listing(), names) << "nothing added";
}

// A category that cannot be read (a folder by a category's name) is told,
// named, and left out; every other category loads and nothing is written.
TEST_F(CategoryFolderTest, AFolderNamedLikeACategoryIsLeftOutAndTheRestLoads) {
    Put(L"Alfa.tvm", "A1\n");
    ASSERT_TRUE(CreateDirectoryW(Path(L"x.tvm").c_str(), nullptr));
    Put(L"y.tvm", "Y1\n");
    TCategoryFolder folder;
    TLibrary library;
    std::string told;
    try {
        library.Load(folder);
    } catch (const Exception& e) {
        told = e.what();
    }
    EXPECT_EQ(told.rfind("Cannot open file ", 0), 0u) << told;
    EXPECT_NE(told.find("Afirmace\\x.tvm."), std::string::npos) << told;
    EXPECT_EQ(Joined(library.ActiveList()), "A1|Y1");
    library.Save(folder, true);
    EXPECT_EQ(Get(L"Alfa.tvm"), "A1\n");
    EXPECT_EQ(Get(L"y.tvm"), "Y1\n") << "read, and not written: nothing changed";
    EXPECT_TRUE(GetFileAttributesW(Path(L"x.tvm").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// Every changed category is written but one that cannot be: the failure names
// it, the others' changes are on disk, and the read-only file stays whole.
TEST_F(CategoryFolderTest, AReadOnlyFileStaysWholeAndTheOthersAreWritten) {
    Put(L"a.tvm", "A\n");
    Put(L"b.tvm", "B\n");
    Put(L"c.tvm", "C\n");
    SetFileAttributesW(Path(L"b.tvm").c_str(), FILE_ATTRIBUTE_READONLY);
    TCategoryFolder folder;
    TLibrary library;
    library.Load(folder);
    ASSERT_EQ(library.Categories().Count(), 3);
    for (int i = 0; i < 3; ++i)
        library.Categories().SetChecked(i, false);
    std::string told;
    try {
        library.Save(folder);
    } catch (const Exception& e) {
        told = e.what();
    }
    EXPECT_EQ(told.rfind("Cannot create file ", 0), 0u) << told;
    EXPECT_NE(told.find("Afirmace\\b.tvm."), std::string::npos) << told;
    EXPECT_EQ(told.find("a.tvm"), std::string::npos) << told;
    EXPECT_EQ(Get(L"a.tvm"), "-\r\nA\r\n");
    EXPECT_EQ(Get(L"c.tvm"), "-\r\nC\r\n") << "written although b failed";
    EXPECT_EQ(Get(L"b.tvm"), "B\n");
    EXPECT_EQ(Listing(), (std::set<std::wstring>{L"a.tvm", L"b.tvm", L"c.tvm"})) << "no leftovers";
}

// The save at the end of a run writes only the category whose check changed,
// through a temporary file or, in a folder that takes no new file, in place:
// the others keep their time and bytes, the written one its hidden mark.
TEST_F(CategoryFolderTest, TheExitWritesOnlyWhatChangedAndKeepsAttributes) {
    constexpr FILETIME kLongAgo{0x2A3B4C00, 0x01C0A000}; // some day in 2001
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a temporary file");
        file_faults::Reset();
        if (inPlace)
            file_faults::RefuseAfter("temporary file", 0);
        Clean();
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        Put(L"same.tvm", "-\r\nA\r\n-B\r\n");
        Put(L"lf.tvm", "A\n-B\n");
        Put(L"hidden.tvm", "A\rB");
        {
            HANDLE f = CreateFileW(Path(L"same.tvm").c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(f, INVALID_HANDLE_VALUE);
            SetFileTime(f, nullptr, nullptr, &kLongAgo);
            CloseHandle(f);
        }
        SetFileAttributesW(Path(L"hidden.tvm").c_str(), FILE_ATTRIBUTE_HIDDEN);
        {
            TCategoryFolder folder;
            TLibrary library;
            library.Load(folder);
            ASSERT_EQ(library.Categories().Text(0), "hidden");
            library.Categories().SetChecked(0, false);
            library.Save(folder, true);
        }
        WIN32_FILE_ATTRIBUTE_DATA same{};
        GetFileAttributesExW(Path(L"same.tvm").c_str(), GetFileExInfoStandard, &same);
        EXPECT_EQ(CompareFileTime(&same.ftLastWriteTime, &kLongAgo), 0) << "not written again";
        EXPECT_EQ(Get(L"same.tvm"), "-\r\nA\r\n-B\r\n");
        EXPECT_EQ(Get(L"lf.tvm"), "A\n-B\n") << "checks unchanged, line ends and all kept";
        EXPECT_EQ(Get(L"hidden.tvm"), "-\r\nA\r\nB\r\n");
        EXPECT_TRUE(GetFileAttributesW(Path(L"hidden.tvm").c_str()) & FILE_ATTRIBUTE_HIDDEN)
            << "still hidden";
        EXPECT_EQ(Listing(), (std::set<std::wstring>{L"hidden.tvm", L"lf.tvm", L"same.tvm"}))
            << "nothing left beside the categories";
    }
}

// A category removed while its write waits for a file another program holds
// stays removed: neither the replacement nor the rewrite in place (where the
// folder takes no new file) makes it again.
TEST_F(CategoryFolderTest, ACategoryRemovedDuringTheWaitIsNotMadeAgain) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a temporary file");
        file_faults::Reset();
        file_faults::PauseFor(1);
        if (inPlace)
            file_faults::RefuseAfter("temporary file", 0);
        Put(L"a.tvm", "old\r\n");
        HANDLE hold = CreateFileW(Path(L"a.tvm").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hold, INVALID_HANDLE_VALUE);
        file_faults::OnMark([&](const std::string& mark) {
            if (mark != events::kFileWait || hold == INVALID_HANDLE_VALUE)
                return;
            CloseHandle(hold);
            hold = INVALID_HANDLE_VALUE;
            DeleteFileW(Path(L"a.tvm").c_str());
        });
        TCategoryFolder folder(folder_);
        EXPECT_THROW(folder.Write("a", "new\r\n"), Exception);
        EXPECT_EQ(hold, INVALID_HANDLE_VALUE) << "the write waited";
        EXPECT_EQ(Listing(), std::set<std::wstring>{});
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
    }
}

// A rewrite in place that stopped halfway and found its category fixed by
// hand since keeps the fix, and the user hears of it once, as the reason
// the category could not be read; the next reading takes the file.
TEST_F(CategoryFolderTest, ADroppedRewriteIsToldOnceThroughTheCategorysReading) {
    std::string old;
    while (old.size() < 200000)
        old += "Jsem klidn\xFD.\r\n";
    Put(L"a.tvm", old);
    file_faults::RefuseAfter("temporary file", 0);
    file_faults::RefuseAfter("in-place block", 1);
    TCategoryFolder folder(folder_);
    EXPECT_THROW(folder.Write("a", "-" + old), Exception);
    file_faults::Reset();
    Put(L"a.tvm", "fixed by hand\r\n");
    EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
    try {
        folder.Read("a");
        ADD_FAILURE() << "read without a word";
    } catch (const Exception& e) {
        const std::string told = e.what();
        EXPECT_EQ(told, Format(TWord::RewriteDropped, {WideToWtf8(Path(L"a.tvm"))}));
    }
    EXPECT_EQ(folder.Read("a"), "fixed by hand\r\n");
}

TEST_F(CategoryFolderTest, NoFolderNoCategoriesAndNothingWritten) {
    Clean();
    TCategoryFolder folder;
    TLibrary library;
    library.Load(folder);
    EXPECT_EQ(library.Categories().Count(), 0);
    library.Save(folder);
    EXPECT_EQ(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace

namespace {
// A new category is made whole under its own name and never over a file that
// has the name, letter case ignored as the folder ignores it; nothing is left
// beside it either way.
TEST_F(CategoryFolderTest, ANewCategoryIsMadeWholeAndNeverOverAFile) {
    TCategoryFolder folder(folder_);
    folder.Create("Večer", "-\r\n");
    EXPECT_EQ(Get(L"Ve\u010Der.tvm"), "-\r\n");
    EXPECT_THROW(folder.Create("VEČER", "X\r\n"), ECategoryExists);
    EXPECT_EQ(Get(L"Ve\u010Der.tvm"), "-\r\n");
    EXPECT_EQ(Listing(), std::set<std::wstring>{L"Ve\u010Der.tvm"});
    // A name the folder's path leaves no room for is not made: a write's
    // temporary file beside it must fit as well.
    const std::size_t room = folder.NameRoom();
    EXPECT_LE(room, 255u - 4 - 26);
    EXPECT_LE(folder_.size() + 1 + room + 4 + 26, std::size_t{MAX_PATH - 1});
    folder.Create(std::string(room, 'x'), "");
    folder.Write(std::string(room, 'x'), "A\r\n");
    EXPECT_EQ(Get(std::wstring(room, L'x') + L".tvm"), "A\r\n");
}
} // namespace
