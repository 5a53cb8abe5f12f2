// The text form read into a binary description.
#include "settings/ObjectForms.h"

#include "settings/FormStream.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using forms::BinaryReader;
using forms::BinaryWriter;
using forms::SameText;

namespace {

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

} // namespace

std::string TextToBinary(std::string_view text, const TAnsiCodePage& cp) {
    return TextToBinaryConverter(text, cp).Convert();
}
