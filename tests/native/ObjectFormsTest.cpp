/*
 * Checks how the options record is written as text and as binary, and how both are read back. A
 * test builds a record through the fixture, changes settings, and passes it through SaveToText and
 * LoadFromText, or through WriteBinaryForm, BuildConfigFile, ConfigFileForm and ApplyBinaryForm,
 * then compares fields, exact text or exact bytes. TextToBinary and BinaryToText join the two
 * forms, so handwritten text can feed the binary reader too. Text that does not parse leaves the
 * record untouched, while a fault in an entry's value keeps what was applied before it. Font names
 * depend on the code page the fixture installs.
 */
#include "settings/ObjectForms.h"
#include "DefaultForms.h"
#include "MemoryOptionsStore.h"
#include "TestCodePages.h"
#include "settings/OptionsFile.h"
#include "settings/kvOptions.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// These live at namespace scope because SetSystemCodePage is given their addresses, so they have
// to outlast the test that installs them.
const TCp1250 kCp1250;
const TAsciiOnly kAsciiOnly;

// Turns bytes into spaced hex pairs, so a failed comparison shows zeros and control bytes too. The
// loop variable is unsigned because a byte such as 9C in a signed char would be negative and index
// before the digit table; here it gives digits 9 and 12, "9C ".
std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// Font defaults and code page are state of the whole process, so they are set before a test body
// runs and the code page is taken away after it. A test may therefore switch code pages midway
// without affecting the next one.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFontDefaults() = TFontDefaults{};
        SetSystemCodePage(&kCp1250);
    }
    void TearDown() override { SetSystemCodePage(nullptr); }
    // Gives a record at its defaults. Which store it gets decides UseRegistry: the file store
    // holds a Config.cfg beside the executable, so the record starts with UseRegistry false, while
    // the registry store has no such file and gives true.
    static TOptions Fresh(bool useRegistry = true) {
        // Static, because the record is returned by value and still works with the store it was
        // built on; a local store would be gone by then. Records from separate calls share these
        // two stores.
        static TMemoryOptionsStore registryStore;
        static TMemoryOptionsStore fileStore;
        fileStore.files[L"C:\\T\\Config.cfg"] = "";
        return TOptions(L"C:\\T\\Tavimor.exe", useRegistry ? registryStore : fileStore);
    }
};

TEST_F(FormsTest, DefaultRecordInBothForms) {
    EXPECT_EQ(Fresh(true).SaveToText(), kDefaultText);
    // The file holds zero bytes, and a constant built from a literal without its length would end
    // at the first of them. Checking the size first makes such a slip show up as a length, not as
    // a long hex difference.
    ASSERT_EQ(kDefaultFile.size(), 243u);
    // Built from the file store, since the expected file carries UseRegistry as False.
    const std::string file = BuildConfigFile(WriteBinaryForm(Fresh(false)));
    EXPECT_EQ(Hex(file), Hex(kDefaultFile));
}

// The settings that came after Position are stored only where they differ
// from their defaults, after the others, in both forms; the working hours are
// a string, read back letter for letter.
TEST_F(FormsTest, LaterSettingsAreStoredOnlyAwayFromTheirDefaults) {
    // Each case gives the exact lines expected between the Position line and the closing end. In
    // the first hours case, á is U+00E1, so the text closes the quote, writes #225 and opens it
    // again.
    struct Case {
        const char* what;
        void (*set)(TOptions&);
        const char* lines; // after the Position line
    } cases[] = {
        {"all at their defaults", [](TOptions&) {}, ""},
        {"hours", [](TOptions& o) { o.Hours = "po-pá 8:00-17:00"; },
         "  Hours = 'po-p'#225' 8:00-17:00'\r\n"},
        {"no away rule", [](TOptions& o) { o.Away = 0; }, "  Away = 0\r\n"},
        {"calls ignored", [](TOptions& o) { o.Calls = false; }, "  Calls = False\r\n"},
        {"all three",
         [](TOptions& o) {
             o.Hours = "so 9:00-12:00";
             o.Away = 15;
             o.Calls = false;
         },
         "  Hours = 'so 9:00-12:00'\r\n  Away = 15\r\n  Calls = False\r\n"},
    };
    // Both starting values of UseRegistry are tried, as the lines after Position must not depend
    // on it.
    for (const bool registry : {true, false}) {
        for (const Case& c : cases) {
            TOptions o = Fresh(registry);
            c.set(o);
            const std::string text = o.SaveToText();
            const std::size_t position = text.find("  Position = ");
            ASSERT_NE(position, std::string::npos);
            // Steps over the two characters of the line break, so the comparison starts at the
            // first character after the Position line and runs to the end of the text. An extra or
            // misplaced line therefore fails as well as a missing one.
            const std::size_t after = text.find("\r\n", position) + 2;
            EXPECT_EQ(text.substr(after), std::string(c.lines) + "end\r\n") << c.what;
            TOptions back = Fresh(registry);
            back.LoadFromText(text);
            EXPECT_EQ(back.Hours, o.Hours) << c.what;
            EXPECT_EQ(back.Away, o.Away) << c.what;
            EXPECT_EQ(back.Calls, o.Calls) << c.what;
            TOptions binary = Fresh(registry);
            ApplyBinaryForm(WriteBinaryForm(o), binary);
            EXPECT_EQ(binary.Hours, o.Hours) << c.what;
        }
    }
    // Letters outside the code page too: the string keeps its UTF-8.
    TOptions o = Fresh();
    o.Hours = "čt 8:00-9:00, ne 10:00-11:00";
    TOptions back = Fresh();
    ApplyBinaryForm(WriteBinaryForm(o), back);
    EXPECT_EQ(back.Hours, o.Hours);
}

