#pragma once
// The record of every user setting. One instance, the global Options, lives
// from before the first window to after the last one.

#include "ui/Font.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum TDisplayMethod : std::int32_t { dmFlash = 0, dmPermanent = 1 };
enum TSelectOrder : std::int32_t { soSequential = 0, soRandom = 1 };
enum TBannerPosition : std::int32_t { bpCursor = 0, bpCenter = 1, bpCustom = 2 };

enum class TRootKey { CurrentUser };

class TOptions {
public:
    using FileProbe = std::function<bool(const std::string& path)>;

    // exePath: full path of the running executable (ANSI code page bytes).
    // isFile: true for an existing file; a folder must answer false.
    TOptions(const std::string& exePath, const FileProbe& isFile);

    void SetDefaults();

    // Reads the store that UseRegistry names; never raises.
    void Load();
    // Writes the store that UseRegistry names, then removes the other one.
    void Save();
    std::string SaveToText() const;
    // Raises on any error; a syntax error before anything is applied.
    void LoadFromText(std::string_view text);

    const TFont& BannerFont() const { return bannerFont_; }
    TFont& BannerFont() { return bannerFont_; }
    // Copies the attributes; the caller keeps its own object.
    void SetBannerFont(const TFont& font) { bannerFont_.Assign(font); }

    // Stored properties. The record checks nothing: every 32-bit value is kept.
    bool UseRegistry = true;
    std::int32_t Interval = 0;
    std::int32_t Flash = 0;
    std::int32_t Method = 0;
    std::int32_t Select = 0;
    std::int32_t Opacity = 0;
    std::int32_t Position = 0;

    // Fixed at creation.
    const TRootKey RootKey = TRootKey::CurrentUser;
    const std::string RegistryKey = "\\Software\\Kelvara\\Tavimor";
    const std::string RegistryValue = "Options";
    const std::string ConfigFile;

private:
    TFont bannerFont_;
};

// The one record of the process; set by start-up before anything reads it.
extern TOptions* Options;
