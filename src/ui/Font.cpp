/*
 * Stores a font's size as a pixel height and converts it to and from points at the resolution the
 * font was created with. New fonts take their values from one shared set of defaults, so changing
 * those affects only fonts created later.
 */
#include "ui/Font.h"

TFontDefaults& PlatformFontDefaults() {
    static TFontDefaults defaults;
    return defaults;
}

std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0)
        return 0;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const std::int64_t den = c;
    const bool negative = (num < 0) != (den < 0);
    // Negating as unsigned gives the magnitude without signed overflow.
    const std::uint64_t n = num < 0 ? 0 - static_cast<std::uint64_t>(num) : num;
    const std::uint64_t d = den < 0 ? 0 - static_cast<std::uint64_t>(den) : den;
    std::uint64_t q = n / d;
    // Rounds on the remainder: 8 points at 96 pixels per inch is 768 / 72, 10 remainder 48, and 96
    // >= 72 makes it 11, stored as Height -11.
    if ((n % d) * 2 >= d)
        ++q;
    const std::int64_t r = negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
    return static_cast<std::int32_t>(r);
}

namespace {
// Wraps like the 32-bit integer it models instead of overflowing on the lowest value.
std::int32_t Negated(std::int32_t v) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
}
} // namespace

TFont::TFont() {
    const TFontDefaults& d = PlatformFontDefaults();
    // Must precede SetSize, which converts points with it.
    pixelsPerInch_ = d.pixelsPerInch;
    SetName(d.name);
    Charset = d.charset;
    SetSize(d.points);
}

void TFont::SetName(std::string_view name) {
    if (name.empty())
        return;
    name_.assign(name.substr(0, MaxNameLength));
}

std::int32_t TFont::Size() const {
    return Negated(MulDivRound(Height, 72, pixelsPerInch_));
}

void TFont::SetSize(std::int32_t points) {
    Height = Negated(MulDivRound(points, pixelsPerInch_, 72));
}

void TFont::Assign(const TFont& other) {
    // The screen resolution belongs to this object, not to the font being copied.
    Charset = other.Charset;
    Color = other.Color;
    Height = other.Height;
    Pitch = other.Pitch;
    Style = other.Style;
    name_ = other.name_;
}
