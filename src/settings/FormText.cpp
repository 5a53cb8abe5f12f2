// The text form written from a binary description: every value the text
// form's reader makes, so that a description read from text goes back to it.
#include "settings/ObjectForms.h"

#include "settings/FormStream.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

using forms::BinaryReader;

namespace {

// Codes 32 to 127 except the quote go between quotes; every other UTF-16 unit is written outside
// them as # and its decimal code. For it's the result is 'it'#39's': the quote ends the open run
// and the s starts a new one. A character held as a surrogate pair comes out as two codes.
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
    // An empty value still needs its pair of quotes, or nothing would stand after the equals sign.
    return out.empty() ? "''" : out;
}

// A real number as the text form's reader reads it back to the same value:
// the shortest digits that do, with a point when they would read as a whole
// number.
std::string RealText(double value) {
    if (!std::isfinite(value))
        throw EReadError("Invalid property value"); // the text form has no words for these
    char digits[64];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    std::string text(digits, r.ptr);
    // 100 comes out of to_chars as 100 and becomes 100.0, while 1e+22 already has its e and stays
    // as it is.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// 2 comes back from RealText as 2.0 and ends as 2d; 1.5 becomes 1.5d. An infinity or a NaN has
// already thrown in RealText.
std::string SuffixedText(double value, char suffix) {
    std::string text = RealText(value);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2); // the letter alone makes it a real
    return text + suffix;
}

// 80-bit x87 extended precision back to a double (the text form writes the
// value a double holds, which is all its reader gives).
double ReadExtended(BinaryReader& in) {
    // The mantissa carries its integer bit as bit 63, hence the extra 63 taken off the exponent
    // below: 1.0 is stored as 2^63 with exponent 16383, and ldexp scales it by 2^-63.
    const std::uint64_t mantissa = in.Le(8);
    const auto signExp = static_cast<std::uint16_t>(in.Le(2));
    const int exponent = signExp & 0x7FFF;
    double magnitude = 0;
    // The shift drops the integer bit, so a zero rest means infinity and anything else a NaN;
    // RealText then refuses both.
    if (exponent == 0x7FFF)
        magnitude = (mantissa << 1) == 0 ? HUGE_VAL : NAN;
    else if (mantissa != 0)
        magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return signExp & 0x8000 ? -magnitude : magnitude;
}

// 10500 splits into 1 and 500, which is padded to 0500 and trimmed to 05, giving 1.05c. 20000 has
// no fraction and gives 2c.
std::string CurrencyText(std::int64_t value) {
    // Four decimal places held as a whole number of ten-thousandths.
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
    if (const std::uint64_t fraction = magnitude % 10000) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text + "c";
}

// Declared ahead because this and EntriesText call each other.
std::string ValueText(BinaryReader& in, const TAnsiCodePage& cp, int depth = 0);

// A zero byte can end the entries because each name starts with its length, which is not zero for
// a name that has characters.
std::string EntriesText(BinaryReader& in, const TAnsiCodePage& cp, int depth) {
    std::string out;
    while (in.Peek() != 0) {
        const std::string name(in.ShortString());
        out += " " + name + " = " + ValueText(in, cp, depth + 1);
    }
    in.Byte();
    return out;
}

std::string ValueText(BinaryReader& in, const TAnsiCodePage& cp, int depth) {
    if (depth > BinaryReader::kMaxValueDepth)
        throw EReadError("Values nested too deeply");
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
        // A set holds no count: an empty name, a lone zero byte, ends it.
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
    case vaExtended:
        return RealText(ReadExtended(in));
    case vaSingle: {
        const auto bits = static_cast<std::uint32_t>(in.Le(4));
        float value = 0;
        std::memcpy(&value, &bits, 4);
        if (!std::isfinite(value))
            throw EReadError("Invalid property value");
        // The digits are taken from the float itself. Widened to a double first, a single 0.1
        // would be written as 0.10000000149011612.
        char digits[32];
        const auto r = std::to_chars(digits, digits + sizeof digits, value);
        return std::string(digits, r.ptr) + "s";
    }
    case vaCurrency:
        return CurrencyText(static_cast<std::int64_t>(in.Le(8)));
    case vaDate: {
        const std::uint64_t bits = in.Le(8);
        double value = 0;
        std::memcpy(&value, &bits, 8);
        return SuffixedText(value, 'd');
    }
    case vaBinary: {
        static const char* hex = "0123456789ABCDEF";
        std::string out = "{";
        // The casts to unsigned keep a byte such as AF from indexing before the table where char
        // is signed.
        for (const char c : in.Bytes(in.Le(4))) {
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[static_cast<unsigned char>(c) & 15];
        }
        return out + "}";
    }
    case vaList: {
        std::string out = "(";
        // The zero byte that ends the list is also the vaNull tag, so a Null cannot be an element.
        for (bool first = true; in.Peek() != 0; first = false)
            out += (first ? "" : " ") + ValueText(in, cp, depth + 1);
        in.Byte();
        return out + ")";
    }
    case vaCollection: {
        std::string out = "<";
        for (bool first = true; in.Peek() != 0; first = false) {
            out += first ? "item" : " item";
            // An item may have an integer before its vaList tag; 3 there is written as item [3].
            if (in.Peek() != vaList)
                out += " [" + std::to_string(in.IntegerValue(in.Byte())) + "]";
            if (in.Byte() != vaList)
                throw EReadError("Invalid property value");
            // EntriesText adds the level for the item's values itself, so depth is passed on
            // unchanged.
            out += EntriesText(in, cp, depth) + " end";
        }
        in.Byte();
        return out + ">";
    }
    default:
        throw EReadError("Invalid property value");
    }
}

// Appends one object to out: its head line, its properties, then the objects it contains, each of
// the two lists ended by a zero byte. The depth sets the indent and bounds the recursion.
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
        // Each property starts its value nesting at 0, whatever the depth of the object.
        out += indent + "  " + name + " = " + ValueText(in, cp) + "\r\n";
    }
    in.Byte();
    while (in.Peek() != 0)
        ObjectText(in, cp, out, depth + 1);
    in.Byte();
    out += indent + "end\r\n";
}

} // namespace

// The text is returned only once the root object is read to its end; an error throws and leaves no
// partial text.
std::string BinaryToText(std::string_view binary, const TAnsiCodePage& cp) {
    BinaryReader in(binary);
    in.Signature();
    std::string out;
    ObjectText(in, cp, out, 0);
    return out;
}
