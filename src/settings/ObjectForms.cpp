// The options record in the binary form: writing it, and applying a
// description to it, property by property.
#include "settings/ObjectForms.h"

#include "settings/FormStream.h"
#include "settings/kvOptions.h"

#include <array>
#include <cstdint>
#include <vector>

using forms::BinaryReader;
using forms::BinaryWriter;
using forms::SameText;

namespace {

// ---------------------------------------------------------------- name tables

struct NamedValue {
    const char* name;
    std::int32_t value;
};

constexpr std::int32_t Sys(int index) {
    return static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(index));
}

constexpr std::array<NamedValue, 18> kCharsets{{
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", 1},
    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},
    {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},
    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},
    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

constexpr std::array<NamedValue, 52> kColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", Sys(0)},
    {"clBackground", Sys(1)},
    {"clActiveCaption", Sys(2)},
    {"clInactiveCaption", Sys(3)},
    {"clMenu", Sys(4)},
    {"clWindow", Sys(5)},
    {"clWindowFrame", Sys(6)},
    {"clMenuText", Sys(7)},
    {"clWindowText", Sys(8)},
    {"clCaptionText", Sys(9)},
    {"clActiveBorder", Sys(10)},
    {"clInactiveBorder", Sys(11)},
    {"clAppWorkSpace", Sys(12)},
    {"clHighlight", Sys(13)},
    {"clHighlightText", Sys(14)},
    {"clBtnFace", Sys(15)},
    {"clBtnShadow", Sys(16)},
    {"clGrayText", Sys(17)},
    {"clBtnText", Sys(18)},
    {"clInactiveCaptionText", Sys(19)},
    {"clBtnHighlight", Sys(20)},
    {"cl3DDkShadow", Sys(21)},
    {"cl3DLight", Sys(22)},
    {"clInfoText", Sys(23)},
    {"clInfoBk", Sys(24)},
    {"clHotLight", Sys(26)},
    {"clGradientActiveCaption", Sys(27)},
    {"clGradientInactiveCaption", Sys(28)},
    {"clMenuHighlight", Sys(29)},
    {"clMenuBar", Sys(30)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

template <std::size_t N>
const char* NameOf(const std::array<NamedValue, N>& table, std::int32_t value) {
    for (const NamedValue& nv : table)
        if (nv.value == value)
            return nv.name;
    return nullptr;
}

template <std::size_t N>
bool ValueOf(const std::array<NamedValue, N>& table, std::string_view name, int& value) {
    for (const NamedValue& nv : table)
        if (SameText(nv.name, name)) {
            value = nv.value;
            return true;
        }
    return false;
}

constexpr std::array<const char*, 4> kStyleNames{"fsBold", "fsItalic", "fsUnderline",
                                                 "fsStrikeOut"};
constexpr std::array<TFontStyle, 4> kStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut};
constexpr std::array<const char*, 3> kPitchNames{"fpDefault", "fpVariable", "fpFixed"};

// The record's integer properties, in their stored order.
struct IntegerProperty {
    const char* name;
    std::int32_t TOptions::*field;
};
constexpr std::array<IntegerProperty, 6> kIntegerProperties{{
    {"Interval", &TOptions::Interval},
    {"Flash", &TOptions::Flash},
    {"Method", &TOptions::Method},
    {"Select", &TOptions::Select},
    {"Opacity", &TOptions::Opacity},
    {"Position", &TOptions::Position},
}};

// ---------------------------------------------------------------- applying

class Applier {
public:
    Applier(BinaryReader& in, TOptions& options, TFont& font, const TAnsiCodePage& cp)
        : in_(in), options_(options), font_(font), cp_(cp) {}

    void Entry(std::string_view name) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = name.find('.', start);
            parts.push_back(name.substr(start, dot - start));
            if (dot == std::string_view::npos)
                break;
            start = dot + 1;
        }
        if (parts.size() == 1)
            Property(parts[0]);
        else if (parts.size() == 2 && SameText(parts[0], "BannerFont"))
            FontAttribute(parts[1]);
        else
            Unknown(name);
    }

