#include "library/Categories.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
    bool checked;
    std::vector<std::pair<std::string, bool>> entries;
    bool operator==(const Parsed&) const = default;
};

Parsed Parse(std::string_view bytes) {
    const TParsedCategory p = ParseCategory(std::string(bytes));
    Parsed out{p.Checked, {}};
    for (const TEntry& e : p.List->Entries)
        out.entries.push_back({std::string(e.Text), e.Checked});
    return out;
}

TEST(CategoryFormatTest, LinesAndTheirKinds) {
    struct Case {
        std::string bytes;
        Parsed expected;
    } cases[] = {
        {"", {true, {}}},
        {"-", {false, {}}},
        {"-\r\n-\r\n", {false, {}}},
        {" - \r\n", {false, {}}},
        {"A\r\nB\nC\rD", {true, {{"A", true}, {"B", true}, {"C", true}, {"D", true}}}},
        {"A\n\rB", {true, {{"A", true}, {"B", true}}}},
        {"  \t\r\n\r\nA", {true, {{"A", true}}}},
        {"-x\r\n--x\r\n -x\r\n", {true, {{"x", false}, {"-x", false}, {" -x", true}}}},
        {"text  \t\r\n", {true, {{"text  \t", true}}}},
        {"A\r\n-\r\nB", {false, {{"A", true}, {"B", true}}}},
        {"\xEF\xBB\xBF-\r\n", {true, {{"\xEF\xBB\xBF-", true}}}},
        {std::string("A\r\nB\r\nC\0D\r\nE", 12), {true, {{"A", true}, {"B", true}, {"C", true}}}},
        {"P\xEDsmo \x9E", {true, {{"P\xEDsmo \x9E", true}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.expected) << c.bytes;
    EXPECT_TRUE(ParseCategory(std::string("A\0B", 3)).List->ReadUpToNul);
    EXPECT_FALSE(ParseCategory("A\r\nB").List->ReadUpToNul);
}

TEST(CategoryFormatTest, WritingGivesTheNormalForm) {
    const TParsedCategory p = ParseCategory("A\n\n-\nB  \r-C");
    EXPECT_EQ(WriteCategory(p.Checked, *p.List), "-\r\nA\r\nB  \r\n-C\r\n");
    TEntryList empty;
    EXPECT_EQ(WriteCategory(true, empty), "");
    EXPECT_EQ(WriteCategory(false, empty), "-\r\n");
    // An unchecked "-" entry the user checks becomes the marker on the next read.
    TParsedCategory dash = ParseCategory("--\r\n");
    dash.List->Entries[0].Checked = true;
    const std::string written = WriteCategory(dash.Checked, *dash.List);
    EXPECT_EQ(written, "-\r\n");
    EXPECT_EQ(Parse(written), (Parsed{false, {}}));
}

// A file counts as in normal form exactly when writing what was read back
// gives its very bytes: every text of up to seven of the telling characters.
TEST(CategoryFormatTest, NormalFormIsRecognisedExactly) {
    const char alphabet[] = {'A', '-', ' ', '\r', '\n'};
    std::string bytes;
    std::size_t checked = 0;
    for (int length = 0; length <= 7; ++length) {
        std::vector<int> digits(static_cast<std::size_t>(length), 0);
        for (;;) {
            bytes.clear();
            for (int d : digits)
                bytes += alphabet[d];
            const TParsedCategory p = ParseCategory(bytes);
            ASSERT_EQ(p.NormalForm, WriteCategory(p.Checked, *p.List) == bytes) << bytes;
            ++checked;
            std::size_t i = 0;
            while (i < digits.size() && ++digits[i] == 5)
                digits[i++] = 0;
            if (i == digits.size())
                break;
        }
    }
    EXPECT_GT(checked, 90000u);
    EXPECT_FALSE(ParseCategory(std::string("A\r\n\0", 4)).NormalForm) << "never rewritten anyway";
}

TEST(CategoryFormatTest, ChecksAsOnDiskNeedNoWriting) {
    TParsedCategory p = ParseCategory("-\r\nA\r\n-B\r\n");
    ASSERT_TRUE(p.NormalForm);
    TEntryList& list = *p.List;
    EXPECT_FALSE(list.IsOnDisk(false)) << "nothing noted yet";
    list.NoteOnDisk(false);
    EXPECT_TRUE(list.IsOnDisk(false));
    EXPECT_FALSE(list.IsOnDisk(true)) << "the category's own check counts";
    list.Entries[1].Checked = true;
    EXPECT_FALSE(list.IsOnDisk(false));
    list.Entries[1].Checked = false;
    EXPECT_TRUE(list.IsOnDisk(false)) << "ticked and unticked again: as on disk";
}

TEST(CategoryPathsTest, JoinFolderNameAndExtension) {
    EXPECT_EQ(ExeFolderOf("C:\\Programs\\Tavimor.exe"), "C:\\Programs\\");
    EXPECT_EQ(ExeFolderOf("C:x.exe"), "C:");
    EXPECT_EQ(ExeFolderOf("\\\\srv\\share\\T.exe"), "\\\\srv\\share\\");
    EXPECT_EQ(JoinPath("", "a"), "a");
    EXPECT_EQ(JoinPath("C:\\X\\", "a"), "C:\\X\\a");
    EXPECT_EQ(JoinPath("C:", "a"), "C:a");
    EXPECT_EQ(JoinPath("C:\\X", "a"), "C:\\X\\a");
    EXPECT_EQ(JoinPath("ab", "c"), "ab\\c");
    EXPECT_TRUE(StartsWith("", "x"));
    EXPECT_TRUE(StartsWith("ab", "abc"));
    EXPECT_FALSE(StartsWith("Ab", "abc"));
    EXPECT_FALSE(StartsWith("abcd", "abc"));
    struct Case {
        const char* path;
        const char* ext;
        const char* name;
    } cases[] = {
        {"C:\\A\\a.b.tvm", ".tvm", "a.b"},
        {"C:\\A\\.tvm", ".tvm", ""},
        {"C:\\A.dir\\name", "", "name"},
        {"C:\\A\\Zdrav\xED.TVM", ".TVM", "Zdrav\xED"},
        {"a.tvm.bak", ".bak", "a.tvm"},
        {"C:x.tvm", ".tvm", "x"},
        {"..", ".", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(FileNameWithoutExt(c.path), c.name) << c.path;
    }
    EXPECT_EQ(AsciiUpper(".tvm\xED"), ".TVM\xED");
}

} // namespace
