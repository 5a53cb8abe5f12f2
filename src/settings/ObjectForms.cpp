#include "settings/ObjectForms.h"

#include "settings/kvOptions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// ---------------------------------------------------------------- name tables

struct NamedValue {
    const char* name;
    std::int32_t value;
};

constexpr std::int32_t Sys(int index) {
    return static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(index));
}

constexpr std::array<NamedValue, 18> kCharsets{{
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", 1},
    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},
    {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},
    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},
    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

constexpr std::array<NamedValue, 52> kColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", Sys(0)},
    {"clBackground", Sys(1)},
    {"clActiveCaption", Sys(2)},
    {"clInactiveCaption", Sys(3)},
    {"clMenu", Sys(4)},
    {"clWindow", Sys(5)},
    {"clWindowFrame", Sys(6)},
    {"clMenuText", Sys(7)},
    {"clWindowText", Sys(8)},
    {"clCaptionText", Sys(9)},
    {"clActiveBorder", Sys(10)},
    {"clInactiveBorder", Sys(11)},
    {"clAppWorkSpace", Sys(12)},
    {"clHighlight", Sys(13)},
    {"clHighlightText", Sys(14)},
    {"clBtnFace", Sys(15)},
    {"clBtnShadow", Sys(16)},
    {"clGrayText", Sys(17)},
    {"clBtnText", Sys(18)},
    {"clInactiveCaptionText", Sys(19)},
    {"clBtnHighlight", Sys(20)},
    {"cl3DDkShadow", Sys(21)},
    {"cl3DLight", Sys(22)},
    {"clInfoText", Sys(23)},
    {"clInfoBk", Sys(24)},
    {"clHotLight", Sys(26)},
    {"clGradientActiveCaption", Sys(27)},
    {"clGradientInactiveCaption", Sys(28)},
    {"clMenuHighlight", Sys(29)},
    {"clMenuBar", Sys(30)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

template <std::size_t N>
const char* NameOf(const std::array<NamedValue, N>& table, std::int32_t value) {
    for (const NamedValue& nv : table)
        if (nv.value == value)
            return nv.name;
    return nullptr;
}

template <std::size_t N>
bool ValueOf(const std::array<NamedValue, N>& table, std::string_view name, int& value) {
    for (const NamedValue& nv : table)
        if (SameText(nv.name, name)) {
            value = nv.value;
            return true;
        }
    return false;
}

constexpr std::array<const char*, 4> kStyleNames{"fsBold", "fsItalic", "fsUnderline",
                                                 "fsStrikeOut"};
constexpr std::array<TFontStyle, 4> kStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut};
constexpr std::array<const char*, 3> kPitchNames{"fpDefault", "fpVariable", "fpFixed"};

// The record's integer properties, in their stored order.
struct IntegerProperty {
    const char* name;
    std::int32_t TOptions::*field;
};
constexpr std::array<IntegerProperty, 6> kIntegerProperties{{
    {"Interval", &TOptions::Interval},
    {"Flash", &TOptions::Flash},
    {"Method", &TOptions::Method},
    {"Select", &TOptions::Select},
    {"Opacity", &TOptions::Opacity},
    {"Position", &TOptions::Position},
}};

// ---------------------------------------------------------------- writing

class BinaryWriter {
public:
    std::string bytes;

    void Byte(unsigned v) { bytes += static_cast<char>(v & 0xFF); }
    void Le(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i)
            Byte(static_cast<unsigned>(v >> (8 * i)));
    }
    void ShortString(std::string_view s) {
        if (s.size() > 255)
            throw EParserError("Name too long: " + std::string(s.substr(0, 40)));
        Byte(static_cast<unsigned>(s.size()));
        bytes.append(s);
    }
    void Integer(std::int64_t v) {
        if (v >= -128 && v <= 127) {
            Byte(vaInt8);
            Le(static_cast<std::uint64_t>(v), 1);
        } else if (v >= -32768 && v <= 32767) {
            Byte(vaInt16);
            Le(static_cast<std::uint64_t>(v), 2);
        } else if (v >= std::numeric_limits<std::int32_t>::min() &&
                   v <= std::numeric_limits<std::int32_t>::max()) {
            Byte(vaInt32);
            Le(static_cast<std::uint64_t>(v), 4);
        } else {
            Byte(vaInt64);
            Le(static_cast<std::uint64_t>(v), 8);
        }
    }
    void Ident(std::string_view name) {
        Byte(vaIdent);
        ShortString(name);
    }
    // ASCII text keeps its bytes; other text goes as UTF-8 when that is
    // shorter than UTF-16, else as UTF-16.
    void String(std::u16string_view text) {
        bool ascii = true;
        for (char16_t c : text)
            if (c >= 0x80)
                ascii = false;
        if (ascii) {
            if (text.size() <= 255) {
                Byte(vaString);
                Le(text.size(), 1);
            } else {
                Byte(vaLString);
                Le(text.size(), 4);
            }
            for (char16_t c : text)
                Byte(c);
            return;
        }
        const std::string utf8 = Utf16ToUtf8(text);
        if (utf8.size() < text.size() * 2) {
            Byte(vaUTF8String);
            Le(utf8.size(), 4);
            bytes += utf8;
        } else {
            Byte(vaWString);
            Le(text.size(), 4);
            for (char16_t c : text)
                Le(c, 2);
        }
    }
};

