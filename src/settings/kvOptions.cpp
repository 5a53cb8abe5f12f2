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
    try {
        if (UseRegistry) {
            const std::string text = store_.ReadRegistryText(RegistryKey, RegistryValue);
            if (!text.empty())
                LoadFromText(text);
        } else if (store_.HasFile(ConfigFile)) {
            const std::string file = store_.ReadFileBytes(ConfigFile);
            ApplyBinaryForm(ConfigFileForm(file), *this);
        }
    } catch (...) {
    }
}

void TOptions::Save() {
    // The new store is written first; the old one goes only once that worked,
    // so a failed write never loses both.
    if (UseRegistry) {
        if (!store_.WriteRegistryText(RegistryKey, RegistryValue, SaveToText()))
            return;
        store_.RemoveFile(ConfigFile);
    } else {
        store_.WriteFileBytes(ConfigFile, BuildConfigFile(WriteBinaryForm(*this)));
        store_.RemoveRegistryKey(RegistryKey);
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
