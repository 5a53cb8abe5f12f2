#include "library/CategoryFiles.h"

#include "base/Files.h"
#include "base/ShellFiles.h"
#include "base/WinApi.h"
#include "base/Words.h"

#include <algorithm>

namespace {

int CompareIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

void InsertSorted(std::vector<std::wstring>& target, const std::wstring& name) {
    const auto at = std::lower_bound(
        target.begin(), target.end(), name,
        [](const std::wstring& a, const std::wstring& b) { return CompareIgnoringCase(a, b) < 0; });
    if (at != target.end() && CompareIgnoringCase(*at, name) == 0)
        return;
    target.insert(at, name);
}

} // namespace

std::wstring ExeFolder() {
    return ExeFolderOf(base::ExeNameWide());
}

void ListFilesWithExt(std::vector<std::wstring>& target, const std::wstring& folder,
                      const std::wstring& extension, bool sorted) {
    const std::wstring wanted = AsciiUpper(extension);
    WIN32_FIND_DATAW found;
    const base::UniqueFind search(FindFirstFileW(JoinPath(folder, L"*.*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (AsciiUpper(ExtractFileExt(name)) != wanted)
            continue;
        if (sorted)
            InsertSorted(target, name);
        else
            target.push_back(name);
    } while (FindNextFileW(search.get(), &found));
}

TCategoryFolder::TCategoryFolder() : folder_(JoinPath(ExeFolder(), L"Afirmace")) {}

TCategoryFolder::TCategoryFolder(std::wstring folder) : folder_(std::move(folder)) {}

std::vector<std::string> TCategoryFolder::Names() {
    std::vector<std::wstring> files;
    ListFilesWithExt(files, folder_, L".tvm", true);
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const std::wstring& file : files)
        names.push_back(WideToWtf8(FileNameWithoutExt(file)));
    return names;
}

std::string TCategoryFolder::Read(const std::string& name) {
    const std::wstring path = JoinPath(folder_, Wtf8ToWide(name) + L".tvm");
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const Exception& e) {
        // Not there at all is an answer of its own: the category was deleted
        // or renamed, and a save must not make it again.
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                throw ECategoryGone(e.what());
        }
        throw;
    }
    // A rewrite that stopped in the middle and found the file changed since
    // (by hand, say) left it as it is. The user hears of it once, as of a
    // category that could not be read; the next reading takes the file.
    if (TakeDroppedRewrite(path))
        throw EFileError(Format(TWord::RewriteDropped, {WideToWtf8(path)}), path, 0);
    return bytes;
}

void TCategoryFolder::Write(const std::string& name, const std::string& bytes) {
    // This run makes no category: one removed meanwhile stays removed.
    WriteFileAtomically(JoinPath(folder_, Wtf8ToWide(name) + L".tvm"), bytes, TIfMissing::Fail);
}

void TCategoryFolder::Create(const std::string& name, const std::string& bytes) {
    // The first category of a folder that is not there yet makes it.
    CreateDirectoryW(folder_.c_str(), nullptr);
    try {
        CreateFileWhole(JoinPath(folder_, Wtf8ToWide(name) + L".tvm"), bytes);
    } catch (const EFileError& e) {
        if (e.SystemError() == ERROR_ALREADY_EXISTS)
            throw ECategoryExists(e.what());
        throw;
    }
}

std::size_t TCategoryFolder::NameRoom() {
    // The path of a write's temporary file must stay within MAX_PATH too.
    const std::size_t room = ICategoryStore::NameRoom();
    const std::size_t taken = JoinPath(folder_, L".tvm").size() + 26;
    return taken + 1 >= MAX_PATH ? 0 : std::min(room, MAX_PATH - 1 - taken);
}

void TCategoryFolder::Remove(const std::string& name) {
    const std::wstring path = JoinPath(folder_, Wtf8ToWide(name) + L".tvm");
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw ECategoryGone(EFOpenError(path, error).what());
    }
    // The shell's own question, should the file not fit the bin, stands
    // above the window the user removed it from.
    base::MoveToRecycleBin(path, GetActiveWindow());
}
