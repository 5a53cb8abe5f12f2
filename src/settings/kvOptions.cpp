#include "settings/kvOptions.h"

#include "base/Paths.h"
#include "base/TextEncoding.h"
#include "base/Words.h"
#include "settings/ObjectForms.h"
#include "settings/OptionsFile.h"

TOptions* Options = nullptr;

TOptions::TOptions(const std::wstring& exePath, TOptionsStore& store)
    : ConfigFile(ExtractFilePath(exePath) + L"Config.cfg"), store_(store) {
    UseRegistry = !store_.HasFile(ConfigFile);
    SetDefaults();
    known_ = *this;
}

TOptions::TFound TOptions::ReadStore(TSettingsRecord& into, std::string& bytes) {
    bytes.clear();
    try {
        if (UseRegistry) {
            bytes = store_.ReadRegistryText(RegistryKey, RegistryValue);
            if (bytes.empty())
                return TFound::Missing;
            ApplyBinaryForm(TextToBinary(bytes), into);
        } else {
            if (!store_.HasFile(ConfigFile))
                return TFound::Missing;
            bytes = store_.ReadFileBytes(ConfigFile);
            ApplyBinaryForm(ConfigFileForm(bytes), into);
        }
    } catch (const EStoreUnreadable&) {
        throw;
    } catch (...) {
        // Junk, a value that is not text, a description cut short: what was
        // read up to the fault stays in the record.
        return TFound::Damaged;
    }
    return TFound::Read;
}

void TOptions::Load() {
    // Whatever goes wrong, the defaults and the entries read so far stay.
    unreadable_ = false;
    allChanged_ = false;
    readFromRegistry_ = UseRegistry;
    std::string bytes;
    try {
        ReadStore(*this, bytes);
    } catch (const EStoreUnreadable&) {
        // A store that is there but could not be read (another program held
        // it) still holds the user's settings: read again later, and never
        // written over with what this run did not change.
        unreadable_ = true;
    }
    known_ = *this;
}

bool TOptions::ReadAgainIfUnreadable() {
    if (!unreadable_ || UseRegistry != readFromRegistry_)
        return false;
    TSettingsRecord read; // the defaults, as at a load
    read.UseRegistry = readFromRegistry_;
    std::string bytes;
    try {
        ReadStore(read, bytes);
    } catch (const EStoreUnreadable&) {
        return false;
    }
    unreadable_ = false;
    // The settings this run changed meanwhile stay as they are and still
    // count as changed.
    for (const TSettingRow& row : kSettingRows)
        if (SameSetting(*this, known_, row))
            CopySetting(read, *this, row);
    known_ = read;
    return true;
}

std::string TOptions::Bytes(const TSettingsRecord& record) const {
    if (UseRegistry)
        return BinaryToText(WriteBinaryForm(record));
    return BuildConfigFile(WriteBinaryForm(record));
}

std::string TOptions::StoreName() const {
    if (UseRegistry)
        return "HKEY_CURRENT_USER" + RegistryKey + "\\" + RegistryValue;
    return WideToWtf8(ConfigFile);
}

void TOptions::Save() {
    try {
        SaveChanges();
        lastFailure_.clear();
    } catch (const std::exception& e) {
        lastFailure_ = e.what();
        throw;
    }
}

void TOptions::SaveChanges() {
    // Only the store this run reads from. A record that names the other
    // store (the user edited UseRegistry) is written there whole.
    if (UseRegistry != readFromRegistry_) {
        allChanged_ = true;
        unreadable_ = false;
        readFromRegistry_ = UseRegistry;
    }
    bool changed = false;
    for (const TSettingRow& row : kSettingRows)
        changed = changed || allChanged_ || !SameSetting(*this, known_, row);

    TSettingsRecord now; // the defaults, as at a load
    now.UseRegistry = UseRegistry;
    std::string held;
    TFound found;
    try {
        found = ReadStore(now, held);
    } catch (const EStoreUnreadable& e) {
        if (!changed)
            return; // nothing of this run's to keep
        throw ESettingsNotStored(Format(TWord::SettingsNotStored, {StoreName(), e.what()}));
    }
    std::string bytes;
    if (found == TFound::Read) {
        if (!changed)
            return;
        // What another copy stored meanwhile stays; this run's changes go over it.
        for (const TSettingRow& row : kSettingRows)
            if (allChanged_ || !SameSetting(*this, known_, row))
                CopySetting(*this, now, row);
        bytes = Bytes(now);
        if (bytes == held) {
            known_ = *this;
            allChanged_ = false;
            return;
        }
    } else {
        // Missing or damaged now: the whole record repairs it.
        bytes = Bytes(*this);
    }
    if (UseRegistry) {
        if (!store_.WriteRegistryText(RegistryKey, RegistryValue, bytes))
            return; // neither opened nor created: nothing stored, as before
    } else {
        store_.WriteFileBytes(ConfigFile, bytes);
    }
    unreadable_ = false;
    known_ = *this;
    allChanged_ = false;
}

void TOptions::SetDefaults() {
    ResetSettings(*this);
}

std::string TOptions::SaveToText() const {
    return BinaryToText(WriteBinaryForm(*this));
}

void TOptions::LoadFromText(std::string_view text) {
    ApplyBinaryForm(TextToBinary(text), *this);
}
