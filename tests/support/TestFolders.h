#pragma once
// Folders as the Windows tests see them: what one holds, and where Wine's
// Recycle Bin puts what it takes.
#include "base/WinApi.h"

#include <windows.h>

#include <set>
#include <string>

// The names in a folder, without "." and "..": empty when there is none.
inline std::set<std::wstring> FolderListing(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (found.cFileName[0] != L'.')
            names.insert(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Wine's bin is the desktop's trash of the Unix user (the XDG data folder),
// and a file it cannot trash is deleted for good. Under Wine the bin is given
// this data folder, where what reaches it can be seen (in "Trash\files",
// returned); this process and the programs it starts from now on use it.
// Windows has no such name, and its bin is asked through the shell only:
// there the answer is "".
inline std::wstring WineTrashIn(const std::wstring& data) {
    using UnixNameFn = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return L"";
    for (const wchar_t* part : {L"", L"\\Trash", L"\\Trash\\files", L"\\Trash\\info"})
        CreateDirectoryW((data + part).c_str(), nullptr);
    const char* unix = unixName(data.c_str());
    if (!unix)
        return L"";
    SetEnvironmentVariableW(L"XDG_DATA_HOME", base::Utf8ToWide(unix).c_str());
    HeapFree(GetProcessHeap(), 0, const_cast<char*>(unix));
    return data + L"\\Trash\\files";
}
