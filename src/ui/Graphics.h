#pragma once
// Turning font descriptions and colour values into GDI objects.

#include "ui/Font.h"
#include "ui/Win32.h"

namespace ui {

// System colours resolve through the current scheme; the special values drop
// their flag bits.
COLORREF ColorToRGB(TColor color);

// Whether the user has a high-contrast scheme on: every part the program
// draws itself then takes the scheme's system colours and nothing else, and
// its focus cue is always shown. The answer is kept until RefreshHighContrast
// reads it again (at a change of the colours or of the settings); true when
// it changed.
bool HighContrast();
bool RefreshHighContrast();
// A dotted frame in one solid colour, a pixel on and a pixel off: the focus
// cue of a drawn part in high contrast, where DrawFocusRect's inversion would
// make a colour that is not in the scheme (on black, white; on the
// highlight, its opposite).
void DrawDottedFrame(HDC dc, const RECT& r, COLORREF color);
// A check box drawn in two colours only: its square's frame and tick in ink,
// its inside in ground.
void DrawCheckBox(HDC dc, const RECT& r, bool checked, COLORREF ink, COLORREF ground);

// The record the font dialog takes, with the face name as stored.
LOGFONTA LogFontFrom(const TFont& font);
// The font as it is drawn: in the face that DrawingFace gives for its name.
UniqueFont CreateFontFrom(const TFont& font, BYTE quality = DEFAULT_QUALITY);

// The forms' face: the dialog face of Windows since 2000 ("MS Shell Dlg 2"),
// a TrueType face with every Central European letter on every system.
inline constexpr wchar_t kDialogFace[] = L"Tahoma";

// The face that draws a face name. "MS Sans Serif" is a bitmap face with one
// code page per file and a few sizes: on a Western system it has no "ř", and
// its letters do not grow with the screen. Its TrueType twin ("Microsoft Sans
// Serif", same metrics) draws in its place, or the dialog face where the twin
// is not installed; every other name is drawn as it is.
std::wstring DrawingFace(const std::wstring& face);
// The forms' own lettering: 8 points of the dialog face, at the given resolution.
UniqueFont CreateDialogFont(int dpi);

// A label without a window of its own, drawn by its form in its place in the
// drawing order: one line, tabs expanded, "&" as access-key prefix, as large as
// its text.
class TPaintedLabel {
public:
    TPaintedLabel(int left, int top) : left_(left), top_(top) {}

    void SetText(const std::string& utf8Text);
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
