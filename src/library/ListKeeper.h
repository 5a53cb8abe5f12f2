#pragma once
// When the library is read and written in a run, and what the user is told of
// it: read at start-up (what fails is kept until the user first looks), again
// whenever the list opens and when a show asks for the active list; merged
// into the store when the list closes and at the end of the run. The program
// creates it with the library and its store; the list window reports to it.

#include "library/Library.h"

#include <set>
#include <string>

// What the control core asks of the library, without knowing its store.
class IListSource {
public:
    // The same list object at every call, refilled from the store as it is now.
    virtual const TAffirmationList& ActiveList() = 0;
    // What went wrong at a start that showed no window, once: "" when nothing
    // or when it was told already.
    virtual std::string TakeKeptErrors() = 0;
    virtual bool HasKeptErrors() const = 0;

protected:
    ~IListSource() = default;
};

// What the keeper needs from the windows: the check lists show the library
// as just read, and a message the user answers.
class IListKeeperView {
public:
    virtual void LibraryRead() = 0;
    virtual void Tell(const std::string& message) = 0;

protected:
    ~IListKeeperView() = default;
};

class TListKeeper : public IListSource {
public:
    TListKeeper(TLibrary& library, ICategoryStore& store, IListKeeperView& view)
        : library_(library), store_(store), view_(view) {}
    TListKeeper(const TListKeeper&) = delete;
    TListKeeper& operator=(const TListKeeper&) = delete;

    // At start-up, perhaps at sign-in with nobody to answer a box: what
    // fails is kept until the user opens a window.
    void ReadAtStart();
    // The list is about to open: the store as it is now, edited elsewhere or
    // not. Returns what to tell above the list, "" when nothing.
    std::string Opening();
    // The list closed: what the user just ticked is written now, not only at
    // the end of the run. Raises what could not be written.
    void Closed();
    // The end of the run: what was told at an earlier save is not told again.
    // Whether every change of the run is stored.
    bool Ending();

    // The list window's edits, each written at once into the store; the
    // window shows what they did and tells what went wrong.
    std::string EntryRefusal(const std::string& typed) const {
        return library_.EntryRefusal(typed);
    }
    std::string CategoryNameRefusal(const std::string& name) const {
        return library_.CategoryNameRefusal(store_, name);
    }
    TLibrary::TEditOutcome AddEntry(int after, const std::string& typed) {
        return library_.AddEntry(store_, after, typed);
    }
    TLibrary::TEditOutcome ChangeEntry(int index, const std::string& typed) {
        return library_.ChangeEntry(store_, index, typed);
    }
    TLibrary::TEditOutcome RemoveEntry(int index) { return library_.RemoveEntry(store_, index); }
    TLibrary::TEditOutcome AddCategory(const std::string& name) {
        return library_.AddCategory(store_, name);
    }
    TLibrary::TEditOutcome RemoveCategory(int index) {
        return library_.RemoveCategory(store_, index);
    }

    // What an edit is about, taken as the user asks. The edit runs once no
    // file is waited for, and meanwhile the user may show another category or
    // the list be read anew: an index would then name another entry.
    struct TEditTarget {
        std::string category;
        std::string entry;   // as shown; "" for no entry
        int occurrence = -1; // its place among the shown entries of its text
    };
    TEditTarget TargetOf(int category, int entry) const;
    // Where the target stands now, -1 when it is gone: its category among the
    // categories, its entry among the entries shown.
    int CategoryIndex(const TEditTarget& target) const;
    int EntryIndex(const TEditTarget& target) const;

    const TAffirmationList& ActiveList() override;
    std::string TakeKeptErrors() override;
    bool HasKeptErrors() const override { return !keptErrors_.empty(); }

private:
    // Reads the store; returns what could not be read, "" when nothing.
    std::string Read();
    // The lines of a reading's failures not told in this run yet, noted as
    // told: a category that cannot be read is told once, and again only
    // when the reason changes (a folder named like a category would
    // otherwise be told at every opening of the list).
    std::string NotToldYet(const std::string& failed);

    TLibrary& library_;
    ICategoryStore& store_;
    IListKeeperView& view_;
    // What the first read met, told when the user first looks.
    std::string keptErrors_;
    // The reading failures told in this run, one line each.
    std::set<std::string> told_;
};
