#include "library/Categories.h"

#include "base/Paths.h"

#include <algorithm>

namespace {

bool IsBlank(unsigned char c) {
    return c <= 32;
}

std::string_view Trimmed(std::string_view line) {
    std::size_t b = 0, e = line.size();
    while (b < e && IsBlank(static_cast<unsigned char>(line[b])))
        ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(line[e - 1])))
        --e;
    return line.substr(b, e - b);
}

// The bytes the encoding's detection takes for a byte order mark.
bool StartsWithMark(std::string_view text) {
    for (const std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (text.substr(0, mark.size()) == mark)
            return true;
    return false;
}

} // namespace

TParsedCategory ParseCategory(std::string bytes) {
    TParsedCategory parsed;
    parsed.List = std::make_unique<TEntryList>();
    TEntryList& list = *parsed.List;
    list.Bytes = std::move(bytes);
    std::string_view text = list.Bytes;
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
        list.ReadInPart = true;
    }
    list.Entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n')
            ++eol;
        const std::string_view line(p, static_cast<std::size_t>(eol - p));
        if (eol == end)
            p = end;
        else if (*eol == '\r' && eol + 1 < end && eol[1] == '\n')
            p = eol + 2;
        else
            p = eol + 1;
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty())
            continue; // a blank line holds nothing
        if (trimmed == "-")
            parsed.Checked = false;
        else if (line[0] == '-')
            list.Entries.push_back({line.substr(1), false});
        else
            list.Entries.push_back({line, true});
    }
    return parsed;
}

std::string WriteCategory(bool checked, const TEntryList& list) {
    std::string out;
    out.reserve(list.Bytes.size() + list.Entries.size() * 3 + 5);
    if (!checked)
        out += "-\r\n";
    else if ((list.Encoding == TTextEncoding::Cp1250 || list.Encoding == TTextEncoding::Utf8) &&
             !list.Entries.empty() && list.Entries.front().Checked &&
             StartsWithMark(list.Entries.front().Text))
        out += "\r\n";
    for (const TEntry& e : list.Entries) {
        if (!e.Checked)
            out += '-';
        out += e.Text;
        out += "\r\n";
    }
    return out;
}

bool CanBeTicked(std::string_view text) {
    return !text.empty() && text[0] != '-' && Trimmed(text) != "-";
}

namespace {
// One line of a text as the parser cuts it, and the bytes that end it.
struct TLine {
    std::string_view Text;
    std::string_view End;
};

template <class Fn> void ForEachLine(std::string_view text, Fn&& fn) {
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t eol = text.find_first_of("\r\n", p);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::size_t next = eol;
        if (eol < text.size())
            next = text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n' ? eol + 2
                                                                                       : eol + 1;
        fn(TLine{text.substr(p, eol - p), text.substr(eol, next - eol)});
        p = next;
    }
}
} // namespace

std::string EditedCategoryText(bool checked, const TEntryList& list, const TEntryEdit& edit) {
    using TKind = TEntryEdit::TKind;
    const std::string_view text = list.Bytes;
    // New lines end as the file's lines do: a file's lines end alike, but
    // for a last one without an end.
    std::string_view firstEnd;
    bool marked = false;
    ForEachLine(text, [&](const TLine& line) {
        if (firstEnd.empty())
            firstEnd = line.End;
        marked = marked || Trimmed(line.Text) == "-";
    });
    if (firstEnd.empty())
        firstEnd = "\r\n";
    std::string out;
    out.reserve(text.size() + edit.Text.size() + 8);
    if (!checked && !marked) {
        out += '-';
        out += firstEnd;
    }
    const auto added = [&](std::string_view end) {
        out += '-';
        out += edit.Text;
        out += end;
    };
    std::size_t entry = 0;
    ForEachLine(text, [&](const TLine& line) {
        const std::string_view trimmed = Trimmed(line.Text);
        if (trimmed.empty() || (trimmed == "-" && !checked)) {
            out += line.Text;
            out += line.End;
            return;
        }
        if (trimmed == "-")
            return; // the category is ticked: its markers go with their ends
        const std::size_t at = entry++;
        const bool here = edit.Index >= 0 && static_cast<std::size_t>(edit.Index) == at;
        if (here && edit.Kind == TKind::Remove)
            return;
        const std::string_view body = here && edit.Kind == TKind::Change
                                          ? std::string_view(edit.Text)
                                          : (line.Text[0] == '-' ? line.Text.substr(1) : line.Text);
        if (at < list.Entries.size() && !list.Entries[at].Checked)
            out += '-';
        out += body;
        out += line.End;
        if (here && edit.Kind == TKind::Add) {
            // After a last line without an end, the new line is the last one
            // and goes without one as well.
            if (line.End.empty()) {
                out += firstEnd;
                added("");
            } else {
                added(line.End);
            }
        }
    });
    if (edit.Kind == TKind::Add && edit.Index < 0) {
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += firstEnd;
        added(firstEnd);
    }
    // A text that begins with the bytes of a mark would be read in another
    // encoding: a blank line goes first, as in the normal form.
    if ((list.Encoding == TTextEncoding::Cp1250 || list.Encoding == TTextEncoding::Utf8) &&
        StartsWithMark(out))
        out.insert(0, firstEnd);
    return out;
}

TParsedCategory ReadCategory(std::string_view fileBytes) {
    const TTextEncoding encoding = DetectEncoding(fileBytes);
    bool dropped = false;
    TParsedCategory parsed = ParseCategory(DecodeForParsing(encoding, fileBytes, &dropped));
    parsed.List->Encoding = encoding;
    if (dropped)
        parsed.List->ReadInPart = true;
    return parsed;
}

TParsedCategory ReadCategoryTaking(std::string fileBytes) {
    const TTextEncoding encoding = DetectEncoding(fileBytes);
    if (encoding != TTextEncoding::Cp1250 && encoding != TTextEncoding::Utf8)
        return ReadCategory(fileBytes);
    TParsedCategory parsed = ParseCategory(std::move(fileBytes));
    parsed.List->Encoding = encoding;
    return parsed;
}

std::string CategoryFileBytes(bool checked, const TEntryList& list) {
    return EncodeText(list.Encoding, WriteCategory(checked, list));
}

void TEntryList::NoteOnDisk(bool categoryChecked) {
    onDisk_ = true;
    diskCategoryChecked_ = categoryChecked;
    diskChecks_.resize(Entries.size());
    for (std::size_t i = 0; i < Entries.size(); ++i)
        diskChecks_[i] = Entries[i].Checked;
}

bool TEntryList::IsOnDisk(bool categoryChecked) const {
    if (!onDisk_ || categoryChecked != diskCategoryChecked_ || diskChecks_.size() != Entries.size())
        return false;
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (diskChecks_[i] != Entries[i].Checked)
            return false;
    return true;
}

std::wstring ExeFolderOf(std::wstring path) {
    while (path.size() > 2 && path.back() != L'\\')
        path.pop_back();
    return path;
}

bool StartsWith(std::string_view prefix, std::string_view text) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::wstring ExtractFileExt(std::wstring_view path) {
    const std::size_t folder = FolderLength(path);
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring_view::npos || dot < folder)
        return {};
    return std::wstring(path.substr(dot));
}

std::wstring FileNameWithoutExt(std::wstring_view path) {
    std::wstring name = ExtractFileName(path);
    name.resize(name.size() - ExtractFileExt(path).size());
    return name;
}

std::wstring AsciiUpper(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}
