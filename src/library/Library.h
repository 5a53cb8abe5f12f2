#pragma once
// The affirmation library as the program holds it for a run: the categories
// with their check marks, each category's entry list in the keyed table, what
// is on disk, and the active list. It reads and writes through a store, so it
// knows no folder.

#include "base/CheckItems.h"
#include "library/Categories.h"
#include "library/Hashes.h"

#include <memory>
#include <string>
#include <vector>

// Where the category files are kept: the category folder, or memory in tests.
class ICategoryStore {
public:
    virtual ~ICategoryStore() = default;
    // The categories' names in the order the list shows them.
    virtual std::vector<std::string> Names() = 0;
    // A category file's bytes; raises Exception when it cannot be read.
    virtual std::string Read(const std::string& name) = 0;
    // Replaces a category file whole; raises Exception when it cannot.
    virtual void Write(const std::string& name, const std::string& bytes) = 0;
};

// What the control window asks of the list window, without knowing its window.
class IListChooser {
public:
    // Opens the list for the user's choice; returns when it is closed.
    virtual void Execute() = 0;
    virtual const TAffirmationList& GetActiveList() = 0;

protected:
    ~IListChooser() = default;
};

class TLibrary {
public:
    TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // Every category is tried: one that cannot be read is left out of the run
    // (and so never written); the failures are raised together at the end, one
    // line each, after what was read is in place.
    void Load(ICategoryStore& store);
    // Writes each category whose checks differ from its file; one that cannot
    // be written keeps its old bytes and is tried again at the next save.
    void Save(ICategoryStore& store);

    // The categories, and the entries of the one chosen to be shown.
    ICheckList& Categories() { return categories_; }
    ICheckList& Entries() { return entries_; }
    // -1 shows no entries.
    void ShowEntriesOf(int category);

    // The same list object at every call, refilled from the checked
    // categories' checked entries, as they are shown (UTF-8).
    const TAffirmationList& ActiveList();

private:
    struct TCategory {
        std::string Name;
        bool Checked;
        TEntryList* List; // held by the table under Name
    };
    class TCategoryChecks : public ICheckList {
    public:
        explicit TCategoryChecks(std::vector<TCategory>& all) : all_(all) {}
        int Count() const override;
        std::string Text(int index) const override;
        bool Checked(int index) const override;
        void SetChecked(int index, bool checked) override;

    private:
        std::vector<TCategory>& all_;
    };
    class TEntryChecks : public ICheckList {
    public:
        int Count() const override;
        std::string Text(int index) const override;
        bool Checked(int index) const override;
        void SetChecked(int index, bool checked) override;
        TEntryList* shown = nullptr;
    };

    std::vector<TCategory> list_;
    std::unique_ptr<TObjectHash> table_;
    TCategoryChecks categories_{list_};
    TEntryChecks entries_;
    TAffirmationList active_;
};
