#pragma once
// The record of every user setting. One instance, the global Options, lives
// from before the first window to after the last one.

#include "base/Exception.h"
#include "settings/ObjectForms.h"
#include "settings/SettingRows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class TRootKey { CurrentUser };

// A store that is there but cannot be read now (another program holds it, or
// it may not be opened): unlike one that was read and is damaged, it still
// holds the user's settings.
class EStoreUnreadable : public Exception {
public:
    using Exception::Exception;
};

// This run's changes of the settings could not be stored: the message names
// the store and says why.
class ESettingsNotStored : public Exception {
public:
    using Exception::Exception;
};

// A store could not be held for a save against the other copies' saves: one
// of them held it longer than a save takes, or the lock could not be made.
class EStoreNotHeld : public Exception {
public:
    using Exception::Exception;
};

// A store held for one save's read and write against the saves of every
// other running copy of the program; let go when it goes.
class TStoreHold {
public:
    virtual ~TStoreHold() = default;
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
    // Holds the registry key, or the file, for one read and write against the
    // saves of other copies (in this folder or another), which each read what
    // the store holds, lay their changes over it and write it back: waits,
    // for a bounded time, while another copy holds it. Raises EStoreNotHeld.
    virtual std::unique_ptr<TStoreHold> HoldRegistryKey(const std::string& key) = 0;
    virtual std::unique_ptr<TStoreHold> HoldFile(const std::wstring& path) = 0;

protected:
    ~TOptionsStore() = default;
};

// The settings' fields (kSettingRows) and how they live between runs. A save
// never writes this run's whole record over what another copy of the program
// stored meanwhile: holding the store against the other copies' saves, it
// reads the store again, applies only the settings that this run changed and
// keeps the entries it has no setting for (a later version's) where they
// stood.
class TOptions : public TSettingsRecord {
public:
    // exePath: full path of the running executable.
    // store: where Load and Save find the stores; it outlives the record.
    TOptions(const std::wstring& exePath, TOptionsStore& store);

    void SetDefaults();

    // Reads the store that UseRegistry names; never raises.
    void Load();
    // A store that was there but could not be read at the load is read again;
    // the settings this run changed meanwhile stay. True when it was read now.
    bool ReadAgainIfUnreadable();
    bool Unreadable() const { return unreadable_; }
    // Stores the settings this run changed since the load (or since the last
    // save) into what the store that UseRegistry names holds now; a store
    // missing or damaged now gets the whole record, a run that changed nothing
    // writes nothing over a sound store. Raises ESettingsNotStored when the
    // store cannot be held or read now and there are changes to keep (they
    // stay this run's, for the next save), and the store's own error when the
    // write fails.
    void Save();
    // The message of the last failed save, until a save succeeds.
    const std::string& LastFailure() const { return lastFailure_; }
    std::string SaveToText() const;
    // Raises on any error; a syntax error before anything is applied.
    void LoadFromText(std::string_view text);

    // Fixed at creation.
    const TRootKey RootKey = TRootKey::CurrentUser;
    const std::string RegistryKey = "\\Software\\Kelvara\\Tavimor";
    const std::string RegistryValue = "Options";
    const std::wstring ConfigFile;

private:
    enum class TFound { Missing, Damaged, Read };
    // What the store that UseRegistry names holds now, in a record of defaults.
    // Raises EStoreUnreadable.
    // others: where the entries that name no setting go; null to drop them.
    TFound ReadStore(TSettingsRecord& into, std::string& bytes, TOtherEntries* others);
    std::string Bytes(const TSettingsRecord& record, const TOtherEntries& others = {}) const;
    std::string StoreName() const;
    void SaveChanges();

    TOptionsStore& store_;
    // What the store held, setting by setting, as far as this run knows: read
    // at the load, or written since. A setting of the record that differs from
    // it is one this run changed.
    TSettingsRecord known_;
    // Every setting counts as changed (the record names another store than the
    // one it was read from).
    bool allChanged_ = false;
    bool unreadable_ = false;
    bool readFromRegistry_ = true; // the store known_ and unreadable_ speak of
    std::string lastFailure_;
};

// The one record of the process; set by start-up before anything reads it.
extern TOptions* Options;
