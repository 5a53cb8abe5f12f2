// Registry text as the program reads it: parse, then apply to a record.
#include "MemoryOptionsStore.h"
#include "settings/ObjectForms.h"
#include "settings/kvOptions.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TMemoryOptionsStore store;
    TOptions options(L"C:\\T\\Tavimor.exe", store);
    try {
        options.LoadFromText(text);
        // What loaded must write and read back.
        TOptions again(L"C:\\T\\Tavimor.exe", store);
        again.LoadFromText(options.SaveToText());
        if (!(again.BannerFont() == options.BannerFont()) || again.Interval != options.Interval)
            __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