// ---------------------------------------------------------------- reading

class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    unsigned char Peek() const {
        Need(1);
        return static_cast<unsigned char>(bytes_[pos_]);
    }
    unsigned char Byte() {
        Need(1);
        return static_cast<unsigned char>(bytes_[pos_++]);
    }
    std::uint64_t Le(int count) {
        Need(static_cast<std::size_t>(count));
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                 << (8 * i);
        pos_ += static_cast<std::size_t>(count);
        return v;
    }
    std::string_view Bytes(std::uint64_t count) {
        if (count > bytes_.size() - pos_)
            Fail();
        const std::string_view s = bytes_.substr(pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return s;
    }
    std::string_view ShortString() { return Bytes(Byte()); }

    void Signature() {
        if (Bytes(4) != "TPF0")
            throw EReadError("Invalid stream format");
    }
    // Inherited and inline objects carry a flags byte, and a child position.
    void Prefix() {
        if (!AtEnd() && (Peek() & 0xF0) == 0xF0) {
            const unsigned flags = Byte() & 0x0F;
            if (flags & 2)
                IntegerValue(Byte());
        }
    }
    std::int64_t IntegerValue(unsigned char tag) {
        switch (tag) {
        case vaInt8:
            return static_cast<std::int8_t>(Le(1));
        case vaInt16:
            return static_cast<std::int16_t>(Le(2));
        case vaInt32:
            return static_cast<std::int32_t>(Le(4));
        default:
            throw EReadError("Invalid property value");
        }
    }
    std::u16string StringValue(unsigned char tag, const TAnsiCodePage& cp) {
        switch (tag) {
        case vaString:
            return cp.ToUnicode(Bytes(Byte()));
        case vaLString:
            return cp.ToUnicode(Bytes(Le(4)));
        case vaUTF8String:
            return Utf8ToUtf16(Bytes(Le(4)));
        case vaWString: {
            const std::uint64_t units = Le(4);
            if (units > (bytes_.size() - pos_) / 2)
                Fail();
            std::u16string s;
            s.reserve(static_cast<std::size_t>(units));
            for (std::uint64_t i = 0; i < units; ++i)
                s += static_cast<char16_t>(Le(2));
            return s;
        }
        default:
            throw EReadError("Invalid property value");
        }
    }

    [[noreturn]] static void Fail() { throw EReadError("Stream read error"); }

private:
    void Need(std::size_t n) const {
        if (n > bytes_.size() - pos_)
            Fail();
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------- binary to text

std::string StringText(std::u16string_view text) {
    std::string out;
    bool quoted = false;
    for (char16_t c : text) {
        if (c >= 32 && c <= 127 && c != u'\'') {
            if (!quoted)
                out += '\'';
            quoted = true;
            out += static_cast<char>(c);
        } else {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(static_cast<unsigned>(c));
        }
    }
    if (quoted)
        out += '\'';
    return out.empty() ? "''" : out;
}

std::string ValueText(BinaryReader& in, const TAnsiCodePage& cp) {
    const unsigned char tag = in.Byte();
    switch (tag) {
    case vaNull:
        return "Null";
    case vaNil:
        return "nil";
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return std::to_string(in.IntegerValue(tag));
    case vaInt64:
        return std::to_string(static_cast<std::int64_t>(in.Le(8)));
    case vaIdent:
        return std::string(in.ShortString());
    case vaSet: {
        std::string out = "[";
        for (bool first = true;; first = false) {
            const std::string_view member = in.ShortString();
            if (member.empty())
                break;
            if (!first)
                out += ", ";
            out += member;
        }
        return out + "]";
    }
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        return StringText(in.StringValue(tag, cp));
    default:
        throw EReadError("Invalid property value");
    }
}

void ObjectText(BinaryReader& in, const TAnsiCodePage& cp, std::string& out, int depth) {
    if (depth > 64)
        throw EReadError("Objects nested too deeply");
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    in.Prefix();
    const std::string className(in.ShortString());
    const std::string objectName(in.ShortString());
    out += indent + "object " + (objectName.empty() ? "" : objectName + ": ") + className + "\r\n";
    while (in.Peek() != 0) {
        const std::string name(in.ShortString());
        out += indent + "  " + name + " = " + ValueText(in, cp) + "\r\n";
    }
    in.Byte();
    while (in.Peek() != 0)
        ObjectText(in, cp, out, depth + 1);
    in.Byte();
    out += indent + "end\r\n";
}

// ---------------------------------------------------------------- text to binary

enum class Tok { End, Symbol, Integer, Real, String, Char };

struct Token {
    Tok kind = Tok::End;
    std::string text; // symbol, the number as written, or the character
    std::int64_t integer = 0;
    char realSuffix = 0;
    // Strings: bytes of a byte string, or code units of a Unicode one.
    bool unicode = false;
    std::string bytes;
    std::u16string units;
};

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : s_(text) {}

    const Token& Current() const { return tok_; }

    void Next() {
        SkipBlanks();
        tok_ = Token{};
        if (pos_ >= s_.size())
            return;
        const char c = s_[pos_];
        if (IsIdentStart(c)) {
            const std::size_t start = pos_;
            while (pos_ < s_.size() && IsIdentChar(s_[pos_]))
                ++pos_;
            tok_.kind = Tok::Symbol;
            tok_.text = std::string(s_.substr(start, pos_ - start));
        } else if (c == '\'' || c == '#') {
            StringToken();
        } else if (c == '$') {
            HexNumber();
        } else if (IsDigit(c) || (c == '-' && pos_ + 1 < s_.size() && IsDigit(s_[pos_ + 1]))) {
            Number();
        } else {
            tok_.kind = Tok::Char;
            tok_.text = std::string(1, c);
            ++pos_;
        }
    }

    // The bytes of a "{...}" value, read from just after the brace.
    std::string HexBytes() {
        std::string out;
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (pos_ >= s_.size())
                Error("Unterminated binary value");
            const char c = s_[pos_++];
            if (c == '}')
                break;
            const int v = HexValue(c);
            if (v < 0)
                Error("Invalid binary value");
            if (high < 0) {
                high = v;
            } else {
                out += static_cast<char>(high * 16 + v);
                high = -1;
            }
        }
        if (high >= 0)
            Error("Invalid binary value");
        return out;
    }

    [[noreturn]] void Error(const std::string& what) const {
        throw EParserError(what + " at offset " + std::to_string(pos_));
    }

private:
    void SkipBlanks() {
        while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) >= 1 &&
               static_cast<unsigned char>(s_[pos_]) <= 32)
            ++pos_;
    }

    void StringToken() {
        struct Piece {
            std::uint32_t code;
            bool fromHash;
        };
        std::vector<Piece> pieces;
        bool unicode = false;
        while (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '#')) {
            if (s_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n')
                        Error("Unterminated string");
                    const char c = s_[pos_++];
                    if (c == '\'') {
                        if (pos_ < s_.size() && s_[pos_] == '\'') {
                            ++pos_;
                            pieces.push_back({'\'', false});
                            continue;
                        }
                        break;
                    }
                    pieces.push_back({static_cast<unsigned char>(c), false});
                }
            } else {
                ++pos_;
                if (pos_ >= s_.size() || !IsDigit(s_[pos_]))
                    Error("Invalid character code");
                std::uint32_t code = 0;
                while (pos_ < s_.size() && IsDigit(s_[pos_])) {
                    code = code * 10 + static_cast<std::uint32_t>(s_[pos_++] - '0');
                    if (code > 0xFFFF)
                        Error("Character code out of range");
                }
                if (code >= 128)
                    unicode = true;
                pieces.push_back({code, true});
            }
        }
        tok_.kind = Tok::String;
        tok_.unicode = unicode;
        for (const Piece& p : pieces) {
            if (unicode)
                tok_.units += static_cast<char16_t>(p.code);
            else
                tok_.bytes += static_cast<char>(p.code);
        }
    }

    void HexNumber() {
        ++pos_;
        const std::size_t start = pos_;
        std::uint64_t v = 0;
        while (pos_ < s_.size() && HexValue(s_[pos_]) >= 0) {
            if (pos_ - start >= 16)
                Error("Number out of range");
            v = v * 16 + static_cast<std::uint64_t>(HexValue(s_[pos_++]));
        }
        if (pos_ == start)
            Error("Invalid hexadecimal number");
        tok_.kind = Tok::Integer;
        tok_.integer = static_cast<std::int64_t>(v);
        tok_.text = "$" + std::string(s_.substr(start, pos_ - start));
    }

    static bool IsRealChar(char c) {
        return IsDigit(c) || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e';
    }
    static bool IsRealSuffix(char c) {
        return c == 'c' || c == 'C' || c == 'd' || c == 'D' || c == 's' || c == 'S';
    }

    void Number() {
        const std::size_t start = pos_;
        if (s_[pos_] == '-')
            ++pos_;
        while (pos_ < s_.size() && IsDigit(s_[pos_]))
            ++pos_;
        bool real = false;
        if (pos_ < s_.size() && IsRealChar(s_[pos_])) {
            real = true;
            while (pos_ < s_.size() && IsRealChar(s_[pos_]))
                ++pos_;
        }
        const std::string_view written = s_.substr(start, pos_ - start);
        if (pos_ < s_.size() && IsRealSuffix(s_[pos_])) {
            real = true;
            tok_.realSuffix = static_cast<char>(s_[pos_++] | 0x20);
        }
        tok_.text = std::string(written);
        if (real) {
            tok_.kind = Tok::Real;
            return;
        }
        std::int64_t v = 0;
        const auto r = std::from_chars(written.data(), written.data() + written.size(), v);
        if (r.ec != std::errc() || r.ptr != written.data() + written.size())
            Error("Number out of range");
        tok_.kind = Tok::Integer;
        tok_.integer = v;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    Token tok_;
};

