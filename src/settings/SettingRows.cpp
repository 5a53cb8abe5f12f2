#include "settings/SettingRows.h"

std::int32_t SettingValue(const TSettingsRecord& record, const TSettingRow& row) {
    switch (row.kind) {
    case TSettingKind::Flag:
        return record.*row.flag ? 1 : 0;
    case TSettingKind::Integer:
        return record.*row.integer;
    case TSettingKind::Font:
    case TSettingKind::Text:
        break;
    }
    return 0;
}

void SetSettingValue(TSettingsRecord& record, const TSettingRow& row, std::int32_t value) {
    switch (row.kind) {
    case TSettingKind::Flag:
        record.*row.flag = value != 0;
        break;
    case TSettingKind::Integer:
        record.*row.integer = value;
        break;
    case TSettingKind::Font:
    case TSettingKind::Text:
        break;
    }
}

bool SameSetting(const TSettingsRecord& a, const TSettingsRecord& b, const TSettingRow& row) {
    if (row.kind == TSettingKind::Font)
        return a.BannerFont() == b.BannerFont();
    if (row.kind == TSettingKind::Text)
        return a.*row.text == b.*row.text;
    return SettingValue(a, row) == SettingValue(b, row);
}

void CopySetting(const TSettingsRecord& from, TSettingsRecord& to, const TSettingRow& row) {
    if (row.kind == TSettingKind::Font)
        to.SetBannerFont(from.BannerFont());
    else if (row.kind == TSettingKind::Text)
        to.*row.text = from.*row.text;
    else
        SetSettingValue(to, row, SettingValue(from, row));
}

bool AtDefault(const TSettingsRecord& record, const TSettingRow& row) {
    switch (row.kind) {
    case TSettingKind::Font:
        return false;
    case TSettingKind::Text:
        return (record.*row.text).empty();
    case TSettingKind::Flag:
    case TSettingKind::Integer:
        break;
    }
    return SettingValue(record, row) ==
           (row.kind == TSettingKind::Flag ? row.defaultValue != 0 : row.defaultValue);
}

void ResetSettings(TSettingsRecord& record) {
    for (const TSettingRow& row : kSettingRows) {
        if (row.rule != TDefaultRule::Reset || row.kind == TSettingKind::Font)
            continue;
        if (row.kind == TSettingKind::Text)
            (record.*row.text).clear();
        else
            SetSettingValue(record, row, row.defaultValue);
    }
}

TFont DrawableFont(const TFont& font) {
    const TSettingRow& row = SettingRow(TSetting::BannerFont);
    const std::int32_t bound = MulDivRound(row.max, font.PixelsPerInch(), 72);
    TFont drawn;
    drawn.Assign(font);
    // Compared without negating: the lowest 32-bit value has no opposite.
    if (bound > 0 && drawn.Height > bound)
        drawn.Height = bound;
    else if (bound > 0 && drawn.Height < -bound)
        drawn.Height = -bound;
    return drawn;
}
