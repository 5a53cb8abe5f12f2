#include "base/CodePage.h"

#include <algorithm>

namespace {

class TAsciiCodePage : public TAnsiCodePage {
public:
    std::u16string ToUnicode(std::string_view bytes) const override {
        std::u16string out;
        out.reserve(bytes.size());
        for (unsigned char c : bytes)
            out += c < 0x80 ? char16_t(c) : u'\uFFFD';
        return out;
    }
    std::string FromUnicode(std::u16string_view text) const override {
        std::string out;
        out.reserve(text.size());
        for (char16_t c : text)
            out += c < 0x80 ? char(c) : '?';
        return out;
    }
};

const TAsciiCodePage kAscii;
const TAnsiCodePage* gSystem = &kAscii;

} // namespace

const TAnsiCodePage& SystemCodePage() {
    return *gSystem;
}

void SetSystemCodePage(const TAnsiCodePage* codePage) {
    gSystem = codePage ? codePage : &kAscii;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        std::size_t j = 1;
        for (; ok && j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= bytes.size()) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(bytes[i + j]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            i += ok ? static_cast<std::size_t>(extra) + 1 : std::max<std::size_t>(j, 1);
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