// 80-bit x87 extended precision, the width of the form's real numbers.
void WriteExtended(BinaryWriter& out, double value) {
    std::uint16_t signExp = std::signbit(value) ? 0x8000 : 0;
    std::uint64_t mantissa = 0;
    const double mag = std::fabs(value);
    if (std::isinf(mag)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (std::isnan(value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (mag != 0) {
        int exp = 0;
        const double frac = std::frexp(mag, &exp); // mag = frac * 2^exp, frac in [0.5, 1)
        mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 64));
        signExp |= static_cast<std::uint16_t>(exp - 1 + 16383);
    }
    out.Le(mantissa, 8);
    out.Le(signExp, 2);
}

class TextToBinaryConverter {
public:
    TextToBinaryConverter(std::string_view text, const TAnsiCodePage& cp) : lex_(text), cp_(cp) {}

    std::string Convert() {
        out_.bytes = "TPF0";
        lex_.Next();
        Object(0);
        // Whatever follows the outermost "end" is not read.
        return std::move(out_.bytes);
    }

private:
    static constexpr int kMaxDepth = 200;

    const Token& Cur() const { return lex_.Current(); }
    bool IsSymbol(const char* word) const {
        return Cur().kind == Tok::Symbol && SameText(Cur().text, word);
    }
    bool IsChar(char c) const { return Cur().kind == Tok::Char && Cur().text[0] == c; }
    void ExpectChar(char c) {
        if (!IsChar(c))
            lex_.Error(std::string("'") + c + "' expected");
        lex_.Next();
    }
    std::string ExpectSymbol() {
        if (Cur().kind != Tok::Symbol)
            lex_.Error("Identifier expected");
        std::string s = Cur().text;
        lex_.Next();
        return s;
    }
    bool AtObjectKeyword() const {
        return IsSymbol("object") || IsSymbol("inherited") || IsSymbol("inline");
    }
    void Deeper(int depth) const {
        if (depth > kMaxDepth)
            lex_.Error("Nested too deeply");
    }
    std::string DottedName() {
        std::string name = ExpectSymbol();
        while (IsChar('.')) {
            lex_.Next();
            name += "." + ExpectSymbol();
        }
        return name;
    }

    void Object(int depth) {
        Deeper(depth);
        unsigned flags = 0;
        if (IsSymbol("inherited"))
            flags = 1;
        else if (IsSymbol("inline"))
            flags = 4;
        else if (!IsSymbol("object"))
            lex_.Error("'object' expected");
        lex_.Next();
        std::string objectName;
        std::string className = ExpectSymbol();
        if (IsChar(':')) {
            lex_.Next();
            objectName = className;
            className = ExpectSymbol();
        }
        std::int64_t position = 0;
        if (IsChar('[')) {
            lex_.Next();
            if (Cur().kind != Tok::Integer)
                lex_.Error("Integer expected");
            position = Cur().integer;
            flags |= 2;
            lex_.Next();
            ExpectChar(']');
        }
        if (flags) {
            out_.Byte(0xF0 | flags);
            if (flags & 2)
                out_.Integer(position);
        }
        out_.ShortString(className);
        out_.ShortString(objectName);
        while (Cur().kind == Tok::Symbol && !AtObjectKeyword() && !IsSymbol("end"))
            Entry(depth);
        out_.Byte(0);
        while (AtObjectKeyword())
            Object(depth + 1);
        out_.Byte(0);
        if (!IsSymbol("end"))
            lex_.Error("'end' expected");
        if (depth > 0)
            lex_.Next();
    }

    void Entry(int depth) {
        out_.ShortString(DottedName());
        ExpectChar('=');
        Value(depth + 1);
    }

    void Value(int depth) {
        Deeper(depth);
        const Token& t = Cur();
        switch (t.kind) {
        case Tok::Symbol: {
            const std::string name = DottedName();
            if (SameText(name, "False"))
                out_.Byte(vaFalse);
            else if (SameText(name, "True"))
                out_.Byte(vaTrue);
            else if (SameText(name, "Null"))
                out_.Byte(vaNull);
            else if (SameText(name, "nil"))
                out_.Byte(vaNil);
            else
                out_.Ident(name);
            return;
        }
        case Tok::Integer:
            out_.Integer(t.integer);
            lex_.Next();
            return;
        case Tok::Real:
            RealValue(t);
            lex_.Next();
            return;
        case Tok::String:
            StringValue();
            return;
        case Tok::Char:
            break;
        case Tok::End:
            lex_.Error("Value expected");
        }
        if (IsChar('[')) {
            SetValue();
        } else if (IsChar('(')) {
            lex_.Next();
            out_.Byte(vaList);
            while (!IsChar(')')) {
                if (Cur().kind == Tok::End)
                    lex_.Error("')' expected");
                Value(depth + 1);
            }
            lex_.Next();
            out_.Byte(0);
        } else if (IsChar('<')) {
            CollectionValue(depth);
        } else if (IsChar('{')) {
            const std::string data = lex_.HexBytes();
            out_.Byte(vaBinary);
            out_.Le(data.size(), 4);
            out_.bytes += data;
            lex_.Next();
        } else {
            lex_.Error("Invalid value '" + t.text + "'");
        }
    }

    void RealValue(const Token& t) {
        double v = 0;
        const char* first = t.text.data();
        const char* last = first + t.text.size();
        // A malformed real ("1-2", "5e") is still a real: no entry takes one,
        // so it fails where it is applied and the entries before it stay.
        // Its value is that of its longest readable start.
        if (std::from_chars(first, last, v).ec != std::errc())
            v = 0;
        switch (t.realSuffix) {
        case 's': {
            const float f = static_cast<float>(v);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            out_.Byte(vaSingle);
            out_.Le(bits, 4);
            break;
        }
        case 'c':
            out_.Byte(vaCurrency);
            out_.Le(static_cast<std::uint64_t>(static_cast<std::int64_t>(
                        std::fabs(v * 10000) < 9.2e18 ? std::llround(v * 10000) : 0)),
                    8);
            break;
        case 'd': {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, 8);
            out_.Byte(vaDate);
            out_.Le(bits, 8);
            break;
        }
        default:
            out_.Byte(vaExtended);
            WriteExtended(out_, v);
            break;
        }
    }

    void StringValue() {
        bool unicode = false;
        std::string bytes;
        std::u16string units;
        for (;;) {
            const Token& t = Cur();
            if (t.unicode && !unicode) {
                units = cp_.ToUnicode(bytes);
                unicode = true;
            }
            if (unicode)
                units += t.unicode ? t.units : cp_.ToUnicode(t.bytes);
            else
                bytes += t.bytes;
            lex_.Next();
            if (!IsChar('+'))
                break;
            lex_.Next();
            if (Cur().kind != Tok::String)
                lex_.Error("String expected");
        }
        out_.String(unicode ? units : cp_.ToUnicode(bytes));
    }

    void SetValue() {
        lex_.Next();
        out_.Byte(vaSet);
        if (!IsChar(']')) {
            for (;;) {
                if (Cur().kind != Tok::Symbol && Cur().kind != Tok::Integer)
                    lex_.Error("Identifier expected");
                out_.ShortString(Cur().text);
                lex_.Next();
                if (IsChar(']'))
                    break;
                ExpectChar(',');
            }
        }
        lex_.Next();
        out_.Byte(0);
    }

    void CollectionValue(int depth) {
        lex_.Next();
        out_.Byte(vaCollection);
        while (!IsChar('>')) {
            if (!IsSymbol("item"))
                lex_.Error("'item' expected");
            lex_.Next();
            if (IsChar('[')) {
                lex_.Next();
                if (Cur().kind != Tok::Integer)
                    lex_.Error("Integer expected");
                out_.Integer(Cur().integer);
                lex_.Next();
                ExpectChar(']');
            }
            out_.Byte(vaList);
            while (!IsSymbol("end"))
                Entry(depth + 1);
            lex_.Next();
            out_.Byte(0);
        }
        lex_.Next();
        out_.Byte(0);
    }

    Lexer lex_;
    const TAnsiCodePage& cp_;
    BinaryWriter out_;
};

