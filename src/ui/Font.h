#pragma once
// The banner font as a plain description: the attributes that are stored and
// shown, free of any GDI object so that it can be copied, compared and tested
// anywhere. Windows turns it into a real font only where text is drawn.

#include <cstdint>
#include <string>
#include <string_view>

using TColor = std::int32_t;

// The top bit marks a system colour index; the two values below are special.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr std::uint8_t DEFAULT_CHARSET_VALUE = 1;
constexpr std::uint8_t SHIFTJIS_CHARSET_VALUE = 128;

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

// What the platform hands a newly created font. Start-up fills it in once from
// the screen and the system's user-interface character set.
struct TFontDefaults {
    std::string name = "MS Sans Serif"; // ANSI code page bytes
    std::int32_t points = 8;
    std::uint8_t charset = DEFAULT_CHARSET_VALUE;
    std::int32_t pixelsPerInch = 96; // vertical axis of the screen
};

TFontDefaults& PlatformFontDefaults();

// a * b / c rounded to the nearest integer, halves away from zero, without
// intermediate overflow; 0 when c is 0 (as the system's MulDiv answers -1
// there, which would be a nonsense size).
std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c);

class TFont {
public:
    static constexpr std::size_t MaxNameLength = 31;

    TFont(); // the platform default font

    std::uint8_t Charset = DEFAULT_CHARSET_VALUE;
    TColor Color = clWindowText;
    std::int32_t Height = 0; // pixels; negative: character height, positive: cell height
    TFontPitch Pitch = TFontPitch::fpDefault;
    TFontStyles Style = 0;

    const std::string& Name() const { return name_; }
    // A longer name is cut to 31 characters; an empty one changes nothing.
    void SetName(std::string_view name);

    std::int32_t Size() const;
    void SetSize(std::int32_t points);
    std::int32_t PixelsPerInch() const { return pixelsPerInch_; }

    void Assign(const TFont& other);

    bool operator==(const TFont& other) const = default;

private:
    std::string name_;
    std::int32_t pixelsPerInch_ = 96;
};