// An integer takes the narrowest signed width that holds it: 127 is tag 02 and one byte, 128 no
// longer fits and becomes 03 80 00, and 40000, which is 9C40 in hex and above 32767, becomes 04 40
// 9C 00 00. Colours and charsets that have a name are written by name, others as numbers.
TEST_F(FormsTest, ValuesTakeTheirShortestOrNamedForm) {
    struct Case {
        void (*set)(TOptions&);
        const char* line;
        // Values with a zero byte need the explicit length, or the string would end there.
        // Literals are split after a hex escape where the next letter is a hex digit: "\x05"
        // followed directly by "clRed" would be read as the single byte 5C.
        std::string bytes;
    } cases[] = {
        {[](TOptions& o) { o.Opacity = 127; }, "  Opacity = 127\r\n", "\x07Opacity\x02\x7F"},
        {[](TOptions& o) { o.Opacity = 128; }, "  Opacity = 128\r\n",
         std::string("\x07Opacity\x03\x80\x00", 11)},
        {[](TOptions& o) { o.Opacity = 40000; }, "  Opacity = 40000\r\n",
         std::string("\x07Opacity\x04\x40\x9C\x00\x00", 13)},
        {[](TOptions& o) { o.Interval = -2147483647 - 1; }, "  Interval = -2147483648\r\n",
         std::string("\x08Interval\x04\x00\x00\x00\x80", 14)},
        {[](TOptions& o) { o.BannerFont().Color = 0x563412; }, "  BannerFont.Color = 5649426\r\n",
         "BannerFont.Color\x04\x12\x34\x56"},
        {[](TOptions& o) { o.BannerFont().Color = 0x0000FF; }, "  BannerFont.Color = clRed\r\n",
         "BannerFont.Color\x07\x05"
         "clRed"},
        {[](TOptions& o) { o.BannerFont().Color = static_cast<TColor>(0x80000019u); },
         "  BannerFont.Color = -2147483623\r\n",
         std::string("BannerFont.Color\x04\x19\x00\x00\x80", 21)},
        {[](TOptions& o) { o.BannerFont().Charset = 238; },
         "  BannerFont.Charset = EASTEUROPE_CHARSET\r\n",
         "\x07\x12"
         "EASTEUROPE_CHARSET"},
        {[](TOptions& o) { o.BannerFont().Charset = 44; }, "  BannerFont.Charset = 44\r\n",
         "BannerFont.Charset\x02\x2C"},
        {[](TOptions& o) { o.BannerFont().Style = fsUnderline | fsBold; },
         "  BannerFont.Style = [fsBold, fsUnderline]\r\n",
         std::string("BannerFont.Style\x0B\x06"
                     "fsBold\x0B"
                     "fsUnderline\x00",
                     37)},
        {[](TOptions& o) { o.BannerFont().SetName("O'Neil"); },
         "  BannerFont.Name = 'O'#39'Neil'\r\n", "\x06\x06O'Neil"},
        {[](TOptions& o) { o.BannerFont().SetName("P\xEDsmo"); },
         "  BannerFont.Name = 'P'#237'smo'\r\n",
         std::string("\x14\x06\x00\x00\x00P\xC3\xADsmo", 11)},
        {[](TOptions& o) { o.UseRegistry = false; }, "  UseRegistry = False\r\n",
         "UseRegistry\x08"},
    };
    // Both searches look for a fragment, so a case pins its own entry and stays valid when other
    // entries of the record change.
    for (const Case& c : cases) {
        TOptions o = Fresh();
        c.set(o);
        EXPECT_NE(o.SaveToText().find(c.line), std::string::npos) << c.line << o.SaveToText();
        EXPECT_NE(WriteBinaryForm(o).find(c.bytes), std::string::npos) << c.line;
    }
}

TEST_F(FormsTest, PitchLineStandsBetweenNameAndStyleOnlyWhenNotDefault) {
    TOptions o = Fresh();
    o.BannerFont().Pitch = TFontPitch::fpFixed;
    const std::string text = o.SaveToText();
    const auto name = text.find("  BannerFont.Name = ");
    const auto pitch = text.find("  BannerFont.Pitch = fpFixed\r\n");
    const auto style = text.find("  BannerFont.Style = ");
    // This has to stop the test: a missing line gives npos, the largest size, and the comparison
    // of name with pitch below would then pass.
    ASSERT_NE(pitch, std::string::npos);
    EXPECT_LT(name, pitch);
    EXPECT_LT(pitch, style);
    EXPECT_EQ(Fresh().SaveToText().find("Pitch"), std::string::npos);
}