// ---------------------------------------------------------------- applying

class Applier {
public:
    Applier(BinaryReader& in, TOptions& options, TFont& font, const TAnsiCodePage& cp)
        : in_(in), options_(options), font_(font), cp_(cp) {}

    void Entry(std::string_view name) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = name.find('.', start);
            parts.push_back(name.substr(start, dot - start));
            if (dot == std::string_view::npos)
                break;
            start = dot + 1;
        }
        if (parts.size() == 1)
            Property(parts[0]);
        else if (parts.size() == 2 && SameText(parts[0], "BannerFont"))
            FontAttribute(parts[1]);
        else
            Unknown(name);
    }

private:
    [[noreturn]] static void Unknown(std::string_view name) {
        throw EReadError("Error reading Options." + std::string(name) +
                         ": Property does not exist");
    }
    [[noreturn]] static void Invalid() { throw EReadError("Invalid property value"); }

    std::int32_t Integer() { return static_cast<std::int32_t>(in_.IntegerValue(in_.Byte())); }

    // The names a binary form spells the value with: a name tag, or the
    // tags that stand for False and True.
    bool Boolean() {
        const unsigned char tag = in_.Byte();
        if (tag == vaFalse)
            return false;
        if (tag == vaTrue)
            return true;
        if (tag == vaIdent) {
            const std::string_view name = in_.ShortString();
            if (SameText(name, "False"))
                return false;
            if (SameText(name, "True"))
                return true;
        }
        Invalid();
    }

    void Property(std::string_view name) {
        for (const IntegerProperty& p : kIntegerProperties)
            if (SameText(name, p.name)) {
                options_.*p.field = Integer();
                return;
            }
        if (SameText(name, "UseRegistry"))
            options_.UseRegistry = Boolean();
        else if (SameText(name, "BannerFont"))
            Invalid(); // an object takes no value of its own
        else
            Unknown(name);
    }

    void FontAttribute(std::string_view name) {
        if (SameText(name, "Charset")) {
            font_.Charset = static_cast<std::uint8_t>(NamedInteger(kCharsets));
        } else if (SameText(name, "Color")) {
            font_.Color = NamedInteger(kColors);
        } else if (SameText(name, "Height")) {
            font_.Height = Integer();
        } else if (SameText(name, "Size")) {
            font_.SetSize(Integer());
        } else if (SameText(name, "Name")) {
            const unsigned char tag = in_.Byte();
            // Byte strings are in the code page already; Unicode ones go back into it.
            if (tag == vaString)
                font_.SetName(in_.Bytes(in_.Byte()));
            else if (tag == vaLString)
                font_.SetName(in_.Bytes(in_.Le(4)));
            else if (tag == vaWString || tag == vaUTF8String)
                font_.SetName(cp_.FromUnicode(in_.StringValue(tag, cp_)));
            else
                Invalid();
        } else if (SameText(name, "Pitch")) {
            Pitch();
        } else if (SameText(name, "Style")) {
            Style();
        } else {
            Unknown(name);
        }
    }

    template <std::size_t N> std::int32_t NamedInteger(const std::array<NamedValue, N>& table) {
        const unsigned char tag = in_.Byte();
        if (tag == vaIdent) {
            int value = 0;
            if (!ValueOf(table, in_.ShortString(), value))
                Invalid();
            return value;
        }
        return static_cast<std::int32_t>(in_.IntegerValue(tag));
    }

    void Pitch() {
        if (in_.Byte() != vaIdent)
            Invalid();
        const std::string_view name = in_.ShortString();
        for (std::size_t i = 0; i < kPitchNames.size(); ++i)
            if (SameText(name, kPitchNames[i])) {
                font_.Pitch = static_cast<TFontPitch>(i);
                return;
            }
        Invalid();
    }

    void Style() {
        if (in_.Byte() != vaSet)
            Invalid();
        TFontStyles style = 0;
        for (;;) {
            const std::string_view member = in_.ShortString();
            if (member.empty())
                break;
            for (std::size_t i = 0; i < kStyleNames.size(); ++i)
                if (SameText(member, kStyleNames[i]))
                    style |= kStyles[i];
        }
        font_.Style = style;
    }

    BinaryReader& in_;
    TOptions& options_;
    TFont& font_;
    const TAnsiCodePage& cp_;
};

} // namespace

