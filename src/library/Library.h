#pragma once
// The affirmation library as the program holds it for a run: the categories
// with their check marks as last read, each category's entry list in the keyed
// table, and the check changes the user made in this run that are not stored
// yet. The files are read whenever the user looks (the list opens, a show
// starts), and a save merges this run's changes into each file as it is then,
// so that what another program wrote meanwhile stays. It reads and writes
// through a store, so it knows no folder.

#include "base/CheckItems.h"
#include "library/Categories.h"
#include "library/Hashes.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A category file that is not there (deleted or renamed by someone else).
class ECategoryGone : public Exception {
public:
    using Exception::Exception;
};

// A new category's file that another program made meanwhile.
class ECategoryExists : public Exception {
public:
    using Exception::Exception;
};

// Where the category files are kept: the category folder, or memory in tests.
class ICategoryStore {
public:
    virtual ~ICategoryStore() = default;
    // The categories' names in the order the list shows them.
    virtual std::vector<std::string> Names() = 0;
    // A category file's bytes; raises ECategoryGone when there is no such file,
    // Exception when it cannot be read.
    virtual std::string Read(const std::string& name) = 0;
    // Replaces a category file whole; raises Exception when it cannot.
    virtual void Write(const std::string& name, const std::string& bytes) = 0;
    // Makes a new category file whole, never over one that is there (raises
    // ECategoryExists), and Exception when it cannot.
    virtual void Create(const std::string& name, const std::string& bytes) = 0;
    // Takes a category file away where the user can get it back; raises
    // ECategoryGone when there is no such file, Exception when it cannot.
    virtual void Remove(const std::string& name) = 0;
    // The most UTF-16 units a new category's name may have: a file name of
    // the folder takes 255, its path 259, and a write's temporary file beside
    // it adds 26 (the point, ten digits of the process, a dash, ten of a
    // count and ".tmp"). The store knows its folder's path.
    virtual std::size_t NameRoom() { return 255 - 4 - 26; }
};

// What the control core asks of the list window, without knowing its window.
class IListChooser {
public:
    // Opens the list for the user's choice; returns when it is closed.
    virtual void Execute() = 0;

protected:
    ~IListChooser() = default;
};

class TLibrary {
public:
    TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // Reads the store as it is now, with this run's unsaved changes laid over
    // it; a file whose bytes are those it was read from keeps its list, which
    // holds those changes already. Every category is tried: one that cannot be read is left out
    // until the next load; the failures are raised together at the end, one line each, after what
    // was read is in place.
    void Load(ICategoryStore& store);
    // Each category whose checks this run changed is read again and this run's
    // changes are applied to it as it is now: an entry is found by its text
    // and its place among the entries of the same text. It is written only when
    // its checks then differ from the file's. Changes that cannot be written
    // are kept and tried at the next save; changes whose entry or file is gone
    // are dropped and told. Only what a file then holds leaves this run's
    // changes: a check changed while a write waits stays to be written.
    // Everything told is raised in one message; `atExit` leaves out the lines
    // told at an earlier save, and goes ahead even from within another save
    // (the end of the run, after which that save never resumes).
    void Save(ICategoryStore& store, bool atExit = false);
    // Whether any change of this run waits to be written.
    bool HasUnsavedChanges() const { return !pending_.empty(); }

    // The categories, and the entries of the one chosen to be shown.
    ICheckList& Categories() { return categories_; }
    ICheckList& Entries() { return entries_; }
    // -1 shows no entries.
    void ShowEntriesOf(int category);

