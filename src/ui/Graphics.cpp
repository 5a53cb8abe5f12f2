#include "ui/Graphics.h"

#include "base/TestHooks.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {
constexpr UINT kLabelFormat = DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_TOP | DT_NOCLIP;
}

COLORREF ColorToRGB(TColor color) {
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0x00FFFFFF;
}

namespace {
bool AskHighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                    (contrast.dwFlags & HCF_HIGHCONTRASTON);
    // The test build may answer in the system's place: Wine always says off.
    return TestBuild() ? TestAnswer("high contrast", on ? 1 : 0) != 0 : on;
}
// Asked at the first need: -1 until then.
int highContrast = -1;
} // namespace

bool HighContrast() {
    if (highContrast < 0)
        highContrast = AskHighContrast() ? 1 : 0;
    return highContrast != 0;
}

bool RefreshHighContrast() {
    const bool was = HighContrast();
    highContrast = AskHighContrast() ? 1 : 0;
    return was != (highContrast != 0);
}

void DrawDottedFrame(HDC dc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const UniqueBrush brush(CreateSolidBrush(color));
    const auto dot = [&](int x, int y) {
        // Every other pixel, counted round the frame, as the system's cue is.
        if (((x - r.left) + (y - r.top)) % 2 == 0) {
            const RECT p{x, y, x + 1, y + 1};
            FillRect(dc, &p, brush.get());
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

void DrawCheckBox(HDC dc, const RECT& r, bool checked, COLORREF ink, COLORREF ground) {
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    if (side <= 2)
        return;
    const RECT box{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side,
                   r.top + (r.bottom - r.top - side) / 2 + side};
    const UniqueBrush inkBrush(CreateSolidBrush(ink)), groundBrush(CreateSolidBrush(ground));
    FillRect(dc, &box, groundBrush.get());
    FrameRect(dc, &box, inkBrush.get());
    if (!checked)
        return;
    // The tick as two strokes, a square of the stroke's width at each point:
    // no line joins or ends that a pen would blend or round.
    const int w = std::max(1, side / 8);
    const auto at = [&](int x8, int y8) {
        return POINT{box.left + x8 * side / 8, box.top + y8 * side / 8};
    };
    const auto stroke = [&](POINT from, POINT to) {
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (int i = 0; i <= steps; ++i) {
            const int x = from.x + (steps ? (to.x - from.x) * i / steps : 0);
            const int y = from.y + (steps ? (to.y - from.y) * i / steps : 0);
            const RECT p{x, y, x + w, y + w};
            FillRect(dc, &p, inkBrush.get());
        }
    };
    stroke(at(2, 4), at(3, 5));
    stroke(at(3, 5), at(6, 2));
}

LOGFONTA LogFontFrom(const TFont& font) {
    // The face name is a byte string of the system code page: the ANSI record
    // takes it as it is.
    LOGFONTA lf{};
    lf.lfHeight = font.Height;
    lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = font.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = font.Pitch == TFontPitch::fpFixed      ? FIXED_PITCH
                          : font.Pitch == TFontPitch::fpVariable ? VARIABLE_PITCH
                                                                 : DEFAULT_PITCH;
    lstrcpynA(lf.lfFaceName, font.Name().c_str(), LF_FACESIZE);
    return lf;
}

namespace {

bool HasTrueTypeFace(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    const UniqueScreenDc dc(GetDC(nullptr));
    EnumFontFamiliesExW(
        dc.get(), &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM lp) -> int {
            if (type & TRUETYPE_FONTTYPE)
                *reinterpret_cast<bool*>(lp) = true;
            return 1; // a bitmap face of the same name may come first
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

LOGFONTW DrawingLogFont(const TFont& font, BYTE quality) {
    const LOGFONTA a = LogFontFrom(font);
    LOGFONTW w{};
    w.lfHeight = a.lfHeight;
    w.lfWeight = a.lfWeight;
    w.lfItalic = a.lfItalic;
    w.lfUnderline = a.lfUnderline;
    w.lfStrikeOut = a.lfStrikeOut;
    w.lfCharSet = a.lfCharSet;
    w.lfOutPrecision = a.lfOutPrecision;
    w.lfClipPrecision = a.lfClipPrecision;
    w.lfQuality = quality;
    w.lfPitchAndFamily = a.lfPitchAndFamily;
    // The stored name is text of the system code page.
    lstrcpynW(w.lfFaceName, DrawingFace(AnsiToWide(font.Name())).c_str(), LF_FACESIZE);
    return w;
}

} // namespace

std::wstring DrawingFace(const std::wstring& face) {
    if (CompareStringOrdinal(face.c_str(), -1, L"MS Sans Serif", -1, TRUE) != CSTR_EQUAL)
        return face;
    static const bool twin = HasTrueTypeFace(L"Microsoft Sans Serif");
    return twin ? L"Microsoft Sans Serif" : kDialogFace;
}

UniqueFont CreateFontFrom(const TFont& font, BYTE quality) {
    const LOGFONTW lf = DrawingLogFont(font, quality);
    return UniqueFont(CreateFontIndirectW(&lf));
}

UniqueFont CreateDialogFont(int dpi) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(8, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, kDialogFace, LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&lf));
}

void TPaintedLabel::SetText(const std::string& utf8Text) {
    text_ = utf8Text;
    wide_ = Utf8ToWide(utf8Text);
    measured_ = false;
}

void TPaintedLabel::SetFont(const TFont& font) {
    // Drawn over a colour key: a smoothed edge (ClearType, greyscale) would be
    // a blend of the letter and the key, which the key does not remove, and
    // would stay as a pale fringe around every letter.
    font_ = CreateFontFrom(font, NONANTIALIASED_QUALITY);
    color_ = ColorToRGB(font.Color);
    measured_ = false;
}

SIZE TPaintedLabel::Size() const {
    if (measured_)
        return size_;
    // An empty text, or a lone "&", still takes the height of a line.
    std::wstring measured = wide_;
    if (measured.empty() || measured == L"&")
        measured += L' ';
    const UniqueScreenDc dc(GetDC(nullptr));
    const SelectedObject font(dc.get(), font_ ? font_.get() : GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc.get(), measured.c_str(), static_cast<int>(measured.size()), &r,
              kLabelFormat | DT_CALCRECT);
    size_ = {r.right - r.left, r.bottom - r.top};
    measured_ = true;
    return size_;
}

void TPaintedLabel::Paint(HDC dc) const {
    const SelectedObject font(dc, font_ ? font_.get() : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    RECT r = Bounds();
    DrawTextW(dc, wide_.c_str(), static_cast<int>(wide_.size()), &r, kLabelFormat);
}

} // namespace ui
