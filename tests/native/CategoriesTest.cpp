#include "library/Categories.h"
#include "base/CodePage.h"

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
    EXPECT_TRUE(ParseCategory(std::string("A\0B", 3)).List->ReadInPart);
    EXPECT_FALSE(ParseCategory("A\r\nB").List->ReadInPart);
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

// Writing loses nothing: what is written reads back as the same category,
// for every text of up to seven of the telling characters, and writing that
// again gives the same bytes.
TEST(CategoryFormatTest, WhatIsWrittenReadsBackTheSame) {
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
            const std::string written = WriteCategory(p.Checked, *p.List);
            const TParsedCategory again = ParseCategory(written);
            ASSERT_EQ(Parse(written), Parse(bytes)) << bytes;
            ASSERT_EQ(WriteCategory(again.Checked, *again.List), written) << bytes;
            ++checked;
            std::size_t i = 0;
            while (i < digits.size() && ++digits[i] == 5)
                digits[i++] = 0;
            if (i == digits.size())
                break;
        }
    }
    EXPECT_GT(checked, 90000u);
}

TEST(CategoryFormatTest, ChecksAsOnDiskNeedNoWriting) {
    TParsedCategory p = ParseCategory("-\r\nA\r\n-B\r\n");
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
    EXPECT_EQ(ExeFolderOf(L"C:\\Programs\\Tavimor.exe"), L"C:\\Programs\\");
    EXPECT_EQ(ExeFolderOf(L"C:x.exe"), L"C:");
    EXPECT_EQ(ExeFolderOf(L"\\\\srv\\share\\T.exe"), L"\\\\srv\\share\\");
    EXPECT_EQ(JoinPath(L"", L"a"), L"a");
    EXPECT_EQ(JoinPath(L"C:\\X\\", L"a"), L"C:\\X\\a");
    EXPECT_EQ(JoinPath(L"C:", L"a"), L"C:a");
    EXPECT_EQ(JoinPath(L"C:\\X", L"a"), L"C:\\X\\a");
    EXPECT_EQ(JoinPath(L"ab", L"c"), L"ab\\c");
    EXPECT_TRUE(StartsWith("", "x"));
    EXPECT_TRUE(StartsWith("ab", "abc"));
    EXPECT_FALSE(StartsWith("Ab", "abc"));
    EXPECT_FALSE(StartsWith("abcd", "abc"));
    struct Case {
        const wchar_t* path;
        const wchar_t* ext;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\A\\a.b.tvm", L".tvm", L"a.b"},
        {L"C:\\A\\.tvm", L".tvm", L""},
        {L"C:\\A.dir\\name", L"", L"name"},
        {L"C:\\Jiří Novák\\Zdraví.TVM", L".TVM", L"Zdraví"},
        {L"C:\\A\\Štěstí.tvm", L".tvm", L"Štěstí"},
        {L"a.tvm.bak", L".bak", L"a.tvm"},
        {L"C:x.tvm", L".tvm", L"x"},
        {L"..", L".", L"."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
        EXPECT_EQ(FileNameWithoutExt(c.path), c.name);
    }
    EXPECT_EQ(AsciiUpper(L".tvmí"), L".TVMí");
}

// What today's editors write: the encoding is told from the bytes, the texts
// show right, and writing back what was read gives the very same bytes.
TEST(CategoryEncodingTest, EveryKindOfFileReadsRightAndWritesBackItsOwnBytes) {
    const std::string happy = "Jsem \xC5\xA1\xC5\xA5"
                              "astn\xC3\xBD"; // "Jsem šťastný" in UTF-8
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding encoding;
        bool checked;
        std::vector<std::string> shown; // UTF-8
    } cases[] = {
        {"1250",
         "-\r\nJsem \x9A\x9D"
         "astn\xFD\r\n",
         TTextEncoding::Cp1250,
         false,
         {happy}},
        {"ASCII", "Calm\r\n", TTextEncoding::Cp1250, true, {"Calm"}},
        {"UTF-8", happy + "\r\n-Klid\r\n", TTextEncoding::Utf8, true, {happy, "Klid"}},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF-\r\n" + happy + "\r\n",
         TTextEncoding::Utf8Bom,
         false,
         {happy}},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "J\0s\0e\0m\0 \0a\x01\x65\x01\r\0\n\0",
                     20),
         TTextEncoding::Utf16Le,
         true,
         {"Jsem \xC5\xA1\xC5\xA5"}},
        {"UTF-16 BE",
         std::string("\xFE\xFF\0-\0\r\0\n\0X\xD8\x3D\xDE\x00\0\r\0\n", 18),
         TTextEncoding::Utf16Be,
         false,
         {"X\xF0\x9F\x98\x80"}},
        {"UTF-16 unpaired surrogate",
         std::string("\xFF\xFE"
                     "A\0\x00\xD8\r\0\n\0",
                     10),
         TTextEncoding::Utf16Le,
         true,
         {"A\xEF\xBF\xBD"}},
        // Valid UTF-8 only by accident would need a lead byte followed by
        // continuation bytes; these 1250 letters are not.
        {"1250 that is not UTF-8",
         "\xC8"
         "as\r\n",
         TTextEncoding::Cp1250,
         true,
         {"\xC4\x8C"
          "as"}},
        {"overlong UTF-8 is 1250",
         "\xC0\xAF\r\n",
         TTextEncoding::Cp1250,
         true,
         {"\xC5\x94\xC5\xBB"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.name;
        const TParsedCategory p = ReadCategory(c.bytes);
        EXPECT_EQ(p.Checked, c.checked) << c.name;
        std::vector<std::string> shown;
        for (const TEntry& e : p.List->Entries)
            shown.push_back(DisplayText(p.List->Encoding, e.Text));
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(CategoryFileBytes(p.Checked, *p.List), c.bytes) << c.name;
    }
}

