#pragma once
// The encodings a category file may be written in, told from its bytes, and
// the conversions between them. Portable: the file layer and the tests share it.

#include <cstdint>
#include <string>
#include <string_view>

enum class TTextEncoding : std::uint8_t {
    Cp1250,  // single-byte Central European text, the format's own code page
    Utf8,    // UTF-8 without a byte order mark (Notepad's default since 2019)
    Utf8Bom, // UTF-8 behind EF BB BF
    Utf16Le, // UTF-16 behind FF FE ("Unicode" in Notepad)
    Utf16Be, // UTF-16 behind FE FF
};

// A mark decides; without one, bytes that are valid UTF-8 and hold at least
// one multi-byte sequence are UTF-8, and anything else is code page 1250.
// Only the bytes up to the first NUL count, as only they are text.
TTextEncoding DetectEncoding(std::string_view bytes);

// The file's bytes as the line parser reads them: single-byte and UTF-8 text
// as they are, without a mark; UTF-16 as WTF-8, which keeps even an unpaired
// surrogate, so that EncodeText gives the same code units back. A UTF-16 file
// of odd length has a last byte that no text holds: *dropped tells so.
std::string DecodeForParsing(TTextEncoding encoding, std::string_view bytes, bool* dropped);
// The inverse: parser text to the file's bytes, with the file's mark.
std::string EncodeText(TTextEncoding encoding, std::string_view parsed);

// Parser text as it is shown, in UTF-8.
std::string DisplayText(TTextEncoding encoding, std::string_view parsed);
// The same, appended to `out`.
void AppendDisplayText(std::string& out, TTextEncoding encoding, std::string_view parsed);

// Code page 1250, the same on every system.
std::u16string Cp1250ToUtf16(std::string_view bytes);

// WTF-8 and UTF-16 both ways, losing nothing: an unpaired surrogate takes the
// three bytes its code point would.
std::string Utf16ToWtf8(std::u16string_view text);
std::u16string Wtf8ToUtf16(std::string_view bytes);

// Names and paths of the host's wide character type (UTF-16 on Windows),
// to and from WTF-8, for keys and for text shown in UTF-8.
std::string WideToWtf8(std::wstring_view text);
std::wstring Wtf8ToWide(std::string_view bytes);
