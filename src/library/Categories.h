#pragma once
// The category file format and the path rules of the affirmation library.

#include "base/Paths.h"
#include "base/TextEncoding.h"
#include "library/Hashes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// The texts a show takes its picks from, in list order, as they are shown
// (UTF-8): one block of text and where each text ends, rather than a string
// of its own for each of perhaps a million texts.
class TAffirmationList {
public:
    TAffirmationList() = default;
    TAffirmationList(std::initializer_list<std::string_view> texts) {
        for (const std::string_view t : texts)
            push_back(t);
    }
    void clear() {
        text_.clear();
        ends_.clear();
    }
    void reserve(std::size_t count, std::size_t bytes) {
        ends_.reserve(count);
        text_.reserve(bytes);
    }
    void push_back(std::string_view text) {
        text_ += text;
        ends_.push_back(text_.size());
    }
    // Adds one text that `fill` appends to the block.
    template <class Fill> void AddWith(Fill&& fill) {
        fill(text_);
        ends_.push_back(text_.size());
    }
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view View(std::size_t index) const {
        const std::size_t begin = index ? ends_[index - 1] : 0;
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }
    std::string operator[](std::size_t index) const { return std::string(View(index)); }
    std::string back() const { return (*this)[size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        const_iterator() = default;
        const_iterator(const TAffirmationList& list, std::size_t index)
            : list_(&list), index_(index) {}
        std::string operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++index_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const TAffirmationList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

struct TParsedCategory {
    bool Checked = true;
    std::unique_ptr<TEntryList> List;
};

// Lines end at CR LF, LF or CR; a byte of value 0 ends the text. The bytes
// are text as the parser reads it (see DecodeForParsing).
TParsedCategory ParseCategory(std::string bytes);
// A category file's bytes as they are on disk, in whichever encoding.
TParsedCategory ReadCategory(std::string_view fileBytes);
// The same, keeping the bytes given where they need no conversion, rather
// than a copy of a file that may be large.
TParsedCategory ReadCategoryTaking(std::string fileBytes);
// Normal form: the marker first when unchecked, one line per entry, CR LF
// after each; a blank line first where the text would otherwise begin with
// the bytes of a byte order mark, which would change how the file is read.
std::string WriteCategory(bool checked, const TEntryList& list);
// Whether an entry of this text can be stored ticked: a line beginning with
// "-", or reading as the marker, would not come back as the same entry.
bool CanBeTicked(std::string_view text);
// The normal form in the list's own encoding, with its mark if it had one.
std::string CategoryFileBytes(bool checked, const TEntryList& list);

// One edit of a category's entries.
struct TEntryEdit {
    enum class TKind : std::uint8_t { None, Add, Change, Remove };
    TKind Kind = TKind::None;
    // The entry changed or removed, or the one an entry is added after (-1:
    // at the end of the file).
    int Index = -1;
    // An added or changed entry's text as the parser reads it.
    std::string Text;
};
// The list's text as the parser reads it, with the checks as the list holds
// them and the edit made, and every other line as it was: its bytes, its line
// end, the blank lines and markers about it. The list is as parsed from its
// Bytes, checks aside, and read whole. A new line takes the line end of the
// line it follows, or the file's first (CR LF in a file that has none); an
// added entry is unticked, so that it joins the show only when the user
// ticks it.
std::string EditedCategoryText(bool checked, const TEntryList& list, const TEntryEdit& edit);

// Folder of a path up to its last "\" (characters dropped from the end until
// the last is "\" or two or fewer are left).
std::wstring ExeFolderOf(std::wstring path);
bool StartsWith(std::string_view prefix, std::string_view text);
// From the last "." that stands after the last "\" or ":"; "" when none.
std::wstring ExtractFileExt(std::wstring_view path);
std::wstring FileNameWithoutExt(std::wstring_view path);
std::wstring AsciiUpper(std::wstring text);
