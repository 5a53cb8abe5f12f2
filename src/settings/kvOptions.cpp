#include "settings/kvOptions.h"

#include "base/Paths.h"
#include "settings/ObjectForms.h"

TOptions* Options = nullptr;

TOptions::TOptions(const std::string& exePath, const FileProbe& isFile)
    : ConfigFile(ExtractFilePath(exePath) + "Config.cfg") {
    UseRegistry = !isFile(ConfigFile);
    SetDefaults();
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
