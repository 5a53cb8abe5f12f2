#include "library/Categories.h"

#include "library/Paths.h"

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

} // namespace

TParsedCategory ParseCategory(std::string_view bytes) {
    TParsedCategory parsed;
    parsed.List = std::make_unique<TEntryList>();
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
        parsed.List->ReadUpToNul = true;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        const std::string_view line =
            bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos)
            pos = bytes.size();
        else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty())
            continue;
        if (trimmed == "-")
            parsed.Checked = false;
        else if (line[0] == '-')
            parsed.List->Entries.push_back({std::string(line.substr(1)), false});
        else
            parsed.List->Entries.push_back({std::string(line), true});
    }
    return parsed;
}

std::string WriteCategory(bool checked, const TEntryList& list) {
    std::string out;
    if (!checked)
        out += "-\r\n";
    for (const TEntry& e : list.Entries) {
        if (!e.Checked)
            out += '-';
        out += e.Text;
        out += "\r\n";
    }
    return out;
}

std::string ExeFolderOf(std::string path) {
    while (path.size() > 2 && path.back() != '\\')
        path.pop_back();
    return path;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '\\' || (folder.size() == 2 && folder[1] == ':'))
        return folder + name;
    return folder + "\\" + name;
}

bool StartsWith(std::string_view prefix, std::string_view text) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string ExtractFileExt(std::string_view path) {
    const std::size_t folder = FolderLength(path);
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < folder)
        return {};
    return std::string(path.substr(dot));
}

std::string FileNameWithoutExt(std::string_view path) {
    std::string name = ExtractFileName(path);
    name.resize(name.size() - ExtractFileExt(path).size());
    return name;
}

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
