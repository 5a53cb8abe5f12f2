#include "version/VersionInfo.h"

#include "base/WinApi.h"

#include <vector>

TVersionInfo* AppVersion = nullptr;

namespace {
// Not a known DLL: loaded from the system folder, never imported.
using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
} // namespace

bool TVersionInfo::ReadFromFile(const std::wstring& fileName) {
    static const auto getSize =
        base::SystemFunctionAs<SizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
    static const auto getInfo =
        base::SystemFunctionAs<InfoFn>(L"version.dll", "GetFileVersionInfoW");
    static const auto query = base::SystemFunctionAs<QueryFn>(L"version.dll", "VerQueryValueW");
    const std::wstring path = fileName.empty() ? base::ExeNameWide() : fileName;
    if (!base::IsExistingFile(path))
        return false;
    DWORD ignored = 0;
    const DWORD size = getSize && getInfo && query ? getSize(path.c_str(), &ignored) : 0;
    hasVersion_ = false;
    if (size == 0)
        return false;
    std::vector<unsigned char> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!getInfo(path.c_str(), 0, size, block.data()) ||
        !query(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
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
