#include "library/CategoryFiles.h"

#include "base/Files.h"
#include "base/WinApi.h"

#include <algorithm>

namespace {

int CompareIgnoringCase(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

void InsertSorted(std::vector<std::string>& target, const std::string& name) {
    const auto at = std::lower_bound(
        target.begin(), target.end(), name,
        [](const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) < 0; });
    if (at != target.end() && CompareIgnoringCase(*at, name) == 0)
        return;
    target.insert(at, name);
}

std::string CategoryFolder() {
    return JoinPath(ExeFolder(), "Afirmace");
}

} // namespace

std::string ExeFolder() {
    return ExeFolderOf(base::ExeNameAnsi());
}

void ListFilesWithExt(std::vector<std::string>& target, const std::string& folder,
                      const std::string& extension, bool sorted) {
    const std::string wanted = AsciiUpper(extension);
    WIN32_FIND_DATAA found;
    const base::UniqueFind search(FindFirstFileA(JoinPath(folder, "*.*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (AsciiUpper(ExtractFileExt(name)) != wanted)
            continue;
        if (sorted)
            InsertSorted(target, name);
        else
            target.push_back(name);
    } while (FindNextFileA(search.get(), &found));
}

void LoadCategories(TCheckItems& categoryList, TObjectHash& categories) {
    const std::string folder = CategoryFolder();
    std::vector<std::string> names;
    ListFilesWithExt(names, folder, ".tvm", true);
    categoryList.clear();
    for (const std::string& file : names) {
        const std::string path = JoinPath(folder, file);
        const std::string name = FileNameWithoutExt(path);
        TParsedCategory parsed = ParseCategory(ReadWholeFile(path));
        if (parsed.NormalForm)
            parsed.List->NoteOnDisk(parsed.Checked);
        categoryList.push_back({name, parsed.Checked});
        categories.SetItem(name, std::move(parsed.List));
    }
}

void SaveCategories(const TCheckItems& categoryList, const TObjectHash& categories) {
    for (const TCheckItem& item : categoryList) {
        auto* list = static_cast<TEntryList*>(categories.GetItem(item.Text));
        // A file read only up to a byte of value 0 keeps all its bytes.
        if (list->ReadUpToNul)
            continue;
        // A file that already holds its normal form is left alone: no write,
        // no new time stamp for backup and sync tools to pick up.
        if (list->IsOnDisk(item.Checked))
            continue;
        const std::string path = JoinPath(ExeFolder(), "Afirmace\\" + item.Text + ".tvm");
        WriteFileAtomically(path, WriteCategory(item.Checked, *list));
        list->NoteOnDisk(item.Checked);
    }
}
