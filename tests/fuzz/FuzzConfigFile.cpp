// Config.cfg as the program reads it: header, then the binary form applied to a
// record; the same bytes also go through the binary-to-text conversion.
#include "MemoryOptionsStore.h"
#include "settings/ObjectForms.h"
#include "settings/OptionsFile.h"
#include "settings/kvOptions.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    TMemoryOptionsStore store;
    store.files[L"C:\\T\\Config.cfg"] = "";
    TOptions options(L"C:\\T\\Tavimor.exe", store);
    try {
        ApplyBinaryForm(ConfigFileForm(file), options);
    } catch (const Exception&) {
    }
    try {
        BinaryToText(ConfigFileForm(file));
    } catch (const Exception&) {
    }
    return 0;
}