std::string WriteBinaryForm(const TOptions& o, const TAnsiCodePage& cp) {
    BinaryWriter w;
    w.bytes = "TPF0";
    w.ShortString("TOptions");
    w.ShortString("");
    const TFont& f = o.BannerFont();
    auto named = [&](const char* name, std::int32_t value) {
        if (name)
            w.Ident(name);
        else
            w.Integer(value);
    };
    w.ShortString("UseRegistry");
    w.Byte(o.UseRegistry ? vaTrue : vaFalse);
    w.ShortString("BannerFont.Charset");
    named(NameOf(kCharsets, f.Charset), f.Charset);
    w.ShortString("BannerFont.Color");
    named(NameOf(kColors, f.Color), f.Color);
    w.ShortString("BannerFont.Height");
    w.Integer(f.Height);
    if (!f.Name().empty()) {
        w.ShortString("BannerFont.Name");
        w.String(cp.ToUnicode(f.Name()));
    }
    if (f.Pitch != TFontPitch::fpDefault) {
        w.ShortString("BannerFont.Pitch");
        w.Ident(kPitchNames[static_cast<std::size_t>(f.Pitch)]);
    }
    w.ShortString("BannerFont.Style");
    w.Byte(vaSet);
    for (std::size_t i = 0; i < kStyles.size(); ++i)
        if (f.Style & kStyles[i])
            w.ShortString(kStyleNames[i]);
    w.Byte(0);
    for (const IntegerProperty& p : kIntegerProperties) {
        w.ShortString(p.name);
        w.Integer(o.*p.field);
    }
    w.Byte(0);
    w.Byte(0);
    return std::move(w.bytes);
}

std::string BinaryToText(std::string_view binary, const TAnsiCodePage& cp) {
    BinaryReader in(binary);
    in.Signature();
    std::string out;
    ObjectText(in, cp, out, 0);
    return out;
}

std::string TextToBinary(std::string_view text, const TAnsiCodePage& cp) {
    return TextToBinaryConverter(text, cp).Convert();
}

void ApplyBinaryForm(std::string_view binary, TOptions& options, const TAnsiCodePage& cp) {
    BinaryReader in(binary);
    in.Signature();
    in.Prefix();
    in.ShortString(); // the class: a description of another class loads all the same
    in.ShortString(); // the object name: the record has none to take
    Applier apply(in, options, options.BannerFont(), cp);
    while (in.Peek() != 0)
        apply.Entry(in.ShortString());
    in.Byte();
    if (in.Byte() != 0)
        throw EReadError("A contained object cannot be read into the options");
}
