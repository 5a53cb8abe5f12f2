#pragma once
// Path arithmetic on Windows paths held as byte or wide strings. A folder ends at
// the last "\" or ":", so "C:Config.cfg" lives in "C:".

#include <string>
#include <string_view>

template <class Char> std::size_t FolderLength(std::basic_string_view<Char> path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const Char c = path[i - 1];
        if (c == Char('\\') || c == Char(':'))
            return i;
    }
    return 0;
}

// The folder part including its final separator ("" when there is none).
template <class Char> std::basic_string<Char> ExtractFilePath(std::basic_string_view<Char> path) {
    return std::basic_string<Char>(path.substr(0, FolderLength(path)));
}

template <class Char> std::basic_string<Char> ExtractFileName(std::basic_string_view<Char> path) {
    return std::basic_string<Char>(path.substr(FolderLength(path)));
}

inline std::string ExtractFilePath(const std::string& path) {
    return ExtractFilePath(std::string_view(path));
}
inline std::string ExtractFileName(const std::string& path) {
    return ExtractFileName(std::string_view(path));
}
inline std::wstring ExtractFilePath(const std::wstring& path) {
    return ExtractFilePath(std::wstring_view(path));
}
inline std::wstring ExtractFileName(const std::wstring& path) {
    return ExtractFileName(std::wstring_view(path));
}

// The name in the folder: "\\" between them unless the folder ends at one
// already or is a bare drive ("C:" holds "C:name").
inline std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty())
        return name;
    if (folder.back() == L'\\' || (folder.size() == 2 && folder[1] == L':'))
        return folder + name;
    return folder + L"\\" + name;
}
