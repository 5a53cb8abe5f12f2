#pragma once
// The category folder on disk: listing it, reading every category into the
// table and the category list, and writing them back. Paths are UTF-16; a
// category's name is its file name as Windows gives it, held in the list and
// as the table's key in WTF-8, which converts back to the same name.

#include "library/Library.h"

#include <string>
#include <vector>

// Folder of the running executable, with its trailing "\".
std::wstring ExeFolder();

// Adds the names of the folder's entries (files and folders alike) whose
// extension matches, letter case of ASCII ignored. Sorted: in the user's
// locale order, case ignored, names equal but for case dropped.
void ListFilesWithExt(std::vector<std::wstring>& target, const std::wstring& folder,
                      const std::wstring& extension, bool sorted);

// The category folder beside the executable, "Afirmace", as the library's store.
class TCategoryFolder : public ICategoryStore {
public:
    TCategoryFolder();
    explicit TCategoryFolder(std::wstring folder);
    std::vector<std::string> Names() override;
    std::string Read(const std::string& name) override;
    void Write(const std::string& name, const std::string& bytes) override;
    void Create(const std::string& name, const std::string& bytes) override;
    void Remove(const std::string& name) override;
    std::size_t NameRoom() override;
    const std::wstring& Folder() const { return folder_; }

private:
    std::wstring folder_;
};
