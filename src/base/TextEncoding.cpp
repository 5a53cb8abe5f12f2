#include "base/TextEncoding.h"

#include "base/CodePage.h"

#include <array>

namespace {

// Bytes 0x80 to 0xFF. The five bytes 1250 leaves undefined map to the
// control character of the same number, as Windows' own conversion does.
constexpr std::array<char16_t, 128> kCp1250High{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF);
// *multiByte tells whether any sequence was longer than one byte.
bool IsUtf8(std::string_view bytes, bool* multiByte) {
    *multiByte = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            lo = lead == 0xE0 ? 0xA0 : 0x80;
            hi = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            lo = lead == 0xF0 ? 0x90 : 0x80;
            hi = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
                return false;
        }
        *multiByte = true;
        i += extra + 1;
    }
    return true;
}

// The code point at text[i], a surrogate pair taken whole (i moves past its
// second half); an unpaired surrogate is its own code point.
char32_t CodePointAt(std::u16string_view text, std::size_t& i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        ++i;
        return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
    }
    return c;
}

bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

TTextEncoding DetectEncoding(std::string_view bytes) {
    if (StartsWith(bytes, kUtf8Mark))
        return TTextEncoding::Utf8Bom;
    if (StartsWith(bytes, "\xFF\xFE"))
        return TTextEncoding::Utf16Le;
    if (StartsWith(bytes, "\xFE\xFF"))
        return TTextEncoding::Utf16Be;
    bool multiByte = false;
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    return IsUtf8(text, &multiByte) && multiByte ? TTextEncoding::Utf8 : TTextEncoding::Cp1250;
}

std::string DecodeForParsing(TTextEncoding encoding, std::string_view bytes, bool* dropped) {
    *dropped = false;
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return std::string(bytes.substr(kUtf8Mark.size()));
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: {
        const bool little = encoding == TTextEncoding::Utf16Le;
        const std::string_view body = bytes.substr(2);
        *dropped = body.size() % 2 != 0;
        std::u16string units(body.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto a = static_cast<unsigned char>(body[2 * i]);
            const auto b = static_cast<unsigned char>(body[2 * i + 1]);
            units[i] = static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
        }
        return Utf16ToWtf8(units);
    }
    case TTextEncoding::Cp1250:
    case TTextEncoding::Utf8:
        break;
    }
    return std::string(bytes);
}

std::string EncodeText(TTextEncoding encoding, std::string_view parsed) {
    switch (encoding) {
    case TTextEncoding::Utf8Bom:
        return std::string(kUtf8Mark).append(parsed);
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: {
        const bool little = encoding == TTextEncoding::Utf16Le;
        const std::u16string units = Wtf8ToUtf16(parsed);
        std::string out(little ? "\xFF\xFE" : "\xFE\xFF");
        out.reserve(2 + units.size() * 2);
        for (const char16_t u : units) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    }
    case TTextEncoding::Cp1250:
    case TTextEncoding::Utf8:
        break;
    }
    return std::string(parsed);
}

void AppendDisplayText(std::string& out, TTextEncoding encoding, std::string_view parsed) {
    switch (encoding) {
    case TTextEncoding::Cp1250:
        // Straight from the table, with no UTF-16 between.
        for (const char c : parsed) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80)
                out += c;
            else
                AppendCodePoint(out, kCp1250High[b - 0x80]);
        }
        return;
    case TTextEncoding::Utf8:
        // Told from its bytes as strict UTF-8 up to the first NUL, and the
        // texts end there: each is whole, valid UTF-8 as it stands.
        out += parsed;
        return;
    default:
        out += DisplayText(encoding, parsed);
        return;
    }
}

std::string DisplayText(TTextEncoding encoding, std::string_view parsed) {
    if (encoding == TTextEncoding::Cp1250 || encoding == TTextEncoding::Utf8) {
        std::string out;
        out.reserve(parsed.size());
        AppendDisplayText(out, encoding, parsed);
        return out;
    }
    // An unpaired surrogate of a UTF-16 file, or a malformed sequence of a
    // UTF-8 file, shows as the replacement character.
    return Utf16ToUtf8(Utf8ToUtf16(parsed));
}

std::u16string Cp1250ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes)
        out += c < 0x80 ? char16_t(c) : kCp1250High[c - 0x80];
    return out;
}

namespace {
std::string EncodeUtf16(std::u16string_view text, bool replaceUnpaired) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = CodePointAt(text, i);
        AppendCodePoint(out, replaceUnpaired && IsSurrogate(cp) ? char32_t(0xFFFD) : cp);
    }
    return out;
}
} // namespace

std::string Utf16ToWtf8(std::u16string_view text) {
    return EncodeUtf16(text, false);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return EncodeUtf16(text, true);
}

std::u16string Wtf8ToUtf16(std::string_view bytes) {
    // Utf8ToUtf16 refuses the three-byte forms of surrogates, which WTF-8
    // uses for unpaired ones: those are taken here, the rest passes through.
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        if (b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && (b2 & 0xC0) == 0x80) {
            out += Utf8ToUtf16(bytes.substr(start, i - start));
            out += static_cast<char16_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
            i += 2;
            start = i + 1;
        }
    }
    out += Utf8ToUtf16(bytes.substr(start));
    return out;
}

std::string WideToWtf8(std::wstring_view text) {
    if constexpr (sizeof(wchar_t) == 2) {
        return Utf16ToWtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    } else {
        std::string out;
        for (const wchar_t c : text) {
            const auto cp = static_cast<std::uint32_t>(c);
            AppendCodePoint(out, cp > 0x10FFFF ? char32_t(0xFFFD) : char32_t(cp));
        }
        return out;
    }
}

std::wstring Wtf8ToWide(std::string_view bytes) {
    const std::u16string units = Wtf8ToUtf16(bytes);
    if constexpr (sizeof(wchar_t) == 2) {
        return std::wstring(units.begin(), units.end());
    } else {
        std::wstring out;
        for (std::size_t i = 0; i < units.size(); ++i)
            out += static_cast<wchar_t>(CodePointAt(units, i));
        return out;
    }
}
