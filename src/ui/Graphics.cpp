#include "ui/Graphics.h"

namespace ui {

namespace {
constexpr UINT kLabelFormat = DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_TOP | DT_NOCLIP;
}

COLORREF ColorToRGB(TColor color) {
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0x00FFFFFF;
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
