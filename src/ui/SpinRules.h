#pragma once
// The arithmetic of a spin edit: how its text reads as a value, which typed
// characters it takes, and how a value is brought into its range.

#include <cstdint>
#include <string_view>

namespace ui {

struct TSpinRange {
    std::int32_t min;
    std::int32_t max;
    std::int32_t step;

    // A range of one value or none bounds nothing.
    std::int64_t Bound(std::int64_t value) const {
        if (max <= min)
            return value;
        return value < min ? min : value > max ? max : value;
    }
};

// The text as a decimal whole number within 32 bits; anything else (empty, a
// lone sign, a separator, too many digits) reads as the lower bound.
std::int32_t SpinValue(std::u16string_view text, const TSpinRange& range);

// Whether a typed character may enter the field: digits, signs, the decimal
// separator, and control characters other than Enter (editing keys, the
// clipboard short cuts).
bool IsSpinChar(char16_t ch, char16_t decimalSeparator);

} // namespace ui
