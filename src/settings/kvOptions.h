#pragma once
// The record of every user setting. One instance, the global Options, lives
// from before the first window to after the last one.

#include "base/Exception.h"
#include "ui/Font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum TDisplayMethod : std::int32_t { dmFlash = 0, dmPermanent = 1 };
enum TSelectOrder : std::int32_t { soSequential = 0, soRandom = 1 };
enum TBannerPosition : std::int32_t { bpCursor = 0, bpCenter = 1, bpCustom = 2 };

enum class TRootKey { CurrentUser };

// A store that is there but cannot be read now (another program holds it, or
// it may not be opened): unlike one that was read and is damaged, it still
// holds the user's settings.
class EStoreUnreadable : public Exception {
public:
    using Exception::Exception;
};

// The two places the record lives between runs, as the platform keeps them: a
// text value under the current user's registry key, and a file beside the
// executable. Registry texts are ANSI code page bytes; paths are UTF-16.
class TOptionsStore {
public:
    // The value's text up to its first NUL; "" when the key, the value or its
    // data is missing. Raises EStoreUnreadable when the value cannot be read,
    // another error when it is not text.
    virtual std::string ReadRegistryText(const std::string& key, const std::string& value) = 0;
    // false when the key can be neither opened nor created, and nothing was
    // written; raises when the value cannot be set.
    virtual bool WriteRegistryText(const std::string& key, const std::string& value,
                                   const std::string& text) = 0;
    virtual void RemoveRegistryKey(const std::string& key) = 0;
    // True for an existing file; a folder of that name is not one.
    virtual bool HasFile(const std::wstring& path) = 0;
    // Raises EStoreUnreadable when the file cannot be opened or read.
    virtual std::string ReadFileBytes(const std::wstring& path) = 0;
    // Replaces the file as a whole or leaves it as it was.
    virtual void WriteFileBytes(const std::wstring& path, std::string_view bytes) = 0;
    virtual void RemoveFile(const std::wstring& path) = 0;

protected:
    ~TOptionsStore() = default;
};

class TOptions {
public:
    // exePath: full path of the running executable.
    // store: where Load and Save find the stores; it outlives the record.
    TOptions(const std::wstring& exePath, TOptionsStore& store);

    void SetDefaults();

    // Reads the store that UseRegistry names; never raises.
    void Load();
    // Writes the store that UseRegistry names when what it holds differs from
    // the record; never a store that was there but could not be read, and
    // never the other store.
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
    const std::wstring ConfigFile;

private:
    TOptionsStore& store_;
    TFont bannerFont_;
    // What the store holds as far as this run knows: read at the load or
    // written since; none when it was missing.
    std::optional<std::string> stored_;
    bool unreadable_ = false;
    bool readFromRegistry_ = true; // the store stored_ and unreadable_ speak of
};

// The one record of the process; set by start-up before anything reads it.
extern TOptions* Options;