    // The user's edits, each applied at once to the file as it is now (see
    // Edit). What an edit did: the item to select after it (-1: none) and
    // what the user is told, "" when nothing.
    struct TEditOutcome {
        int Selected = -1;
        std::string Told;
    };
    // Whether the shown category's entries can be edited: one read only in
    // part is never written.
    bool CanEditEntries() const;
    // Why the text the user typed cannot be an entry of the shown category
    // (in its file's encoding as last read); "" when it can.
    std::string EntryRefusal(const std::string& typed) const;
    // Adds an unticked entry after the shown one at `after` (-1: at the end).
    TEditOutcome AddEntry(ICategoryStore& store, int after, const std::string& typed);
    TEditOutcome ChangeEntry(ICategoryStore& store, int index, const std::string& typed);
    TEditOutcome RemoveEntry(ICategoryStore& store, int index);
    // Why the name cannot be a new category's; "" when it can. The store is
    // asked what it holds now.
    std::string CategoryNameRefusal(ICategoryStore& store, const std::string& name) const;
    // A new, empty, unticked category; the store is read again and the new
    // one selected.
    TEditOutcome AddCategory(ICategoryStore& store, const std::string& name);
    // The category's file is taken away (to where the user can get it back)
    // and this run's changes to it go with it; the store is read again.
    TEditOutcome RemoveCategory(ICategoryStore& store, int index);

    // Why some checks cannot be changed, for the categories read only in part
    // that were not named before in this run; "" when there is nothing new.
    std::string NewLockedNotice();

    // The same list object at every call, refilled from the checked
    // categories' checked entries, as they are shown (UTF-8).
    const TAffirmationList& ActiveList();

private:
    struct TCategory {
        std::string Name;
        bool Checked;
        TEntryList* List; // held by the table under Name
    };
    // An entry by its text as the parser reads it and its place among the
    // entries with the same text.
    using TEntryKey = std::pair<std::string, int>;
    // This run's changes to one category, kept apart from what was read.
    struct TChanges {
        std::optional<bool> Checked;
        std::map<TEntryKey, bool> Entries;
    };
    class TCategoryChecks : public ICheckList {
    public:
        explicit TCategoryChecks(TLibrary& owner) : owner_(owner) {}
        int Count() const override;
        std::string Text(int index) const override;
        bool Checked(int index) const override;
        void SetChecked(int index, bool checked) override;
        bool CanChange(int index) const override;

    private:
        TLibrary& owner_;
    };
    class TEntryChecks : public ICheckList {
    public:
        explicit TEntryChecks(TLibrary& owner) : owner_(owner) {}
        int Count() const override;
        std::string Text(int index) const override;
        std::size_t TextUnitsAtMost(int index) const override;
        bool Checked(int index) const override;
        void SetChecked(int index, bool checked) override;
        bool CanChange(int index) const override;

    private:
        const TEntryList* Shown() const;
        TLibrary& owner_;
    };

    // Lays the changes over a list just read; returns the texts of the entry
    // changes whose entry is not there.
    static std::vector<TEntryKey> Apply(const TChanges& changes, TEntryList& list, bool& checked);
    void SaveOne(ICategoryStore& store, const std::string& name, std::vector<std::string>& lines);
    // The changes a save applied are settled: those the user has not changed
    // again since leave this run's changes.
    void Settled(const std::string& name, const TChanges& stored);
    TCategory* Find(const std::string& name);
    // One edit of the shown category written at once: the file is read as it
    // is now, this run's check changes to it and the edit are laid over it,
    // and it is written with every other line as it was. The entry edited is
    // found by its text and place among entries of that text, as the user
    // saw it: one gone meanwhile is told and nothing written, but an entry
    // added after one gone goes at the end.
    TEditOutcome Edit(ICategoryStore& store, TEntryEdit edit);
    // Reads the store again outside any other load; what failed is told.
    void LoadAgain(ICategoryStore& store, TEditOutcome& outcome);

    std::vector<TCategory> list_;
    std::unique_ptr<TObjectHash> table_;
    std::map<std::string, TChanges> pending_;
    std::set<std::string> told_, lockedTold_;
    int shown_ = -1;
    TCategoryChecks categories_{*this};
    TEntryChecks entries_{*this};
    TAffirmationList active_;
    // A save or load under way: a file held by another program is waited for
    // while the windows go on handling messages, and one of them may ask for
    // another load or save meanwhile; only the end's save is not left out.
    bool busy_ = false;
    // Writes begun in the run, to tell one that landed within another's wait.
    unsigned writes_ = 0;
};
