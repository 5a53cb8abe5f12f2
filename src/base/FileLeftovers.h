#pragma once
// What the writes of earlier processes left beside their targets when they
// ended before renaming their temporary files.

#include <string>

// When the running process started, in 100 ns units since 1601 (file time).
unsigned long long ProcessStartTime() noexcept;
// Removes the temporary files that writes of earlier processes left in the
// folder when they ended before renaming them: "<target>.<pid>-<n>.tmp",
// where the target matches targets ("Config.cfg", or "*.tvm" for any name
// with that extension), created before startTime, and whose process is no
// longer running (a number reused by a younger process does not count).
// Returns how many were removed.
unsigned RemoveLeftoverTemporaries(const std::wstring& folder, const std::wstring& targets,
                                   unsigned long long startTime) noexcept;
