#pragma once
// The category folder on disk: listing it, reading every category into the
// table and the category list, and writing them back.

#include "library/Categories.h"

#include <string>
#include <vector>

// Folder of the running executable, with its trailing "\".
std::string ExeFolder();

// Adds the names of the folder's entries (files and folders alike) whose
// extension matches, letter case of ASCII ignored. Sorted: in the user's
// locale order, case ignored, names equal but for case dropped.
void ListFilesWithExt(std::vector<std::string>& target, const std::string& folder,
                      const std::string& extension, bool sorted);

// Catch nothing: the first error ends them, and what was done before stays.
void LoadCategories(TCheckItems& categoryList, TObjectHash& categories);
void SaveCategories(const TCheckItems& categoryList, const TObjectHash& categories);