// A setting that came after the first stored record is written only away
// from its default, after the others, and read back in both forms; at its
// default the record is the one it always was.
TEST_F(FormsTest, ALaterSettingIsWrittenAfterTheOthersOnlyAwayFromItsDefault) {
    // Counts the rows that were really tested. Without the check after the loop, a table in which
    // no row qualifies would let the test pass having compared nothing.
    int later = 0;
    for (const TSettingRow& row : kSettingRows) {
        // A text has no whole-number value; its own case stores it.
        if (StoredAlways(row) || row.kind == TSettingKind::Text)
            continue;
        ++later;
        SCOPED_TRACE(std::string(row.name));
        TOptions o = Fresh();
        // Picks a value that is sure to differ from the default: a flag is flipped, as 1 - 1 is 0
        // and 1 - 0 is 1, and a number goes up by one.
        const std::int32_t other =
            row.kind == TSettingKind::Flag ? 1 - row.defaultValue : row.defaultValue + 1;
        SetSettingValue(o, row, other);
        const std::string text = o.SaveToText();
        // The two spaces before and the equals sign after make the search match a whole entry
        // name, not a longer name that contains it.
        const auto at = text.find("  " + std::string(row.name) + " = ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GT(at, text.find("  Position = "));
        TOptions fromText = Fresh();
        fromText.LoadFromText(text);
        TOptions fromBinary = Fresh(false);
        // Goes through the file wrapping and back, so the setting is shown to survive in the
        // stored file and not just in the bare binary form.
        ApplyBinaryForm(ConfigFileForm(BuildConfigFile(WriteBinaryForm(o))), fromBinary);
        EXPECT_EQ(SettingValue(fromText, row), other);
        EXPECT_EQ(SettingValue(fromBinary, row), other);
        // Putting the default back must remove the line again, leaving the default text letter for
        // letter.
        SetSettingValue(o, row, row.defaultValue);
        EXPECT_EQ(o.SaveToText(), kDefaultText);
    }
    EXPECT_GT(later, 0);
}

TEST_F(FormsTest, CharactersOutsideTheQuotesAndWideStrings) {
    TOptions o = Fresh();
    // In code page 1250 the byte 9E is ž, U+017E, which the text writes as #382. The control
    // character and the quote also leave the quotes, as #1 and #39, while DEL stays inside them.
    o.BannerFont().SetName(std::string("a\x01'\x7F\x9E", 5)); // control, quote, DEL, "ž"
    EXPECT_NE(o.SaveToText().find("  BannerFont.Name = 'a'#1#39'\x7F'#382\r\n"), std::string::npos)
        << o.SaveToText();
    // UTF-8 of "ž" (2 bytes) is not shorter than its UTF-16 (2 bytes).
    o.BannerFont().SetName("\x9E");
    // The count after tag 12 is in UTF-16 units, so one letter of two bytes counts as 1. Tag 14,
    // used when UTF-8 is shorter, counts bytes instead.
    EXPECT_NE(WriteBinaryForm(o).find(std::string("\x12\x01\x00\x00\x00\x7E\x01", 7)),
              std::string::npos);
}

struct LoadCase {
    const char* what;
    std::string text;
    // Judges the record after the load, whether or not the load threw.
    void (*check)(const TOptions&);
};

TEST_F(FormsTest, LoadingTextForms) {
    std::string fooOnThird = kDefaultText;
    // 38 is the length of the charset line without its line break, so the replacement stays a line
    // of its own in the same place.
    fooOnThird.replace(fooOnThird.find("  BannerFont.Charset = DEFAULT_CHARSET"), 38, "  Foo = 1");
    std::string noEquals = kDefaultText;
    // The equals sign is 8 characters into "Charset =", after seven letters and a space. Without
    // it the text does not parse, so the case expects the values set before the load.
    noEquals.erase(noEquals.find("Charset =") + 8, 1);
    // Some expected values are worked out by the reader: charset 300 keeps its low byte, 300 - 256
    // = 44; a size of 12 points becomes height -16, as 12 * 96 / 72 is 16 and the sign marks a
    // character height; and $10 is hexadecimal for 16.
    const LoadCase cases[] = {
        {"only an interval", "object TOptions\r\n  Interval = 7\r\nend\r\n",
         [](const TOptions& o) {
             EXPECT_EQ(o.Interval, 7);
             EXPECT_FALSE(o.UseRegistry);
             EXPECT_EQ(o.Opacity, 99);
         }},
        {"unknown third line, read past", fooOnThird,
         [](const TOptions& o) {
             EXPECT_TRUE(o.UseRegistry);
             EXPECT_EQ(o.Interval, 4);
             EXPECT_EQ(o.Opacity, 150);
         }},
        {"missing equals", noEquals,
         [](const TOptions& o) {
             EXPECT_FALSE(o.UseRegistry);
             EXPECT_EQ(o.Interval, 99);
         }},
        {"letter case", "OBJECT TOPTIONS\n interval = 7 BANNERFONT.COLOR = CLRED\n END",
         [](const TOptions& o) {
             EXPECT_EQ(o.Interval, 7);
             EXPECT_EQ(o.BannerFont().Color, 0xFF);
         }},
        {"charset 300", "object TOptions BannerFont.Charset = 300 end",
         [](const TOptions& o) { EXPECT_EQ(o.BannerFont().Charset, 44); }},
        {"unknown style member", "object TOptions BannerFont.Style = [fsBold, Heavy] end",
         [](const TOptions& o) { EXPECT_EQ(o.BannerFont().Style, fsBold); }},
        {"size in points", "object TOptions BannerFont.Size = 12 end",
         [](const TOptions& o) { EXPECT_EQ(o.BannerFont().Height, -16); }},
        {"entries twice, another class, later wins",
         "object X: TOther Interval = 1 Interval = $10 end",
         [](const TOptions& o) { EXPECT_EQ(o.Interval, 16); }},
        {"names for booleans and pitch",
         "object TOptions UseRegistry = tRUE BannerFont.Pitch = FPVARIABLE end",
         [](const TOptions& o) {
             EXPECT_TRUE(o.UseRegistry);
             EXPECT_EQ(o.BannerFont().Pitch, TFontPitch::fpVariable);
         }},
        {"strings joined over lines",
         "object TOptions BannerFont.Name = 'Times' +\r\n  ' New' + #32'Roman' end",
         [](const TOptions& o) { EXPECT_EQ(o.BannerFont().Name(), "Times New Roman"); }},
        {"text after the end", "object TOptions Interval = 8 end 'not closed {",
         [](const TOptions& o) { EXPECT_EQ(o.Interval, 8); }},
        {"a stored interval below range stays", "object TOptions Interval = -5 end",
         [](const TOptions& o) { EXPECT_EQ(o.Interval, -5); }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOptions o = Fresh(false);
        // 99 is neither the default interval of 4 nor the default opacity of 150, so a check can
        // tell a value that was read from one that was left alone.
        o.Interval = 99;
        o.Opacity = 99;
        // A throw is allowed here, because a case may break off partway and what matters is what
        // the record holds then.
        try {
            o.LoadFromText(c.text);
        } catch (const Exception&) {
        }
        c.check(o);
    }
}

// The name is held as bytes of the code page in force at the load. #237 is í, which code page 1250
// has as ED; the ASCII page has no such letter, so a question mark takes its place.
TEST_F(FormsTest, FontNameThroughTheCodePage) {
    const std::string text = "object TOptions BannerFont.Name = 'P'#237'smo' end";
    TOptions o = Fresh();
    o.LoadFromText(text);
    EXPECT_EQ(o.BannerFont().Name(), "P\xEDsmo");
    SetSystemCodePage(&kAsciiOnly);
    TOptions other = Fresh();
    other.LoadFromText(text);
    EXPECT_EQ(other.BannerFont().Name(), "P?smo");
    // A quoted byte above 127 is read in the code page.
    SetSystemCodePage(&kCp1250);
    TOptions raw = Fresh();
    raw.LoadFromText("object TOptions BannerFont.Name = 'P\xEDsmo' end");
    EXPECT_EQ(raw.BannerFont().Name(), "P\xEDsmo");
}

// Most texts set Interval to 7 before the fault, yet it must still be 4 afterwards: the text has
// to parse to its end before an entry reaches the record. Among the faults are half a byte in
// braces, a number beyond 64 bits, and #70000, which is above the 65535 a single UTF-16 unit can
// hold.
TEST_F(FormsTest, SyntaxErrorsFailBeforeAnythingIsApplied) {
    const char* texts[] = {
        "object TOptions Interval = 7 Flash 5 end",
        "object TOptions Interval = 7 BannerFont.Name = 'open\r\n' end",
        "object TOptions Interval = 7 BannerFont.Name = # end",
        "object TOptions Interval = 7 Flash = {1} end",
        "object TOptions Interval = 7 Flash = 99999999999999999999 end",
        "object TOptions Interval = 7 BannerFont.Name = 'a' + end",
        "object TOptions Interval = 7 BannerFont.Name = #70000 end",
        "object TOptions Interval = 7",
        "TOptions Interval = 7 end",
        "",
    };
    for (const char* text : texts) {
        TOptions o = Fresh();
        EXPECT_THROW(o.LoadFromText(text), EParserError) << text;
        EXPECT_EQ(o.Interval, 4) << text;
    }
}

// Shows the bytes for each kind of value. -129 is just outside one signed byte and becomes 03 7F
// FF. #200 alone is two bytes in either encoding and stays wide under tag 12, while 'x'#200 takes
// three bytes in UTF-8 against four in UTF-16 and gets tag 14.
TEST_F(FormsTest, TextValuesBecomeTheirTags) {
    struct Case {
        const char* value;
        std::string bytes;
    } cases[] = {
        {"$FF", std::string("\x03\xFF\x00", 3)},
        {"-129", std::string("\x03\x7F\xFF", 3)},
        {"$100000000", std::string("\x13\x00\x00\x00\x00\x01\x00\x00\x00", 9)},
        {"1.5", std::string("\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F", 11)},
        {"2s", std::string("\x0F\x00\x00\x00\x40", 5)},
        {"Null", std::string("\x00", 1)},
        {"NIL", "\x0D"},
        {"a.b", "\x07\x03"
                "a.b"},
        {"[a, 1]", std::string("\x0B\x01"
                               "a\x01"
                               "1\x00",
                               6)},
        {"[]", std::string("\x0B\x00", 2)},
        {"(1 2)", std::string("\x01\x02\x01\x02\x02\x00", 6)},
        {"{0A ff}", std::string("\x0A\x02\x00\x00\x00\x0A\xFF", 7)},
        {"<item a = 1 end>", std::string("\x0E\x01\x01"
                                         "a\x02\x01\x00\x00",
                                         8)},
        {"#200", std::string("\x12\x01\x00\x00\x00\xC8\x00", 7)},
        {"'x'#200", std::string("\x14\x03\x00\x00\x00x\xC3\x88", 8)},
    };
    for (const Case& c : cases) {
        const std::string binary =
            TextToBinary(std::string("object TOptions Flash = ") + c.value + " end");
        // The 20 bytes are the signature (4), the class name with its length (9), an empty object
        // name (1) and the entry name with its length (6). The two zeros at the end close the list
        // of entries and the list of contained objects.
        const std::string expected = std::string("TPF0\x08TOptions\x00\x05"
                                                 "Flash",
                                                 20) +
                                     c.bytes + std::string("\x00\x00", 2);
        EXPECT_EQ(Hex(binary), Hex(expected)) << c.value;
        // None of them is an integer the record can take.
        if (c.value[0] != '$' && c.value[0] != '-') {
            // Values starting with $ or - are left out because Flash can hold $FF and -129, so no
            // error would follow.
            TOptions o = Fresh();
            EXPECT_THROW(ApplyBinaryForm(binary, o), EReadError) << c.value;
        }
    }
}

// F3 marks a header that is both inherited and positioned, and the position follows as an ordinary
// integer, 02 03. A plain header has no such byte, as the child shows. The binary puts the class
// before the object's name, the reverse of the text.
TEST_F(FormsTest, ObjectHeadersAndNestedObjects) {
    const std::string binary =
        TextToBinary("inherited Form1: TForm [3]\r\n  object Child: TButton end\r\nend");
    EXPECT_EQ(Hex(binary), Hex(std::string("TPF0\xF3\x02\x03\x05TForm\x05"
                                           "Form1\x00"
                                           "\x07TButton\x05"
                                           "Child\x00\x00\x00",
                                           37)));
    // The way back to text is not an exact inverse: the word inherited and the position [3] are
    // not written.
    EXPECT_EQ(BinaryToText(binary), "object Form1: TForm\r\n"
                                    "  object Child: TButton\r\n"
                                    "  end\r\n"
                                    "end\r\n");
    TOptions o = Fresh();
    EXPECT_THROW(
        ApplyBinaryForm(TextToBinary("object TOptions Interval = 3 object X: Y end end"), o),
        EReadError);
    EXPECT_EQ(o.Interval, 3) << "entries before a contained object stay applied";
}

// These texts parse, so the fault appears while entries are being applied, as EReadError and not
// EParserError. The fault stands between Interval = 3 and Flash = 5: the first must be applied and
// the second must not. A name that goes on past a plain setting, such as Flash.X, is a fault too,
// unlike an unknown name.
TEST_F(FormsTest, ValuesOfTheWrongKindStopTheRead) {
    const char* texts[] = {
        "object TOptions Interval = 3 UseRegistry = 1 Flash = 5 end",
        "object TOptions Interval = 3 UseRegistry = Maybe Flash = 5 end",
        "object TOptions Interval = 3 BannerFont.Color = clPink Flash = 5 end",
        "object TOptions Interval = 3 BannerFont.Charset = LATIN_CHARSET Flash = 5 end",
        "object TOptions Interval = 3 BannerFont.Pitch = True Flash = 5 end",
        "object TOptions Interval = 3 BannerFont.Name = 12 Flash = 5 end",
        "object TOptions Interval = 3 BannerFont.Style = fsBold Flash = 5 end",
        "object TOptions Interval = 3 BannerFont = 1 Flash = 5 end",
        "object TOptions Interval = 3 BannerFont.Color.X = 1 Flash = 5 end",
        "object TOptions Interval = 3 Flash.X = 1 Flash = 5 end",
        "object TOptions Interval = 3 Position = $100000000 Flash = 5 end",
        // Malformed reals are reals all the same, which no entry takes.
        "object TOptions Interval = 3 Flash = 1.2.3 Flash = 5 end",
        "object TOptions Interval = 3 Flash = 1-2 Flash = 5 end",
        "object TOptions Interval = 3 Flash = 5e Flash = 5 end",
    };
    for (const char* text : texts) {
        TOptions o = Fresh();
        EXPECT_THROW(o.LoadFromText(text), EReadError) << text;
        EXPECT_EQ(o.Interval, 3) << text;
        EXPECT_EQ(o.Flash, 20) << text;
    }
}

// An entry that names no setting (a later version's, or one misspelt by hand)
// is read past whatever its value, the entries around it are applied, and it
// is handed back whole, to be written again where it stood.
TEST_F(FormsTest, EntriesOfNoSettingAreReadPastAndKeptWhole) {
    // Entries must be spelt exactly as BinaryToText writes them, since the result is searched for
    // the same characters: {0AFF} and not {0a ff}, 2.0 and not 2.
    const char* entries[] = {
        "Tag = 1",
        "Left = -300",
        "Later.Big = 4294967296",
        "Later.Flag = True",
        "Later.Word = fpFixed",
        "Later.Parts = [a, b]",
        "Later.None = []",
        "Later.Text = 'O'#39'Neil'",
        "Later.Wide = 'P'#237'smo'",
        "Later.Empty = ''",
        "Later.Ratio = 1.5",
        "Later.Whole = 2.0",
        "Later.Tiny = -1e-300",
        "Later.Single = 2.5s",
        "Later.Money = -12.0345c",
        "Later.Date = 45000.25d",
        "Later.List = (1 'a' (x ()))",
        "Later.Data = {0AFF}",
        "Later.Items = <item a = 1 end item [2] b = (2) c = <> end>",
        "Later.Nothing = Null",
        "Later.Nil = nil",
        "BannerFont.Quality = ClearType",
        "BannerFont.Outline.Width = 2",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        const std::string text = std::string("object TOptions\r\n  Interval = 3\r\n  ") + entry +
                                 "\r\n  Flash = 5\r\nend\r\n";
        TOptions o = Fresh();
        TOtherEntries others;
        // The third argument receives the entries that name no setting. Writing them back needs
        // that list passed to WriteBinaryForm along with the record.
        ASSERT_NO_THROW(ApplyBinaryForm(TextToBinary(text), o, others));
        EXPECT_EQ(o.Interval, 3);
        EXPECT_EQ(o.Flash, 5);
        ASSERT_EQ(others.size(), 1u);
        // Written back after Interval, as the text form writes it.
        const std::string written = BinaryToText(WriteBinaryForm(o, others));
        EXPECT_NE(written.find(std::string("  Interval = 3\r\n  ") + entry + "\r\n  Flash = 5\r\n"),
                  std::string::npos)
            << written;
        // The same bytes, whichever form carried them.
        TOptions fromFile = Fresh(false);
        TOtherEntries again;
        ApplyBinaryForm(WriteBinaryForm(o, others), fromFile, again);
        ASSERT_EQ(again.size(), 1u);
        // Compares stored bytes, not text, so a change of width or tag that reads the same would
        // still be noticed.
        EXPECT_EQ(Hex(again[0].bytes), Hex(others[0].bytes));
    }
    // Before every setting, inside the font, after the last: each keeps its
    // place among the record's entries, one beside the absent pitch too.
    const std::string placed = "object TOptions\r\n"
                               "  First = 1\r\n"
                               "  UseRegistry = True\r\n"
                               "  BannerFont.Charset = DEFAULT_CHARSET\r\n"
                               "  BannerFont.Color = clWindowText\r\n"
                               "  BannerFont.Height = -11\r\n"
                               "  BannerFont.Name = 'MS Sans Serif'\r\n"
                               "  AfterName = 1\r\n"
                               "  BannerFont.Style = []\r\n"
                               "  Interval = 4\r\n"
                               "  Flash = 20\r\n"
                               "  Method = 0\r\n"
                               "  Select = 0\r\n"
                               "  Opacity = 150\r\n"
                               "  Position = 0\r\n"
                               "  Last = 1\r\n"
                               "  Last = 2\r\n"
                               "end\r\n";
    TOptions o = Fresh();
    TOtherEntries others;
    ApplyBinaryForm(TextToBinary(placed), o, others);
    // First, AfterName and both entries called Last: a repeated unknown name is kept twice, where
    // a repeated setting would just take the later value.
    EXPECT_EQ(others.size(), 4u);
    // The entries are written with a new record, not the one they were read into, so their places
    // must come from the list itself.
    EXPECT_EQ(BinaryToText(WriteBinaryForm(Fresh(), others)), placed);
}

// An entry that names no setting is still read as the form lays it out: a
// value cut short, of no known tag or nested past all measure stops the read
// there, as any fault does.
TEST_F(FormsTest, AnEntryOfNoSettingThatIsCutOrMalformedStopsTheRead) {
    // A sound start that sets Interval to 3 and then stops right after the name Foo, so a case
    // supplies just the faulty value. Foo is a literal of its own because its F would otherwise be
    // taken into the hex escape before it.
    const std::string head =
        std::string("TPF0\x08TOptions\x00", 14) + "\x08Interval\x02\x03\x03" + "Foo";
    // Tag 01 opens a list, so 300 of them are lists within lists. The reader has to refuse at a
    // depth limit, not merely run out of bytes.
    std::string deep = head;
    for (int i = 0; i < 300; ++i)
        deep += '\x01';
    const std::string broken[] = {
        head + std::string("\x0A\xFF\xFF\xFF\xFF", 5), // bytes past the end
        head + std::string("\x12\xFF\xFF\xFF\x7F", 5), // wide text past the end
        head + std::string("\x15", 1),                 // no such tag
        head + std::string("\x0E\x07\x01x", 4),        // an item without its list
        head + std::string("\x01\x02\x01", 3),         // a list cut short
        head + std::string("\x0B\x01", 2),             // a set cut short
        head + std::string("\x05\x00\x00\x00", 4),     // a real cut short
        deep,                                          // nested too deeply
    };
    for (const std::string& bytes : broken) {
        TOptions o = Fresh();
        // Sound bytes for Flash = 5 and the two closing zeros follow the fault, so a reader that
        // carried on would show it in Flash. A cut value may also swallow some of them: the real
        // needs ten bytes, has three, takes seven of these, and leaves a name length of 5 with two
        // bytes behind it.
        EXPECT_THROW(ApplyBinaryForm(bytes + std::string("\x05"
                                                         "Flash\x02\x05\x00\x00",
                                                         10),
                                     o),
                     EReadError)
            << Hex(bytes);
        EXPECT_EQ(o.Interval, 3);
        EXPECT_EQ(o.Flash, 20) << "nothing after the fault";
        EXPECT_THROW(BinaryToText(bytes), EReadError) << Hex(bytes);
    }
}

// Cuts the file at each length from 0 to 243. An entry counts once its last byte is present: the
// first ends at 45, so a cut at 44 leaves it unapplied and a cut at 45 applies it. Cuts at 241 and
// 242 lack closing zeros, yet the twelve entries hold.
TEST_F(FormsTest, EveryCutOfTheFileAppliesTheEntriesItHoldsWhole) {
    // Where each entry of the default file ends, in file order.
    const std::size_t ends[] = {45, 81, 112, 132, 163, 182, 193, 201, 210, 219, 230, 241};
    // A record that differs from the file in every entry.
    auto start = [] {
        TOptions o = Fresh(true);
        TFont& f = o.BannerFont();
        f.Charset = 238;
        f.Color = 0xFF;
        f.Height = -30;
        f.SetName("Arial");
        f.Style = fsItalic;
        o.Interval = 9;
        o.Flash = 99;
        o.Method = 1;
        o.Select = 1;
        o.Opacity = 1;
        o.Position = 2;
        return o;
    };
    for (std::size_t n = 0; n <= kDefaultFile.size(); ++n) {
        TOptions o = start();
        // Most cuts end in an error, which is expected; the comparison below looks at what was
        // applied before it.
        try {
            ApplyBinaryForm(ConfigFileForm(std::string_view(kDefaultFile).substr(0, n)), o);
        } catch (const EReadError&) {
        }
        const bool applied[12] = {!o.UseRegistry,
                                  o.BannerFont().Charset == 1,
                                  o.BannerFont().Color == clWindowText,
                                  o.BannerFont().Height == -11,
                                  o.BannerFont().Name() == "MS Sans Serif",
                                  o.BannerFont().Style == 0,
                                  o.Interval == 4,
                                  o.Flash == 20,
                                  o.Method == 0,
                                  o.Select == 0,
                                  o.Opacity == 150,
                                  o.Position == 0};
        for (int e = 0; e < 12; ++e)
            EXPECT_EQ(applied[e], n >= ends[e]) << "cut at " << n << ", entry " << e;
    }
}

TEST_F(FormsTest, HostileLengthsAndDepthsFailCleanly) {
    std::string file = kDefaultFile;
    file[14] = file[15] = file[16] = file[17] = '\xFF'; // length field is not trusted
    TOptions o = Fresh(true);
    ApplyBinaryForm(ConfigFileForm(file), o);
    EXPECT_FALSE(o.UseRegistry);

    const std::string huge[] = {
        std::string("TPF0\x08TOptions\x00\x0F"
                    "BannerFont.Name\x0C\xFF\xFF\xFF\xFF",
                    35),
        std::string("TPF0\x08TOptions\x00\x0F"
                    "BannerFont.Name\x12\xFF\xFF\xFF\xFF",
                    35),
        std::string("TPF0\x08TOptions\x00\x0F"
                    "BannerFont.Name\x14\xFF\xFF\xFF\x7F",
                    35),
    };
    for (const std::string& h : huge) {
        TOptions t = Fresh();
        EXPECT_THROW(ApplyBinaryForm(h, t), EReadError);
    }
    // A wrong first or second byte is refused, while FF 0A 00 with nothing after it is accepted
    // and yields an empty form.
    EXPECT_THROW(ConfigFileForm("\xFE\x0A"), EReadError);
    EXPECT_THROW(ConfigFileForm(std::string("\xFF\x0B\x00", 3)), EReadError);
    EXPECT_EQ(ConfigFileForm(std::string("\xFF\x0A\x00", 3)), "");

    // A parser that recursed without a limit would exhaust the stack on input like this, which no
    // test could catch. The depth has to end as an ordinary parse error, for objects and for lists
    // alike.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "object A ";
    EXPECT_THROW(TextToBinary(deep), EParserError);
    std::string lists = "object TOptions Flash = ";
    lists += std::string(100000, '(');
    EXPECT_THROW(TextToBinary(lists), EParserError);
}

// Longer than a megabyte and than 65536 entries: a reader with a fixed
// buffer, or a 16-bit size or count, would stop short or wrap round, and the
// last of the repeated entries would not be the one that holds. (The fuzz
// lane's long run reads a text ten times as long.)
TEST_F(FormsTest, LargeTextLoads) {
    std::string text =
        "object TOptions\r\n  Interval = 7\r\n  BannerFont.Name = 'Tahoma' + 'x'\r\n";
    std::int32_t last = 0;
    // The conditions are joined by "or", so the loop goes on until the text is over a megabyte and
    // has more than 65536 entries, not just one of the two.
    for (int i = 0; text.size() <= (std::size_t{1} << 20) || i <= (1 << 16); ++i) {
        // Neighbouring entries differ, so losing the last one shows. So does a count that wraps:
        // the entry 65536 places earlier differs too, as 65536 is not a multiple of 1000.
        last = i % 1000 + 1;
        text += "  Flash = " + std::to_string(last) + "\r\n";
    }
    text += "end\r\n";
    TOptions o = Fresh();
    o.LoadFromText(text);
    EXPECT_EQ(o.Interval, 7);
    EXPECT_EQ(o.Flash, last);
    EXPECT_EQ(o.BannerFont().Name(), "Tahomax");
}

TEST_F(FormsTest, AnyRecordSurvivesBothForms) {
    // A fixed seed repeats the same records from run to run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(20261215);
    // Draws in 64 bits, so both ends of the 32-bit range can be given as bounds, then narrows the
    // result, which fits as long as the bounds do.
    auto any = [&](std::int64_t lo, std::int64_t hi) {
        return static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(lo, hi)(rng));
    };
    // Values on both sides of the one-byte and two-byte limits, where the binary form changes its
    // tag, and the two ends of the 32-bit range. One draw in three comes from here, as random
    // integers would hardly ever hit them.
    const std::int32_t edges[] = {0,     -1,    127,    128,    -128,       -129,
                                  32767, 32768, -32768, -32769, 2147483647, -2147483647 - 1};
    auto integer = [&] {
        return any(0, 2) == 0 ? edges[any(0, 11)] : any(-2147483648LL, 2147483647LL);
    };
    for (int round = 0; round < 500; ++round) {
        TOptions o = Fresh(any(0, 1) == 1);
        TFont& f = o.BannerFont();
        f.Charset = static_cast<std::uint8_t>(any(0, 255));
        f.Color = any(0, 3) == 0
                      ? static_cast<TColor>(0x80000000u + static_cast<unsigned>(any(0, 40)))
                      : integer();
        f.Height = integer();
        std::string name;
        const int length = any(0, 31);
        for (int i = 0; i < length; ++i) {
            char c;
            // Draws again when the byte has no character in the code page. Such a byte becomes
            // U+FFFD and could not come back as itself, so the comparison would fail for a name
            // that cannot be stored.
            do {
                c = static_cast<char>(any(1, 255));
            } while (kCp1250.ToUnicode(std::string(1, c))[0] == 0xFFFD);
            name += c;
        }
        f.SetName(name);
        f.Pitch = static_cast<TFontPitch>(any(0, 2));
        // 0 to 15 covers the combinations of four style bits.
        f.Style = static_cast<TFontStyles>(any(0, 15));
        o.Interval = integer();
        o.Flash = integer();
        o.Method = integer();
        o.Select = integer();
        o.Opacity = integer();
        o.Position = integer();

        // Starts from the opposite UseRegistry, so agreement afterwards shows that the value was
        // read and not already there.
        TOptions fromText = Fresh(!o.UseRegistry);
        fromText.LoadFromText(o.SaveToText());
        TOptions fromBinary = Fresh(!o.UseRegistry);
        ApplyBinaryForm(ConfigFileForm(BuildConfigFile(WriteBinaryForm(o))), fromBinary);
        for (const TOptions* r : {&fromText, &fromBinary}) {
            EXPECT_EQ(r->UseRegistry, o.UseRegistry);
            EXPECT_EQ(r->BannerFont(), o.BannerFont()) << o.SaveToText();
            EXPECT_EQ(r->Interval, o.Interval);
            EXPECT_EQ(r->Flash, o.Flash);
            EXPECT_EQ(r->Method, o.Method);
            EXPECT_EQ(r->Select, o.Select);
            EXPECT_EQ(r->Opacity, o.Opacity);
            EXPECT_EQ(r->Position, o.Position);
        }
    }
}

} // namespace
