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

// The high bit marks an index into the system colours rather than an RGB value: Sys(5) is
// 0x80000005, a negative number once held in 32 signed bits.
constexpr std::int32_t Sys(int index) {
    return static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(index));
}

// A value without a row here, such as 163, is written as a plain integer, which NamedInteger reads
// back.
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

// Red is in the low byte and blue in the high one, so clRed is 0x0000FF and clBlue 0xFF0000.
// System index 25 has no name and goes out as a number.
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

// Null tells the writer to fall back on the number.
template <std::size_t N>
const char* NameOf(const std::array<NamedValue, N>& table, std::int32_t value) {
    for (const NamedValue& nv : table)
        if (nv.value == value)
            return nv.name;
    return nullptr;
}

// Leaves value untouched when no name matches, so callers must look at the result first.
template <std::size_t N>
bool ValueOf(const std::array<NamedValue, N>& table, std::string_view name, int& value) {
    for (const NamedValue& nv : table)
        if (SameText(nv.name, name)) {
            value = nv.value;
            return true;
        }
    return false;
}

// The font's stored attributes in their written order; each takes one place
// of the record's written entries.
constexpr std::array<const char*, 6> kFontAttributes{"Charset", "Color", "Height",
                                                     "Name",    "Pitch", "Style"};
// The values before faSize index kFontAttributes, so the two must keep the same order. faSize lies
// one past that table: Size is read but not written, and must not be used as an index.
enum TFontAttribute { faCharset, faColor, faHeight, faName, faPitch, faStyle, faSize };

// The place of a row's first written entry in the written order.
int FirstPlace(const TSettingRow& row) {
    // With two plain rows before the font, the font starts at place 2, its Style is place 7 and
    // the row after it place 8. EntryWriter counts the same way as it writes; if the two counts
    // differ, kept entries return to the wrong spot.
    int place = 0;
    for (const TSettingRow& r : kSettingRows) {
        if (r.id == row.id)
            break;
        place += r.kind == TSettingKind::Font ? static_cast<int>(kFontAttributes.size()) : 1;
    }
    return place;
}

// Paired with kStyles by index; reading and writing both rely on it.
constexpr std::array<const char*, 4> kStyleNames{"fsBold", "fsItalic", "fsUnderline",
                                                 "fsStrikeOut"};
constexpr std::array<TFontStyle, 4> kStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut};
// The index is converted to and from TFontPitch, so the order must be that of the enumeration.
constexpr std::array<const char*, 3> kPitchNames{"fpDefault", "fpVariable", "fpFixed"};

// ---------------------------------------------------------------- applying

class Applier {
public:
    // Everything passed in is held by reference or pointer and must outlive the Applier. A null
    // others means that unknown entries are dropped.
    Applier(BinaryReader& in, TSettingsRecord& options, TFont& font, const TAnsiCodePage& cp,
            TOtherEntries* others)
        : in_(in), options_(options), font_(font), cp_(cp), others_(others) {}

    // Reads one entry, its name and its value, and applies it. A name that no
    // property has (a later version's setting, a misspelt one) is read past
    // with its value; a name that goes on past a property holding no object
    // is a fault, as is a value the property does not take.
    void Entry() {
        // Taken before the name is read, so that Other can copy the name together with the value.
        const std::size_t start = in_.Position();
        const std::string_view name = in_.ShortString();
        std::vector<std::string_view> parts;
        // Splits the name at its dots. For the last part dot is npos, and substr cuts the
        // oversized count down to the end of the name. A name without a dot gives one part, so
        // parts[0] exists.
        for (std::size_t from = 0;;) {
            const std::size_t dot = name.find('.', from);
            parts.push_back(name.substr(from, dot - from));
            if (dot == std::string_view::npos)
                break;
            from = dot + 1;
        }
        const TSettingRow* row = RowNamed(parts[0]);
        if (!row)
            return Other(start);
        if (parts.size() == 1) {
            Property(*row);
            // Moved only once the value is applied, so an unknown entry read next is recorded as
            // following this one.
            place_ = FirstPlace(*row);
            return;
        }
        if (row->kind != TSettingKind::Font)
            Unknown(name);
        const int attribute = AttributeNamed(parts[1]);
        // Tested before the number of parts: an unknown attribute is read past however long its
        // name goes on, while a known one with a further part is a fault.
        if (attribute < 0)
            return Other(start);
        if (parts.size() > 2)
            Unknown(name);
        FontAttribute(attribute);
        // Size has no place of its own and counts as Height. Without this, faSize would give the
        // place after Style, which belongs to the next row.
        place_ = FirstPlace(*row) + (attribute == faSize ? faHeight : attribute);
    }

private:
    // The reader stands just behind the name here, so after SkipValue the span from start is
    // exactly one entry. It is copied raw, tag included, and can be written back without being
    // understood.
    void Other(std::size_t start) {
        in_.SkipValue();
        if (others_)
            others_->push_back({std::string(in_.Between(start, in_.Position())), place_});
    }

