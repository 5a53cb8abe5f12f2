#pragma once
// Turning font descriptions and colour values into GDI objects.

#include "ui/Font.h"
#include "ui/Win32.h"

namespace ui {

// System colours resolve through the current scheme; the special values drop
// their flag bits.
COLORREF ColorToRGB(TColor color);

LOGFONTA LogFontFrom(const TFont& font);
UniqueFont CreateFontFrom(const TFont& font);

// A label without a window of its own, drawn by its form in its place in the
// drawing order: one line, tabs expanded, "&" as access-key prefix, as large as
// its text.
class TPaintedLabel {
public:
    TPaintedLabel(int left, int top) : left_(left), top_(top) {}

    void SetText(const std::string& ansiText);
    const std::string& Text() const { return text_; }
    void SetFont(const TFont& font);
    void SetColor(COLORREF color) { color_ = color; }
    // Measured when first asked for after a change, not at every change.
    SIZE Size() const;
    RECT Bounds() const {
        const SIZE s = Size();
        return {left_, top_, left_ + s.cx, top_ + s.cy};
    }
    void Paint(HDC dc) const;

private:
    int left_, top_;
    std::string text_;
    std::wstring wide_;
    UniqueFont font_;
    COLORREF color_ = 0;
    mutable SIZE size_{};
    mutable bool measured_ = false;
};

} // namespace ui