private:
    [[noreturn]] static void Unknown(std::string_view name) {
        throw EReadError("Error reading Options." + std::string(name) +
                         ": Property does not exist");
    }
    [[noreturn]] static void Invalid() { throw EReadError("Invalid property value"); }

    std::int32_t Integer() { return static_cast<std::int32_t>(in_.IntegerValue(in_.Byte())); }

    // The names a binary form spells the value with: a name tag, or the
    // tags that stand for False and True.
    bool Boolean() {
        const unsigned char tag = in_.Byte();
        if (tag == vaFalse)
            return false;
        if (tag == vaTrue)
            return true;
        if (tag == vaIdent) {
            const std::string_view name = in_.ShortString();
            if (SameText(name, "False"))
                return false;
            if (SameText(name, "True"))
                return true;
        }
        Invalid();
    }

    void Property(std::string_view name) {
        for (const IntegerProperty& p : kIntegerProperties)
            if (SameText(name, p.name)) {
                options_.*p.field = Integer();
                return;
            }
        if (SameText(name, "UseRegistry"))
            options_.UseRegistry = Boolean();
        else if (SameText(name, "BannerFont"))
            Invalid(); // an object takes no value of its own
        else
            Unknown(name);
    }

    void FontAttribute(std::string_view name) {
        if (SameText(name, "Charset")) {
            font_.Charset = static_cast<std::uint8_t>(NamedInteger(kCharsets));
        } else if (SameText(name, "Color")) {
            font_.Color = NamedInteger(kColors);
        } else if (SameText(name, "Height")) {
            font_.Height = Integer();
        } else if (SameText(name, "Size")) {
            font_.SetSize(Integer());
        } else if (SameText(name, "Name")) {
            const unsigned char tag = in_.Byte();
            // Byte strings are in the code page already; Unicode ones go back into it.
            if (tag == vaString)
                font_.SetName(in_.Bytes(in_.Byte()));
            else if (tag == vaLString)
                font_.SetName(in_.Bytes(in_.Le(4)));
            else if (tag == vaWString || tag == vaUTF8String)
                font_.SetName(cp_.FromUnicode(in_.StringValue(tag, cp_)));
            else
                Invalid();
        } else if (SameText(name, "Pitch")) {
            Pitch();
        } else if (SameText(name, "Style")) {
            Style();
        } else {
            Unknown(name);
        }
    }

    template <std::size_t N> std::int32_t NamedInteger(const std::array<NamedValue, N>& table) {
        const unsigned char tag = in_.Byte();
        if (tag == vaIdent) {
            int value = 0;
            if (!ValueOf(table, in_.ShortString(), value))
                Invalid();
            return value;
        }
        return static_cast<std::int32_t>(in_.IntegerValue(tag));
    }

    void Pitch() {
        if (in_.Byte() != vaIdent)
            Invalid();
        const std::string_view name = in_.ShortString();
        for (std::size_t i = 0; i < kPitchNames.size(); ++i)
            if (SameText(name, kPitchNames[i])) {
                font_.Pitch = static_cast<TFontPitch>(i);
                return;
            }
        Invalid();
    }

    void Style() {
        if (in_.Byte() != vaSet)
            Invalid();
        TFontStyles style = 0;
        for (;;) {
            const std::string_view member = in_.ShortString();
            if (member.empty())
                break;
            for (std::size_t i = 0; i < kStyleNames.size(); ++i)
                if (SameText(member, kStyleNames[i]))
                    style |= kStyles[i];
        }
        font_.Style = style;
    }

    BinaryReader& in_;
    TOptions& options_;
    TFont& font_;
    const TAnsiCodePage& cp_;
};

} // namespace

std::string WriteBinaryForm(const TOptions& o, const TAnsiCodePage& cp) {
    BinaryWriter w;
    w.bytes = "TPF0";
    w.ShortString("TOptions");
    w.ShortString("");
    const TFont& f = o.BannerFont();
    auto named = [&](const char* name, std::int32_t value) {
        if (name)
            w.Ident(name);
        else
            w.Integer(value);
    };
    w.ShortString("UseRegistry");
    w.Byte(o.UseRegistry ? vaTrue : vaFalse);
    w.ShortString("BannerFont.Charset");
    named(NameOf(kCharsets, f.Charset), f.Charset);
    w.ShortString("BannerFont.Color");
    named(NameOf(kColors, f.Color), f.Color);
    w.ShortString("BannerFont.Height");
    w.Integer(f.Height);
    if (!f.Name().empty()) {
        w.ShortString("BannerFont.Name");
        w.String(cp.ToUnicode(f.Name()));
    }
    if (f.Pitch != TFontPitch::fpDefault) {
        w.ShortString("BannerFont.Pitch");
        w.Ident(kPitchNames[static_cast<std::size_t>(f.Pitch)]);
    }
    w.ShortString("BannerFont.Style");
    w.Byte(vaSet);
    for (std::size_t i = 0; i < kStyles.size(); ++i)
        if (f.Style & kStyles[i])
            w.ShortString(kStyleNames[i]);
    w.Byte(0);
    for (const IntegerProperty& p : kIntegerProperties) {
        w.ShortString(p.name);
        w.Integer(o.*p.field);
    }
    w.Byte(0);
    w.Byte(0);
    return std::move(w.bytes);
}

void ApplyBinaryForm(std::string_view binary, TOptions& options, const TAnsiCodePage& cp) {
    BinaryReader in(binary);
    in.Signature();
    in.Prefix();
    in.ShortString(); // the class: a description of another class loads all the same
    in.ShortString(); // the object name: the record has none to take
    Applier apply(in, options, options.BannerFont(), cp);
    while (in.Peek() != 0)
        apply.Entry(in.ShortString());
    in.Byte();
    if (in.Byte() != 0)
        throw EReadError("A contained object cannot be read into the options");
}
