#pragma once
// The fixed file version of an executable, read from its version resource.

#include <cstdint>
#include <string>

class TVersionInfo {
public:
    // An empty name reads the running executable. True when a version was read.
    bool ReadFromFile(const std::wstring& fileName);
    // "major.minor.release.build", or "" when the last read found no version.
    std::string VersionText();

private:
    std::int32_t major_ = 0;
    std::int32_t minor_ = 0;
    std::int32_t release_ = 0;
    std::int32_t build_ = 0;
    bool hasVersion_ = false;
    std::string text_;
};

extern TVersionInfo* AppVersion;
