#pragma once
// The system's single-byte ANSI code page, behind an interface so the stored
// forms can be tested with any code page, and the UTF-8/UTF-16 conversions the
// forms need.

#include <string>
#include <string_view>

class TAnsiCodePage {
public:
    virtual ~TAnsiCodePage() = default;
    virtual std::u16string ToUnicode(std::string_view bytes) const = 0;
    // A character the code page lacks becomes "?".
    virtual std::string FromUnicode(std::u16string_view text) const = 0;
};

// The code page the program runs with; start-up installs the system's. Until
// then only ASCII is known.
const TAnsiCodePage& SystemCodePage();
void SetSystemCodePage(const TAnsiCodePage* codePage);

// Unpaired surrogates and malformed sequences become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view bytes);
