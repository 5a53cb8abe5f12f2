#pragma once
// The category folder on disk: listing it, reading every category into the
// table and the category list, and writing them back. Paths are UTF-16; a
// category's name is its file name as Windows gives it, held in the list and
// as the table's key in WTF-8, which converts back to the same name.

#include "library/Categories.h"

#include <string>
#include <vector>

// Folder of the running executable, with its trailing "\".
std::wstring ExeFolder();

// Adds the names of the folder's entries (files and folders alike) whose
// extension matches, letter case of ASCII ignored. Sorted: in the user's
// locale order, case ignored, names equal but for case dropped.
void ListFilesWithExt(std::vector<std::wstring>& target, const std::wstring& folder,
                      const std::wstring& extension, bool sorted);

// Every file is tried; a file that cannot be read is left out of the run (and
// so never written), one that cannot be written keeps its old bytes; the
// failures are raised together at the end, one line each.
void LoadCategories(TCheckItems& categoryList, TObjectHash& categories);
void SaveCategories(const TCheckItems& categoryList, const TObjectHash& categories);
