// The category folder under hostile contents, read and written through the
// real file system. The folder is made beside the test program and removed.
#include "library/CategoryFiles.h"
#include "base/Files.h"
#include "ui/Win32.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class CategoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ExeFolder() + L"Afirmace";
        Clean();
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override { Clean(); }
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
    void Clean() const {
        const std::wstring& folder = folder_;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileW((folder + L"\\" + fd.cFileName).c_str());
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(folder.c_str());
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