    // Gives an index into kFontAttributes, faSize for the one name outside that table, or -1.
    static int AttributeNamed(std::string_view name) {
        for (std::size_t i = 0; i < kFontAttributes.size(); ++i)
            if (SameText(name, kFontAttributes[i]))
                return static_cast<int>(i);
        return SameText(name, "Size") ? faSize : -1;
    }

    [[noreturn]] static void Unknown(std::string_view name) {
        throw EReadError("Error reading Options." + std::string(name) +
                         ": Property does not exist");
    }
    [[noreturn]] static void Invalid() { throw EReadError("Invalid property value"); }

    // The tag has to be read first, since IntegerValue is told by it which kind of integer
    // follows.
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
        // Reached by any other tag, and by a name that is neither False nor True.
        Invalid();
    }

    static const TSettingRow* RowNamed(std::string_view name) {
        for (const TSettingRow& row : kSettingRows)
            if (SameText(name, row.name))
                return &row;
        return nullptr;
    }

    // Each row holds a pointer to the member it sets, so a new setting of an existing kind needs
    // no code here. The value is read in full before the assignment, so a bad one leaves the
    // member as it was.
    void Property(const TSettingRow& row) {
        switch (row.kind) {
        case TSettingKind::Flag:
            options_.*row.flag = Boolean();
            break;
        case TSettingKind::Integer:
            options_.*row.integer = Integer();
            break;
        case TSettingKind::Text:
            options_.*row.text = Utf16ToUtf8(in_.StringValue(in_.Byte(), cp_));
            break;
        case TSettingKind::Font:
            Invalid(); // an object takes no value of its own
        }
    }

    void FontAttribute(int attribute) {
        switch (attribute) {
        case faCharset:
            font_.Charset = static_cast<std::uint8_t>(NamedInteger(kCharsets));
            break;
        case faColor:
            font_.Color = NamedInteger(kColors);
            break;
        case faHeight:
            font_.Height = Integer();
            break;
        case faSize:
            font_.SetSize(Integer());
            break;
        case faName: {
            // The two byte string tags differ in the size of their length: one byte for vaString,
            // four for vaLString.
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
            break;
        }
        case faPitch:
            Pitch();
            break;
        case faStyle:
            Style();
            break;
        }
    }

    // Takes either a name from the table or a plain integer, the two ways EntryWriter writes such
    // a value. A name the table lacks is a fault, not an entry to read past.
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

    // The set replaces the font's style instead of adding to it: an empty set clears it. The font
    // is changed only after the closing empty name has been read.
    void Style() {
        if (in_.Byte() != vaSet)
            Invalid();
        TFontStyles style = 0;
        for (;;) {
            const std::string_view member = in_.ShortString();
            if (member.empty())
                break;
            // A member that matches no name is passed over without a fault, and a repeated one
            // sets the same bit again.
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
    TOtherEntries* others_;
    int place_ = -1; // of the last entry applied, in the written order
};

} // namespace

namespace {

// Writes the record's entries in their order and, after each place (written
// or not: an empty name and the default pitch are left out), the other
// entries that followed it.
class EntryWriter {
public:
    // Writes the entries that stood before all of the record's own, those with after at -1, and
    // moves on to place 0. It therefore has to run after the class and object names are written.
    EntryWriter(BinaryWriter& w, const TOtherEntries& others, const TAnsiCodePage& cp)
        : w_(w), others_(others), cp_(cp) {
        Placed();
    }

