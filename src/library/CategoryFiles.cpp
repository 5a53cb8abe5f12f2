#include "library/CategoryFiles.h"

#include "base/Files.h"
#include "base/WinApi.h"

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

std::wstring CategoryFolder() {
    return JoinPath(ExeFolder(), L"Afirmace");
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

void LoadCategories(TCheckItems& categoryList, TObjectHash& categories) {
    const std::wstring folder = CategoryFolder();
    std::vector<std::wstring> names;
    ListFilesWithExt(names, folder, L".tvm", true);
    categoryList.clear();
    for (const std::wstring& file : names) {
        const std::wstring path = JoinPath(folder, file);
        const std::string name = WideToWtf8(FileNameWithoutExt(path));
        TParsedCategory parsed = ReadCategory(ReadWholeFile(path));
        if (parsed.NormalForm)
            parsed.List->NoteOnDisk(parsed.Checked);
        categoryList.push_back({name, parsed.Checked});
        categories.SetItem(name, std::move(parsed.List));
    }
}

void SaveCategories(const TCheckItems& categoryList, const TObjectHash& categories) {
    for (const TCheckItem& item : categoryList) {
        auto* list = static_cast<TEntryList*>(categories.GetItem(item.Text));
        // A file read only in part keeps all its bytes.
        if (list->ReadInPart)
            continue;
        // A file that already holds its normal form is left alone: no write,
        // no new time stamp for backup and sync tools to pick up.
        if (list->IsOnDisk(item.Checked))
            continue;
        const std::wstring path = JoinPath(CategoryFolder(), Wtf8ToWide(item.Text) + L".tvm");
        WriteFileAtomically(path, CategoryFileBytes(item.Checked, *list));
        list->NoteOnDisk(item.Checked);
    }
}
