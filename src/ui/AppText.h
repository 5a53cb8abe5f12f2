#pragma once
// Texts the application object derives by rule: its title and the wording of
// the error box. Kept free of Windows so the rules can be tested anywhere.

#include "base/Paths.h"

#include <string>
#include <string_view>

// The executable's file name without its folder, cut before its first ".",
// every character after the first lowered by `lower` (the system's rule for
// the locale, supplied by the caller).
template <class Char, class Lower>
std::basic_string<Char> ApplicationTitle(std::basic_string_view<Char> exePath, Lower lower) {
    std::basic_string<Char> name = ExtractFileName(exePath);
    const auto dot = name.find(Char('.'));
    if (dot != std::basic_string<Char>::npos)
        name.erase(dot);
    if (name.size() > 1) {
        std::basic_string<Char> rest = name.substr(1);
        lower(rest);
        name.replace(1, std::basic_string<Char>::npos, rest);
    }
    return name;
}

// The error box ends a message with a full stop unless it already ends in
// punctuation: one is added when the last character's code is above that of ".".
inline std::string WithFullStop(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}
