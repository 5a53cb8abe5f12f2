// The options record in the binary form: writing it, and applying a
// description to it, property by property.
#include "settings/ObjectForms.h"

#include "settings/FormStream.h"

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

// ---------------------------------------------------------------- applying

class Applier {
public:
    Applier(BinaryReader& in, TSettingsRecord& options, TFont& font, const TAnsiCodePage& cp)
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
        const TSettingRow* row = RowNamed(parts[0]);
        if (parts.size() == 1 && row)
            Property(*row);
        else if (parts.size() == 2 && row && row->kind == TSettingKind::Font)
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

    static const TSettingRow* RowNamed(std::string_view name) {
        for (const TSettingRow& row : kSettingRows)
            if (SameText(name, row.name))
                return &row;
        return nullptr;
    }

    void Property(const TSettingRow& row) {
        switch (row.kind) {
        case TSettingKind::Flag:
            options_.*row.flag = Boolean();
            break;
        case TSettingKind::Integer:
            options_.*row.integer = Integer();
            break;
        case TSettingKind::Font:
            Invalid(); // an object takes no value of its own
        }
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
    TSettingsRecord& options_;
    TFont& font_;
    const TAnsiCodePage& cp_;
};

} // namespace

namespace {

void WriteFont(BinaryWriter& w, std::string_view name, const TFont& f, const TAnsiCodePage& cp) {
    const std::string prefix = std::string(name) + ".";
    auto named = [&](const char* valueName, std::int32_t value) {
        if (valueName)
            w.Ident(valueName);
        else
            w.Integer(value);
    };
    w.ShortString(prefix + "Charset");
    named(NameOf(kCharsets, f.Charset), f.Charset);
    w.ShortString(prefix + "Color");
    named(NameOf(kColors, f.Color), f.Color);
    w.ShortString(prefix + "Height");
    w.Integer(f.Height);
    if (!f.Name().empty()) {
        w.ShortString(prefix + "Name");
        w.String(cp.ToUnicode(f.Name()));
    }
    if (f.Pitch != TFontPitch::fpDefault) {
        w.ShortString(prefix + "Pitch");
        w.Ident(kPitchNames[static_cast<std::size_t>(f.Pitch)]);
    }
    w.ShortString(prefix + "Style");
    w.Byte(vaSet);
    for (std::size_t i = 0; i < kStyles.size(); ++i)
        if (f.Style & kStyles[i])
            w.ShortString(kStyleNames[i]);
    w.Byte(0);
}

} // namespace

std::string WriteBinaryForm(const TSettingsRecord& o, const TAnsiCodePage& cp) {
    BinaryWriter w;
    w.bytes = "TPF0";
    w.ShortString("TOptions");
    w.ShortString("");
    for (const TSettingRow& row : kSettingRows) {
        switch (row.kind) {
        case TSettingKind::Flag:
            w.ShortString(row.name);
            w.Byte(o.*row.flag ? vaTrue : vaFalse);
            break;
        case TSettingKind::Font:
            WriteFont(w, row.name, o.BannerFont(), cp);
            break;
        case TSettingKind::Integer:
            w.ShortString(row.name);
            w.Integer(o.*row.integer);
            break;
        }
    }
    w.Byte(0);
    w.Byte(0);
    return std::move(w.bytes);
}

void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options, const TAnsiCodePage& cp) {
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
