#pragma once
// Every user setting, once: its stored name (the list's order is the order of
// the stored forms), its kind, its default, the bounds its control keeps to,
// the kind of that control and whether SetDefaults puts the default back. The
// record's fields, the setting ids, the stored forms, the merge of a save and
// the control core are all made from this list: a new setting is one row here
// plus its control's place in the control window's layout.

#include "ui/Font.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TDisplayMethod : std::int32_t { dmFlash = 0, dmPermanent = 1 };
enum TSelectOrder : std::int32_t { soSequential = 0, soRandom = 1 };
enum TBannerPosition : std::int32_t { bpCursor = 0, bpCenter = 1, bpCustom = 2 };

// How a setting is stored and held: a truth value, the banner font (stored
// attribute by attribute under its name), a 32-bit whole number, or a text
// (UTF-8, stored as a string; its default is the empty text).
enum class TSettingKind { Flag, Font, Integer, Text };
// The control that shows a setting: none, the font dialog, a spin edit, a
// radio group (items min to max), a slider, a check box.
enum class TControlKind { None, FontDialog, SpinEdit, RadioGroup, Slider, CheckBox };
// Reset: SetDefaults puts the default back; Kept: the default is the value at
// creation only.
enum class TDefaultRule { Reset, Kept };

// The largest font the system's font dialog gives, in points; a stored size
// beyond it is drawn at it.
constexpr std::int32_t kMaxFontPoints = 1638;

// X(name, kind, default, min, max, step, control, default rule). The bounds
// are what the control keeps to; the record itself keeps every value.
#define TAVIMOR_SETTINGS(X)                                                                        \
    X(UseRegistry, Flag, 1, 0, 1, 1, None, Kept)                                                   \
    X(BannerFont, Font, 0, 1, kMaxFontPoints, 1, FontDialog, Kept)                                 \
    X(Interval, Integer, 4, 1, 300, 1, SpinEdit, Reset)                                            \
    X(Flash, Integer, 20, 1, 300000, 10, SpinEdit, Reset)                                          \
    X(Method, Integer, dmFlash, dmFlash, dmPermanent, 1, RadioGroup, Reset)                        \
    X(Select, Integer, soSequential, soSequential, soRandom, 1, RadioGroup, Reset)                 \
    X(Opacity, Integer, 150, 0, 255, 1, Slider, Reset)                                             \
    X(Position, Integer, bpCursor, bpCursor, bpCustom, 1, RadioGroup, Kept)                        \
    X(Hours, Text, 0, 0, 0, 1, None, Kept)                                                         \
    X(Away, Integer, 5, 0, 1440, 1, SpinEdit, Kept)                                                \
    X(Calls, Flag, 1, 0, 1, 1, CheckBox, Kept)                                                     \
    X(Running, Flag, 0, 0, 1, 1, None, Kept)                                                       \
    X(PauseEnd, Integer, 0, INT32_MIN, INT32_MAX, 1, None, Kept)

enum class TSetting {
#define TAVIMOR_SETTING_ID(name, ...) name,
    TAVIMOR_SETTINGS(TAVIMOR_SETTING_ID)
#undef TAVIMOR_SETTING_ID
};

// The fields of every setting; the font is held behind accessors, since
// setting it copies the attributes into the record's own font.
class TSettingsRecord {
public:
    const TFont& BannerFont() const { return bannerFont_; }
    TFont& BannerFont() { return bannerFont_; }
    // Copies the attributes; the caller keeps its own object.
    void SetBannerFont(const TFont& font) { bannerFont_.Assign(font); }

#define TAVIMOR_SETTING_FIELD_Flag(name, value) bool name = (value) != 0;
#define TAVIMOR_SETTING_FIELD_Integer(name, value) std::int32_t name = (value);
#define TAVIMOR_SETTING_FIELD_Font(name, value)
#define TAVIMOR_SETTING_FIELD_Text(name, value) std::string name;
#define TAVIMOR_SETTING_FIELD(name, kind, value, ...) TAVIMOR_SETTING_FIELD_##kind(name, value)
    TAVIMOR_SETTINGS(TAVIMOR_SETTING_FIELD)
#undef TAVIMOR_SETTING_FIELD
#undef TAVIMOR_SETTING_FIELD_Text
#undef TAVIMOR_SETTING_FIELD_Font
#undef TAVIMOR_SETTING_FIELD_Integer
#undef TAVIMOR_SETTING_FIELD_Flag

private:
    TFont bannerFont_;
};

