#include "library/EditRules.h"

#include "base/CodePage.h"
#include "base/Words.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

bool IsBlank(char16_t c) {
    return c <= 32;
}

// The byte of code page 1250 for a UTF-16 unit, 0 when it has none.
unsigned char Cp1250Byte(char16_t unit) {
    if (unit < 0x80)
        return static_cast<unsigned char>(unit);
    static const std::array<char16_t, 128> high = [] {
        std::array<char16_t, 128> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            const char byte = static_cast<char>(0x80 + i);
            table[i] = Cp1250ToUtf16(std::string_view(&byte, 1))[0];
        }
        return table;
    }();
    // The five bytes the code page leaves undefined read as control
    // characters; such a letter typed is not written as one of them.
    if (unit < 0xA0)
        return 0;
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// A letter as it is named in a message: itself in quotes, or its number
// where it shows as nothing (a control character, half a pair).
std::string Named(std::u16string_view letter) {
    if (letter.size() == 1 && (letter[0] < 32 || IsSurrogate(letter[0]))) {
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(letter[0]));
        return number;
    }
    return Format(TWord::Quoted, {Utf16ToUtf8(letter)});
}

// The letters of a text (a surrogate pair as one), each named once, in order.
template <class Keep> std::string NamedLetters(std::u16string_view text, Keep&& refused) {
    std::vector<std::u16string_view> seen;
    std::string names;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t length = 1;
        if (i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            length = 2;
        const std::u16string_view letter = text.substr(i, length);
        i += length - 1;
        if (!refused(letter) || std::find(seen.begin(), seen.end(), letter) != seen.end())
            continue;
        seen.push_back(letter);
        names += (names.empty() ? "" : ", ") + Named(letter);
    }
    return names;
}

// The text as UTF-16, its halves of pairs kept as they are.
std::u16string Units(std::string_view text) {
    return Wtf8ToUtf16(text);
}

// Letter case folded as the file system folds it, for the letters names are
// written in: Latin (with Central European letters), Greek and Cyrillic.
char16_t Folded(char16_t c) {
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs of capital and small letter; two runs start at an odd one.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if ((c % 2 == 1) != oddCapitals)
            return static_cast<char16_t>(c - 1);
    }
    return c;
}

bool IsReservedDevice(std::u16string name) {
    // Windows takes the part before the first dot, blanks after it dropped.
    name = name.substr(0, name.find(u'.'));
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    for (char16_t& c : name)
        c = Folded(c);
    for (const std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"})
        if (name == device)
            return true;
    if (name.size() == 4 && (name.substr(0, 3) == u"COM" || name.substr(0, 3) == u"LPT")) {
        const char16_t n = name[3];
        return (n >= u'1' && n <= u'9') || n == 0xB9 || n == 0xB2 || n == 0xB3;
    }
    return false;
}

} // namespace

std::string TypedText(std::string_view typed) {
    const std::u16string units = Units(typed);
    std::size_t b = 0, e = units.size();
    while (b < e && IsBlank(units[b]) && units[b] != u'\r' && units[b] != u'\n')
        ++b;
    while (e > b && IsBlank(units[e - 1]) && units[e - 1] != u'\r' && units[e - 1] != u'\n')
        --e;
    return Utf16ToWtf8(std::u16string_view(units).substr(b, e - b));
}

std::string EntryRefusal(std::string_view text, TTextEncoding encoding) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return Word(TWord::EntryLineBreak);
    const std::u16string units = Units(text);
    if (std::all_of(units.begin(), units.end(), IsBlank))
        return Word(TWord::EntryEmpty);
    if (units[0] == u'-')
        return Word(TWord::EntryDash);
    // A byte of value 0 would end the file's text there.
    if (units.find(u'\0') != std::u16string::npos)
        return Format(TWord::EntryNotInUtf8, {Named(u"\0")});
    switch (encoding) {
    case TTextEncoding::Cp1250:
        if (const std::string letters = NamedLetters(
                units, [](std::u16string_view l) { return l.size() > 1 || Cp1250Byte(l[0]) == 0; });
            !letters.empty())
            return Format(TWord::EntryNotInCp1250, {letters});
        break;
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom:
        // Half of a pair is no text UTF-8 can hold, and a file with it would
        // read as code page 1250.
        if (const std::string letters = NamedLetters(
                units, [](std::u16string_view l) { return l.size() == 1 && IsSurrogate(l[0]); });
            !letters.empty())
            return Format(TWord::EntryNotInUtf8, {letters});
        break;
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be:
        break;
    }
    return {};
}

std::string ParserTextOf(std::string_view text, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Cp1250)
        return std::string(text);
    std::string out;
    for (const char16_t unit : Units(text))
        out += static_cast<char>(Cp1250Byte(unit));
    return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    std::u16string x = Units(a), y = Units(b);
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (Folded(x[i]) != Folded(y[i]))
            return false;
    return true;
}

std::string CategoryNameRefusal(std::string_view name, const std::vector<std::string>& names,
                                std::size_t room) {
    const std::u16string units = Units(name);
    if (std::all_of(units.begin(), units.end(), [](char16_t c) { return c == u' '; }))
        return Word(TWord::CategoryNameEmpty);
    if (const std::string letters = NamedLetters(
            units,
            [](std::u16string_view l) {
                return l.size() == 1 && (l[0] < 32 || IsSurrogate(l[0]) ||
                                         std::u16string_view(u"\\/:*?\"<>|").find(l[0]) !=
                                             std::u16string_view::npos);
            });
        !letters.empty())
        return Format(TWord::CategoryNameChars, {letters});
    if (units.back() == u'.' || units.back() == u' ')
        return Word(TWord::CategoryNameEnd);
    if (IsReservedDevice(units))
        return Format(TWord::CategoryNameReserved, {Format(TWord::Quoted, {name})});
    if (units.size() > room)
        return Format(TWord::CategoryNameLong, {std::to_string(room)});
    for (const std::string& other : names)
        if (SameNameIgnoringCase(name, other))
            return Format(TWord::CategoryNameTaken, {Format(TWord::Quoted, {other})});
    return {};
}

std::string NewCategoryBytes(std::string_view name) {
    const std::u16string units = Units(name);
    const bool fits =
        std::all_of(units.begin(), units.end(), [](char16_t c) { return Cp1250Byte(c) != 0; });
    return fits ? "-\r\n" : "\xEF\xBB\xBF-\r\n";
}
