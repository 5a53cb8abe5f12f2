#pragma once
// The default record in its two stored forms, written out by hand from the
// documented layout: the registry text and the 243 bytes of "Config.cfg".

#include <initializer_list>
#include <string>
#include <utility>

inline const char kDefaultText[] = "object TOptions\r\n"
                                   "  UseRegistry = True\r\n"
                                   "  BannerFont.Charset = DEFAULT_CHARSET\r\n"
                                   "  BannerFont.Color = clWindowText\r\n"
                                   "  BannerFont.Height = -11\r\n"
                                   "  BannerFont.Name = 'MS Sans Serif'\r\n"
                                   "  BannerFont.Style = []\r\n"
                                   "  Interval = 4\r\n"
                                   "  Flash = 20\r\n"
                                   "  Method = 0\r\n"
                                   "  Select = 0\r\n"
                                   "  Opacity = 150\r\n"
                                   "  Position = 0\r\n"
                                   "end\r\n";

// The default record in file mode (UseRegistry false), entry by entry.
inline const std::string kDefaultFile =
    std::string("\xFF\x0A\x00", 3) + std::string("TOPTIONS\0", 9) +
    std::string("\x30\x10\xE1\x00\x00\x00", 6) + "TPF0" + "\x08TOptions" + std::string("\x00", 1) +
    "\x0BUseRegistry\x08" +
    "\x12"
    "BannerFont.Charset\x07\x0F"
    "DEFAULT_CHARSET" +
    "\x10"
    "BannerFont.Color\x07\x0C"
    "clWindowText" +
    "\x11"
    "BannerFont.Height\x02\xF5" +
    "\x0F"
    "BannerFont.Name\x06\x0DMS Sans Serif" +
    "\x10"
    "BannerFont.Style\x0B" +
    std::string("\x00", 1) + "\x08Interval\x02\x04" +
    "\x05"
    "Flash\x02\x14" +
    "\x06Method\x02" + std::string("\x00", 1) + "\x06Select\x02" + std::string("\x00", 1) +
    "\x07Opacity\x03\x96" + std::string("\x00", 1) + "\x08Position\x02" +
    std::string("\x00\x00\x00", 3);

// The default text with some entries given other values, e.g. {{"Interval", "0"}}.
inline std::string
DefaultTextWith(std::initializer_list<std::pair<const char*, std::string>> changes) {
    std::string text = kDefaultText;
    for (const auto& [name, value] : changes) {
        const std::string key = std::string("  ") + name + " = ";
        const auto at = text.find(key) + key.size();
        text.replace(at, text.find('\r', at) - at, value);
    }
    return text;
}
