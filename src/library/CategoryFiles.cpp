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

namespace {
// Every file is tried; what failed is told at the end, all in one message,
// so that one file that cannot be read or written costs no other.
class TFailures {
public:
    template <class Fn> void Try(Fn&& fn) {
        try {
            fn();
        } catch (const Exception& e) {
            messages_ += (messages_.empty() ? "" : "\n") + std::string(e.what());
        }
    }
    void Raise() const {
        if (!messages_.empty())
            throw Exception(messages_);
    }

private:
    std::string messages_;
};
} // namespace

void LoadCategories(TCheckItems& categoryList, TObjectHash& categories) {
    const std::wstring folder = CategoryFolder();
    std::vector<std::wstring> names;
    ListFilesWithExt(names, folder, L".tvm", true);
    categoryList.clear();
    TFailures failures;
    for (const std::wstring& file : names) {
        failures.Try([&] {
            const std::wstring path = JoinPath(folder, file);
            const std::string name = WideToWtf8(FileNameWithoutExt(path));
            TParsedCategory parsed = ReadCategory(ReadWholeFile(path));
            // What was read is on disk, whatever its line ends or blank
            // lines: while the checks stay so, the file is not written.
            parsed.List->NoteOnDisk(parsed.Checked);
            categories.SetItem(name, std::move(parsed.List));
            categoryList.push_back({name, parsed.Checked});
        });
    }
    failures.Raise();
}

void SaveCategories(const TCheckItems& categoryList, const TObjectHash& categories) {
    TFailures failures;
    for (const TCheckItem& item : categoryList) {
        auto* list = static_cast<TEntryList*>(categories.GetItem(item.Text));
        // A file read only in part keeps all its bytes.
        if (list->ReadInPart)
            continue;
        // Checks as on disk: no write, no new time stamp for backup and sync
        // tools to pick up.
        if (list->IsOnDisk(item.Checked))
            continue;
        failures.Try([&] {
            const std::wstring path = JoinPath(CategoryFolder(), Wtf8ToWide(item.Text) + L".tvm");
            WriteFileAtomically(path, CategoryFileBytes(item.Checked, *list));
            list->NoteOnDisk(item.Checked);
        });
    }
    failures.Raise();
}
