/*
 * Wraps a binary form in a resource-style header and finds the form again by measuring the name in
 * that header, so a name of another length still reads.
 */
#include "settings/OptionsFile.h"

#include "settings/ObjectForms.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::size_t kHeaderProbe = 79; // as much of the header as is ever looked at
constexpr unsigned kRcData = 10;
constexpr unsigned kFlags = 0x1030; // moveable, pure, discardable
} // namespace

std::string BuildConfigFile(std::string_view binaryForm) {
    std::string file;
    file += '\xFF';
    file += static_cast<char>(kRcData & 0xFF);
    file += static_cast<char>(kRcData >> 8);
    file += "TOPTIONS";
    file += '\0';
    file += static_cast<char>(kFlags & 0xFF);
    file += static_cast<char>(kFlags >> 8);
    const auto length = static_cast<std::uint32_t>(binaryForm.size());
    // Low byte first, whatever the machine's byte order.
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>((length >> (8 * i)) & 0xFF);
    file.append(binaryForm);
    return file;
}

std::string_view ConfigFileForm(std::string_view file) {
    // Bytes beyond the end of a short file count as 0.
    unsigned char header[kHeaderProbe] = {};
    const std::size_t have = std::min(file.size(), kHeaderProbe);
    std::copy_n(file.begin(), have, header);
    if (header[0] != 0xFF || (header[1] | (header[2] << 8)) != kRcData)
        throw EReadError("Invalid stream format");
    std::size_t nameLength = 0;
    while (3 + nameLength < kHeaderProbe && header[3 + nameLength] != 0)
        ++nameLength;
    // The 10 is the type byte, two for the resource type, the name's NUL, two of flags and four of
    // length. TOPTIONS has 8 letters, so the form starts at 18. A file ending sooner gives an
    // empty view.
    const std::size_t start = nameLength + 10;
    return start <= file.size() ? file.substr(start) : std::string_view();
}