TEST(CategoryEncodingTest, ChecksAreWrittenInTheFilesOwnEncoding) {
    TParsedCategory p = ReadCategory(std::string("\xFF\xFE"
                                                 "A\0\n\0B\0",
                                                 8));
    ASSERT_EQ(p.List->Entries.size(), 2u);
    p.List->Entries[1].Checked = false;
    EXPECT_EQ(CategoryFileBytes(false, *p.List),
              std::string("\xFF\xFE-\0\r\0\n\0A\0\r\0\n\0-\0B\0\r\0\n\0", 22));
    TParsedCategory bom = ReadCategory("\xEF\xBB\xBF\xC5\xA1");
    EXPECT_EQ(CategoryFileBytes(false, *bom.List), "\xEF\xBB\xBF-\r\n\xC5\xA1\r\n");
}

TEST(CategoryEncodingTest, WhatCannotBeWrittenBackWholeIsKeptAsItIs) {
    // A UTF-16 file's odd last byte, and text after a NUL of either width.
    EXPECT_TRUE(ReadCategory(std::string("\xFF\xFE"
                                         "A\0\r\0\n\0!",
                                         9))
                    .List->ReadInPart);
    EXPECT_TRUE(ReadCategory(std::string("\xFF\xFE"
                                         "A\0\0\0B\0",
                                         8))
                    .List->ReadInPart);
    EXPECT_TRUE(ReadCategory(std::string("\xC5\xA1\0\xFF", 4)).List->ReadInPart);
    EXPECT_EQ(DetectEncoding(std::string("\xC5\xA1\0\xFF", 4)), TTextEncoding::Utf8)
        << "only the text before the NUL is looked at";
    EXPECT_FALSE(ReadCategory(std::string("\xFF\xFE"
                                          "A\0",
                                          4))
                     .List->ReadInPart);
}

TEST(CategoryEncodingTest, WideNamesGoThroughWtf8Unchanged) {
    const std::wstring names[] = {L"Štěstí", L"Søren", L"", L"a\u00e9b"};
    for (const std::wstring& name : names)
        EXPECT_EQ(Wtf8ToWide(WideToWtf8(name)), name);
    EXPECT_EQ(WideToWtf8(L"Štěstí"), "\xC5\xA0t\xC4\x9Bst\xC3\xAD");
    const std::u16string lone = {u'a', char16_t(0xDC00), u'b'};
    EXPECT_EQ(Wtf8ToUtf16(Utf16ToWtf8(lone)), lone);
}

} // namespace
