#pragma once
// The binary object form's byte-level reading and writing, shared by the text
// form's conversion and by applying a description to the options record.

#include "settings/FormValues.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace forms {

// Identifiers compare without regard to the case of ASCII letters.
inline bool SameText(std::string_view a, std::string_view b) {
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

    // Reads past one value of any tag, lists and collections with what they
    // hold, so that an entry the reader has no property for is passed over
    // whole; a value cut short or of no known tag fails as any other does.
    void SkipValue(int depth = 0) {
        if (depth > kMaxValueDepth)
            throw EReadError("Values nested too deeply");
        const unsigned char tag = Byte();
        switch (tag) {
        case vaNull:
        case vaNil:
        case vaFalse:
        case vaTrue:
            return;
        case vaInt8:
        case vaInt16:
        case vaInt32:
            IntegerValue(tag);
            return;
        case vaSingle:
            Bytes(4);
            return;
        case vaInt64:
        case vaCurrency:
        case vaDate:
            Bytes(8);
            return;
        case vaExtended:
            Bytes(10);
            return;
        case vaIdent:
            ShortString();
            return;
        case vaString:
            Bytes(Byte());
            return;
        case vaLString:
        case vaUTF8String:
        case vaBinary:
            Bytes(Le(4));
            return;
        case vaWString: {
            const std::uint64_t units = Le(4);
            if (units > (bytes_.size() - pos_) / 2)
                Fail();
            Bytes(units * 2);
            return;
        }
        case vaSet:
            while (!ShortString().empty()) {
            }
            return;
        case vaList:
            while (Peek() != 0)
                SkipValue(depth + 1);
            Byte();
            return;
        case vaCollection:
            while (Peek() != 0) {
                if (Peek() != vaList)
                    IntegerValue(Byte()); // the item's order
                if (Byte() != vaList)
                    throw EReadError("Invalid property value");
                while (Peek() != 0) {
                    ShortString();
                    SkipValue(depth + 1);
                }
                Byte();
            }
            Byte();
            return;
        default:
            throw EReadError("Invalid property value");
        }
    }

    // How deep lists and collections may nest in a value that is read past
    // or written as text: deeper than the text form's reader lets a value go.
    static constexpr int kMaxValueDepth = 256;

    // Where the reader stands, for whoever keeps a part of the bytes whole.
    std::size_t Position() const { return pos_; }
    std::string_view Between(std::size_t from, std::size_t to) const {
        return bytes_.substr(from, to - from);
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

} // namespace forms
