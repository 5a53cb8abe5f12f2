#pragma once
// The category file format and the path rules of the affirmation library.

#include "base/CheckItems.h"
#include "library/Hashes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TEntry {
    std::string_view Text; // bytes as read, never empty; they live in the list's Bytes
    bool Checked = true;
};

// A category's affirmations, stored in the table under the category's name.
class TEntryList : public TObject {
public:
    TEntryList() = default;
    TEntryList(const TEntryList&) = delete; // the texts point into Bytes
    TEntryList& operator=(const TEntryList&) = delete;

    // The category file's bytes as read, which the entries' texts point into:
    // one block for a whole file rather than one per line.
    std::string Bytes;
    std::vector<TEntry> Entries;
    // The file held a byte of value 0 and was read only up to it; writing it
    // back would destroy the rest, so it is left as it is on disk.
    bool ReadUpToNul = false;

    // Records that the file on disk holds the normal form of the checks as
    // they are now; while they stay so, there is nothing to write.
    void NoteOnDisk(bool categoryChecked);
    bool IsOnDisk(bool categoryChecked) const;

private:
    bool onDisk_ = false;
    bool diskCategoryChecked_ = true;
    std::vector<bool> diskChecks_;
};

// The texts a show takes its picks from, in list order.
using TAffirmationList = std::vector<std::string>;

struct TParsedCategory {
    bool Checked = true;
    // The bytes are exactly what writing the result would give.
    bool NormalForm = false;
    std::unique_ptr<TEntryList> List;
};

// Lines end at CR LF, LF or CR; a byte of value 0 ends the text.
TParsedCategory ParseCategory(std::string bytes);
// Normal form: the marker first when unchecked, one line per entry, CR LF after each.
std::string WriteCategory(bool checked, const TEntryList& list);

// Folder of a path up to its last "\" (characters dropped from the end until
// the last is "\" or two or fewer are left).
std::string ExeFolderOf(std::string path);
std::string JoinPath(const std::string& folder, const std::string& name);
bool StartsWith(std::string_view prefix, std::string_view text);
// From the last "." that stands after the last "\" or ":"; "" when none.
std::string ExtractFileExt(std::string_view path);
std::string FileNameWithoutExt(std::string_view path);
std::string AsciiUpper(std::string text);
