#include "settings/kvOptions.h"

#include "base/Paths.h"
#include "settings/ObjectForms.h"
#include "settings/OptionsFile.h"

TOptions* Options = nullptr;

TOptions::TOptions(const std::wstring& exePath, TOptionsStore& store)
    : ConfigFile(ExtractFilePath(exePath) + L"Config.cfg"), store_(store) {
    UseRegistry = !store_.HasFile(ConfigFile);
    SetDefaults();
}

void TOptions::Load() {
    // Whatever goes wrong, the defaults and the entries read so far stay.
    stored_.reset();
    unreadable_ = false;
    readFromRegistry_ = UseRegistry;
    try {
        if (UseRegistry) {
            const std::string text = store_.ReadRegistryText(RegistryKey, RegistryValue);
            if (!text.empty()) {
                stored_ = text;
                LoadFromText(text);
            }
        } else if (store_.HasFile(ConfigFile)) {
            const std::string file = store_.ReadFileBytes(ConfigFile);
            stored_ = file;
            ApplyBinaryForm(ConfigFileForm(file), *this);
        }
    } catch (const EStoreUnreadable&) {
        // A store that is there but could not be read (another program held
        // it) still holds the user's settings: this run must not write its
        // defaults over them.
        unreadable_ = true;
    } catch (...) {
        // One that was read but is damaged (junk, a value that is not text)
        // is repaired.
        if (!stored_)
            stored_ = std::string();
    }
}

void TOptions::Save() {
    // Only the store this run reads from, and only when what it would write
    // differs from what that store holds: a run that changed nothing writes
    // nothing, and cannot undo what another copy saved meanwhile. The other
    // store belongs to another copy of the program, or to the user.
    // A record that names the other store (the user edited UseRegistry) is
    // written there, whatever the store it was read from held.
    if (UseRegistry != readFromRegistry_) {
        stored_.reset();
        unreadable_ = false;
        readFromRegistry_ = UseRegistry;
    }
    if (unreadable_)
        return;
    if (UseRegistry) {
        const std::string text = SaveToText();
        if (stored_ == text)
            return;
        if (store_.WriteRegistryText(RegistryKey, RegistryValue, text))
            stored_ = text;
    } else {
        const std::string bytes = BuildConfigFile(WriteBinaryForm(*this));
        if (stored_ == bytes)
            return;
        store_.WriteFileBytes(ConfigFile, bytes);
        stored_ = bytes;
    }
}

void TOptions::SetDefaults() {
    Method = dmFlash;
    Select = soSequential;
    Opacity = 150;
    Flash = 20;
    Interval = 4;
}

std::string TOptions::SaveToText() const {
    return BinaryToText(WriteBinaryForm(*this));
}

void TOptions::LoadFromText(std::string_view text) {
    ApplyBinaryForm(TextToBinary(text), *this);
}
