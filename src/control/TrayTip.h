#pragma once
// The notification icon's tip: the program's title and the key that brings
// its window back, or that there is none. The key's note is what a user needs
// from the tip, so a long title is cut and the note never is.

#include "base/Words.h"

#include <algorithm>
#include <string>
#include <string_view>

enum class TTrayKey { WinSpace, WinAltSpace, None };

// The note in brackets, UTF-8.
inline const char* TrayKeyNote(TTrayKey key) {
    switch (key) {
    case TTrayKey::WinSpace:
        return Word(TWord::TrayKeyWinSpace);
    case TTrayKey::WinAltSpace:
        return Word(TWord::TrayKeyWinAltSpace);
    case TTrayKey::None:
        break;
    }
    return Word(TWord::TrayKeyNone);
}

// "<title> (<note>)" in at most `room` UTF-16 units (the record's tip field
// less its terminating NUL); the title is cut, never between the two halves
// of a surrogate pair.
inline std::u16string TrayTip(std::u16string_view title, std::u16string_view note,
                              std::size_t room) {
    const std::u16string tail = u" (" + std::u16string(note) + u")";
    if (tail.size() >= room)
        return tail.substr(0, room);
    std::size_t keep = std::min(title.size(), room - tail.size());
    if (keep < title.size() && keep > 0 && title[keep - 1] >= 0xD800 && title[keep - 1] <= 0xDBFF)
        --keep;
    return std::u16string(title.substr(0, keep)) + tail;
}
