// The catalogue of words: whole, readable as UTF-8, its patterns filled as
// written, and the texts the user is promised word for word left as they are.
#include "base/Words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool WellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = c < 0x80                 ? 1
                             : c >= 0xC2 && c <= 0xDF ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
        if (length == 0 || i + length > s.size())
            return false;
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

TEST(WordsTest, EveryWordIsThereAsWellFormedUtf8) {
    EXPECT_TRUE(WellFormedUtf8("\xC5\x99"));
    for (const char* bad : {"\x80", "\xC5", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(WellFormedUtf8(bad)) << "the check itself";
    for (int i = 0; i < static_cast<int>(TWord::Count); ++i) {
        const char* text = Word(static_cast<TWord>(i));
        ASSERT_NE(text, nullptr) << i;
        EXPECT_GT(std::strlen(text), 0u) << "word " << i;
        EXPECT_TRUE(WellFormedUtf8(text)) << "word " << i;
    }
    EXPECT_STREQ(Word(TWord::Count), "");
}

// Texts that must read exactly so, byte for byte (UTF-8 spelled out, so no
// editor's or compiler's idea of the source's code page can touch them).
TEST(WordsTest, TheTextsThatArePromisedWordForWordStayAsTheyAre) {
    const struct {
        TWord word;
        const char* text;
    } cases[] = {
        {TWord::PageFont, "Font"},
        {TWord::PagePosition, "Pozice"},
        {TWord::PageInterval, "\xC4\x8C"
                              "asov\xC3\xBD interval"},
        {TWord::PageList, "Afirmace"},
        {TWord::PageMethod, "Zp\xC5\xAF"
                            "sob zobrazeni"},
        {TWord::Start, "&Start"},
        {TWord::Stop, "Sto&p"},
        {TWord::Exit, "E&xit"},
        {TWord::ChangeFont, "Zm\xC4\x9Bnit font ..."},
        {TWord::SampleText, "Text afirmace"},
        {TWord::PositionGroup, "Zobrazit afirmaci"},
        {TWord::PositionAtCursor, "nad kurzor my\xC5\xA1i"},
        {TWord::PositionCentre, "do st\xC5\x99"
                                "edu obrazovky"},
        {TWord::PositionStored, "podle nastaven\xC3\xAD"},
        {TWord::SetPosition, "Nastavit pozici afirmace"},
        {TWord::IntervalLabel, "Interval v sekund\xC3\xA1"
                               "ch"},
        {TWord::FlashLabel, "Doba bliknut\xC3\xAD v milisekund\xC3\xA1"
                            "ch"},
        {TWord::ChooseList, "Vybrat seznam ..."},
        {TWord::SelectGroup, "Vyb\xC3\xADrat afirmace "},
        {TWord::SelectSequential, "Sekven\xC4\x8Dn\xC4\x9B"},
        {TWord::SelectRandom, "N\xC3\xA1hodn\xC4\x9B"},
        {TWord::MethodGroup, "Metoda"},
        {TWord::MethodFlash, "Blik\xC3\xA1n\xC3\xAD"},
        {TWord::MethodPermanent, "Permanentn\xC3\xAD pr\xC5\xAFhledn\xC3\xA9"},
        {TWord::OpacityLabel, "Pr\xC5\xAFhlednost"},
        {TWord::NothingChosen, "Nen\xC3\xAD vybr\xC3\xA1na \xC5\xBE\xC3\xA1"
                               "dn\xC3\xA1 afirmace!"},
        {TWord::WarningCaption, "Warning"},
        {TWord::TitlePrefix, "Tavimor "},
        {TWord::ListTitle, "Seznam afirmac\xC3\xAD"},
        {TWord::Close, "Zav\xC5\x99\xC3\xADt"},
        {TWord::CategoriesLabel, "Kategorie afirmac\xC3\xAD"},
        {TWord::EntriesLabel, "Afirmace"},
        {TWord::BannerOk, "OK"},
        {TWord::EmptyKey, "Key cannot be an empty string"},
        {TWord::PauseItem, "&Pozastavit"},
        {TWord::PauseQuarter, "na &15 minut"},
        {TWord::PauseHour, "na 1 &hodinu"},
        {TWord::PauseTomorrow, "do &z\xC3\xAD"
                               "t\xC5\x99ka"},
        {TWord::ResumeItem, "Po&kra\xC4\x8Dovat"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Word(c.word), c.text) << static_cast<int>(c.word);
    // Patterns, as filled with what the program puts in them.
    EXPECT_EQ(
        Format(TWord::HotKeyTaken, {"WIN+SPACE"}),
        "Kl\xC3\xA1vesov\xC3\xA1 zkratka WIN+SPACE je ji\xC5\xBE pou\xC5\xBE\xC3\xADv\xC3\xA1na "
        "jinou aplikac\xC3\xAD");
    EXPECT_EQ(Format(TWord::KeyNotFound, {"x"}), "Key \"x\" not found");
    EXPECT_EQ(Format(TWord::CannotOpenFile, {"C:\\a.tvm"}), "Cannot open file C:\\a.tvm");
    EXPECT_EQ(Format(TWord::CannotCreateFile, {"C:\\a.tvm"}), "Cannot create file C:\\a.tvm");
}

TEST(WordsTest, APatternTakesItsTextsInOrderAndOnlyOnce) {
    const struct {
        const char* pattern;
        std::initializer_list<std::string_view> texts;
        const char* out;
    } cases[] = {
        {"no place", {"x"}, "no place"},
        {"%s", {"x"}, "x"},
        {"a %s b %s c", {"1", "2"}, "a 1 b 2 c"},
        // A text's own "%s" is text, not a place.
        {"[%s] [%s]", {"%s", "y"}, "[%s] [y]"},
        // Too few texts: the places left stay empty; too many: the rest unused.
        {"%s-%s", {"x"}, "x-"},
        {"%s", {"x", "y"}, "x"},
        {"%s%s", {}, ""},
        {"100%", {"x"}, "100%"},
        {"%", {}, "%"},
        {"", {"x"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.texts), c.out) << c.pattern;
}

} // namespace
