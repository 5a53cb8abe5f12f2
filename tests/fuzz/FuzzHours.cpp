// The working hours' text as the settings hand it over: read it, and what
// reads must write its canonical text, read back the same, and begin where
// it holds.
#include "FakeZones.h"
#include "banner/WorkingHours.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<THours> hours = ParseHours(text);
    if (!hours)
        return 0;
    const std::string canonical = FormatHours(*hours);
    const std::optional<THours> again = ParseHours(canonical);
    if (!again || !(*again == *hours) || FormatHours(*again) != canonical)
        __builtin_trap();
    // Either side of the spring change of the clock.
    static const TPragueZone zone;
    for (const TUtcMs now : {Utc(2025, 3, 29, 12), Utc(2025, 3, 30, 0, 30)}) {
        const std::optional<TUtcMs> start = NextHoursStart(*hours, zone, now);
        if (!start || *start < now || !InHours(*hours, LocalOf(zone, *start)))
            __builtin_trap();
    }
    return 0;
}
