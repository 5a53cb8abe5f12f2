#pragma once
// The category file format and the path rules of the affirmation library.

#include "base/TextEncoding.h"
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
    // The encoding the file was written in; it is written back in it.
    TTextEncoding Encoding = TTextEncoding::Cp1250;
    // The file was read only in part (its text ended at a NUL, or a UTF-16
    // file had an odd last byte); writing it back would destroy the rest, so
    // it is left as it is on disk.
    bool ReadInPart = false;

    // Records that the file on disk holds the checks as they are now; while
    // they stay so, there is nothing to write.
    void NoteOnDisk(bool categoryChecked);
    bool IsOnDisk(bool categoryChecked) const;

private:
    bool onDisk_ = false;
    bool diskCategoryChecked_ = true;
    std::vector<bool> diskChecks_;
};

// The texts a show takes its picks from, in list order, as they are shown (UTF-8).
using TAffirmationList = std::vector<std::string>;

struct TParsedCategory {
    bool Checked = true;
    std::unique_ptr<TEntryList> List;
};

// Lines end at CR LF, LF or CR; a byte of value 0 ends the text. The bytes
// are text as the parser reads it (see DecodeForParsing).
TParsedCategory ParseCategory(std::string bytes);
// A category file's bytes as they are on disk, in whichever encoding.
TParsedCategory ReadCategory(std::string_view fileBytes);
// Normal form: the marker first when unchecked, one line per entry, CR LF
// after each; a blank line first where the text would otherwise begin with
// the bytes of a byte order mark, which would change how the file is read.
std::string WriteCategory(bool checked, const TEntryList& list);
// Whether an entry of this text can be stored ticked: a line beginning with
// "-", or reading as the marker, would not come back as the same entry.
bool CanBeTicked(std::string_view text);
// The normal form in the list's own encoding, with its mark if it had one.
std::string CategoryFileBytes(bool checked, const TEntryList& list);

// Folder of a path up to its last "\" (characters dropped from the end until
// the last is "\" or two or fewer are left).
std::wstring ExeFolderOf(std::wstring path);
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
bool StartsWith(std::string_view prefix, std::string_view text);
// From the last "." that stands after the last "\" or ":"; "" when none.
std::wstring ExtractFileExt(std::wstring_view path);
std::wstring FileNameWithoutExt(std::wstring_view path);
std::wstring AsciiUpper(std::wstring text);
