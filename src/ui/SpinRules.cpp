#include "ui/SpinRules.h"

namespace ui {

std::int32_t SpinValue(std::u16string_view text, const TSpinRange& range) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return range.min;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return range.min;
        value = value * 10 + (c - u'0');
        if (value > std::int64_t{INT32_MAX} + 1)
            return range.min;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return range.min;
    return static_cast<std::int32_t>(value);
}

bool IsSpinChar(char16_t ch, char16_t decimalSeparator) {
    if (ch < 0x20)
        return ch != u'\r';
    return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == decimalSeparator;
}

} // namespace ui