    void Record(const TSettingsRecord& o) {
        for (const TSettingRow& row : kSettingRows) {
            // A plain row left out at its default still takes its place, so the entries that
            // followed it are written and the later places keep their numbers.
            if (!StoredAlways(row) && AtDefault(o, row)) {
                Placed();
                continue;
            }
            switch (row.kind) {
            case TSettingKind::Flag:
                w_.ShortString(row.name);
                w_.Byte(o.*row.flag ? vaTrue : vaFalse);
                Placed();
                break;
            case TSettingKind::Font:
                // No Placed here: Font calls it once for each of its six attributes.
                Font(row.name, o.BannerFont());
                break;
            case TSettingKind::Integer:
                w_.ShortString(row.name);
                w_.Integer(o.*row.integer);
                Placed();
                break;
            case TSettingKind::Text:
                w_.ShortString(row.name);
                w_.String(Utf8ToUtf16(o.*row.text));
                Placed();
                break;
            }
        }
    }

private:
    // Closes the current place: adds the kept entries recorded after it, in the order they were
    // read, then steps on. A call too many or too few shifts every later kept entry away from its
    // neighbour.
    void Placed() {
        for (const TOtherEntry& other : others_)
            if (other.after == place_)
                w_.bytes += other.bytes;
        ++place_;
    }

    // The attributes must be written in the order of kFontAttributes, with one Placed for each,
    // because the Applier numbers them by their index there.
    void Font(std::string_view name, const TFont& f) {
        const std::string prefix = std::string(name) + ".";
        auto entry = [&](TFontAttribute attribute) {
            w_.ShortString(prefix + kFontAttributes[attribute]);
        };
        // Charset 0 goes out as the name ANSI_CHARSET, 163 as the integer.
        auto named = [&](const char* valueName, std::int32_t value) {
            if (valueName)
                w_.Ident(valueName);
            else
                w_.Integer(value);
        };
        entry(faCharset);
        named(NameOf(kCharsets, f.Charset), f.Charset);
        Placed();
        entry(faColor);
        named(NameOf(kColors, f.Color), f.Color);
        Placed();
        entry(faHeight);
        w_.Integer(f.Height);
        Placed();
        if (!f.Name().empty()) {
            entry(faName);
            w_.String(cp_.ToUnicode(f.Name()));
        }
        // Outside the condition, so that a missing name still uses up its place; the pitch below
        // does the same.
        Placed();
        if (f.Pitch != TFontPitch::fpDefault) {
            entry(faPitch);
            w_.Ident(kPitchNames[static_cast<std::size_t>(f.Pitch)]);
        }
        Placed();
        entry(faStyle);
        // The set is written even when no style is on: the tag followed at once by the closing
        // zero, which Style reads as an empty member name.
        w_.Byte(vaSet);
        for (std::size_t i = 0; i < kStyles.size(); ++i)
            if (f.Style & kStyles[i])
                w_.ShortString(kStyleNames[i]);
        w_.Byte(0);
        Placed();
    }

    BinaryWriter& w_;
    const TOtherEntries& others_;
    const TAnsiCodePage& cp_;
    int place_ = -1;
};

// Changes only what the description has an entry for; settings it does not mention keep the values
// they had in options.
void Apply(std::string_view binary, TSettingsRecord& options, TOtherEntries* others,
           const TAnsiCodePage& cp) {
    BinaryReader in(binary);
    in.Signature();
    in.Prefix();
    in.ShortString(); // the class: a description of another class loads all the same
    in.ShortString(); // the object name: the record has none to take
    Applier apply(in, options, options.BannerFont(), cp, others);
    while (in.Peek() != 0)
        apply.Entry();
    in.Byte();
    // The first zero byte ended the entries and this one ends the list of contained objects.
    // Anything else here starts such an object, and by then all entries have been applied.
    if (in.Byte() != 0)
        throw EReadError("A contained object cannot be read into the options");
}

} // namespace

std::string WriteBinaryForm(const TSettingsRecord& o, const TAnsiCodePage& cp) {
    return WriteBinaryForm(o, TOtherEntries{}, cp);
}

// The signature and the two names go straight into w.bytes, then the entries. The empty object
// name is a single zero byte.
std::string WriteBinaryForm(const TSettingsRecord& o, const TOtherEntries& others,
                            const TAnsiCodePage& cp) {
    BinaryWriter w;
    w.bytes = "TPF0";
    w.ShortString("TOptions");
    w.ShortString("");
    EntryWriter(w, others, cp).Record(o);
    // This zero ends the entries, the next one the list of contained objects, which is empty.
    // Apply looks for both.
    w.Byte(0);
    w.Byte(0);
    // The move is spelt out because a member of a local object is not moved on return by itself.
    return std::move(w.bytes);
}

void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options, const TAnsiCodePage& cp) {
    Apply(binary, options, nullptr, cp);
}

void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options, TOtherEntries& others,
                     const TAnsiCodePage& cp) {
    // Cleared first, so entries kept from an earlier description do not mix with these. If Apply
    // throws, others holds those met before the failure.
    others.clear();
    Apply(binary, options, &others, cp);
}