struct TSettingRow {
    TSetting id;
    std::string_view name;
    TSettingKind kind;
    std::int32_t defaultValue;
    std::int32_t min;
    std::int32_t max;
    std::int32_t step;
    TControlKind control;
    TDefaultRule rule;
    bool TSettingsRecord::*flag;            // Flag rows
    std::int32_t TSettingsRecord::*integer; // Integer rows
    std::string TSettingsRecord::*text;     // Text rows
};

#define TAVIMOR_SETTING_MEMBERS_Flag(name) &TSettingsRecord::name, nullptr, nullptr
#define TAVIMOR_SETTING_MEMBERS_Integer(name) nullptr, &TSettingsRecord::name, nullptr
#define TAVIMOR_SETTING_MEMBERS_Font(name) nullptr, nullptr, nullptr
#define TAVIMOR_SETTING_MEMBERS_Text(name) nullptr, nullptr, &TSettingsRecord::name
#define TAVIMOR_SETTING_ROW(name, kind, value, min, max, step, control, rule)                      \
    TSettingRow{TSetting::name,                                                                    \
                #name,                                                                             \
                TSettingKind::kind,                                                                \
                (value),                                                                           \
                (min),                                                                             \
                (max),                                                                             \
                (step),                                                                            \
                TControlKind::control,                                                             \
                TDefaultRule::rule,                                                                \
                TAVIMOR_SETTING_MEMBERS_##kind(name)},
inline constexpr std::array kSettingRows{TAVIMOR_SETTINGS(TAVIMOR_SETTING_ROW)};
#undef TAVIMOR_SETTING_ROW
#undef TAVIMOR_SETTING_MEMBERS_Text
#undef TAVIMOR_SETTING_MEMBERS_Font
#undef TAVIMOR_SETTING_MEMBERS_Integer
#undef TAVIMOR_SETTING_MEMBERS_Flag

constexpr const TSettingRow& SettingRow(TSetting id) {
    return kSettingRows[static_cast<std::size_t>(id)];
}

// The stored form once held only the settings up to Position and held each
// of them always. Every later row is stored only where it differs from its
// default, so that a store without a choice of the later settings keeps the
// bytes it always had.
constexpr bool StoredAlways(const TSettingRow& row) {
    return row.id <= TSetting::Position;
}
// Whether the record holds the row's default (a font has none to compare).
bool AtDefault(const TSettingsRecord& record, const TSettingRow& row);

// The setting's value as a whole number: a flag is 0 or 1; the font and a
// text have none.
std::int32_t SettingValue(const TSettingsRecord& record, const TSettingRow& row);
// Sets a flag (nonzero: true) or a whole number; the font takes none.
void SetSettingValue(TSettingsRecord& record, const TSettingRow& row, std::int32_t value);
// Whether two records hold the same value of the setting (every attribute of a font).
bool SameSetting(const TSettingsRecord& a, const TSettingsRecord& b, const TSettingRow& row);
// Copies the setting's value (a font as a whole).
void CopySetting(const TSettingsRecord& from, TSettingsRecord& to, const TSettingRow& row);
// Puts the default back in every row whose rule says so.
void ResetSettings(TSettingsRecord& record);

// The font as it is drawn: a height beyond the largest size the font dialog
// gives (at the font's resolution) is drawn at that size, whatever is stored,
// so that no stored value can ask for glyphs of thousands of pixels.
TFont DrawableFont(const TFont& font);
