#include "version/VersionInfo.h"

#include "base/WinApi.h"

#include <vector>

TVersionInfo* AppVersion = nullptr;

bool TVersionInfo::ReadFromFile(const std::wstring& fileName) {
    const std::wstring path = fileName.empty() ? base::ExeNameWide() : fileName;
    if (!base::IsExistingFile(path))
        return false;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    hasVersion_ = false;
    if (size == 0)
        return false;
    std::vector<unsigned char> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        !fixed || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return false;
    major_ = static_cast<std::int32_t>(fixed->dwFileVersionMS >> 16);
    minor_ = static_cast<std::int32_t>(fixed->dwFileVersionMS & 0xFFFF);
    release_ = static_cast<std::int32_t>(fixed->dwFileVersionLS >> 16);
    build_ = static_cast<std::int32_t>(fixed->dwFileVersionLS & 0xFFFF);
    hasVersion_ = true;
    return true;
}

std::string TVersionInfo::VersionText() {
    if (!hasVersion_)
        return {};
    text_ = std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(release_) +
            "." + std::to_string(build_);
    return text_;
}
