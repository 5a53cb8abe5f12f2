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

TOptions::TFound TOptions::ReadStore(TSettingsRecord& into, std::string& bytes,
                                     TOtherEntries* others) {
    bytes.clear();
    TOtherEntries dropped;
    TOtherEntries& kept = others ? *others : dropped;
    try {
        if (UseRegistry) {
            bytes = store_.ReadRegistryText(RegistryKey, RegistryValue);
            if (bytes.empty())
                return TFound::Missing;
            ApplyBinaryForm(TextToBinary(bytes), into, kept);
        } else {
            if (!store_.HasFile(ConfigFile))
                return TFound::Missing;
            bytes = store_.ReadFileBytes(ConfigFile);
            ApplyBinaryForm(ConfigFileForm(bytes), into, kept);
        }
    } catch (const EStoreUnreadable&) {
        throw;
    } catch (...) {
        // Junk, a value that is not text, a description cut short: what was
        // read up to the fault stays in the record. (An entry of a setting
        // this version does not have is no fault: it is read past.)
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
        ReadStore(*this, bytes, nullptr);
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
        ReadStore(read, bytes, nullptr);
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

std::string TOptions::Bytes(const TSettingsRecord& record, const TOtherEntries& others) const {
    if (UseRegistry)
        return BinaryToText(WriteBinaryForm(record, others));
    return BuildConfigFile(WriteBinaryForm(record, others));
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
    // What this save stores. A write that waits for a held file lets the
    // windows answer, and a setting the user changes meanwhile is not in
    // these bytes: it stays this run's change for the next save.
    const TSettingsRecord saving = *this;
    bool changed = false;
    for (const TSettingRow& row : kSettingRows)
        changed = changed || allChanged_ || !SameSetting(saving, known_, row);

    // From the read to the write no other copy's save comes between: else
    // the later write would take back what the other stored meanwhile.
    std::unique_ptr<TStoreHold> hold;
    try {
        hold = UseRegistry ? store_.HoldRegistryKey(RegistryKey) : store_.HoldFile(ConfigFile);
    } catch (const EStoreNotHeld& e) {
        if (!changed)
            return; // nothing of this run's to keep
        throw ESettingsNotStored(Format(TWord::SettingsNotHeld, {StoreName(), e.what()}));
    }
    TSettingsRecord now; // the defaults, as at a load
    now.UseRegistry = UseRegistry;
    std::string held;
    TOtherEntries others;
    TFound found;
    try {
        found = ReadStore(now, held, &others);
    } catch (const EStoreUnreadable& e) {
        if (!changed)
            return; // nothing of this run's to keep
        throw ESettingsNotStored(Format(TWord::SettingsNotStored, {StoreName(), e.what()}));
    }
    std::string bytes;
    if (found == TFound::Read) {
        if (!changed)
            return;
        // What another copy stored meanwhile stays, and so do the entries of
        // settings this version does not have; this run's changes go over it.
        for (const TSettingRow& row : kSettingRows)
            if (allChanged_ || !SameSetting(saving, known_, row))
                CopySetting(saving, now, row);
        bytes = Bytes(now, others);
        if (bytes == held) {
            known_ = saving;
            allChanged_ = false;
            return;
        }
    } else {
        // Missing or damaged now: the whole record repairs it.
        bytes = Bytes(saving);
    }
    if (UseRegistry) {
        if (!store_.WriteRegistryText(RegistryKey, RegistryValue, bytes))
            return; // neither opened nor created: nothing stored, as before
    } else {
        store_.WriteFileBytes(ConfigFile, bytes);
    }
    unreadable_ = false;
    known_ = saving;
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
