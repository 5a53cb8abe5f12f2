#include "library/ListKeeper.h"

#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <utility>

std::string TListKeeper::Read() {
    std::string failed;
    try {
        library_.Load(store_);
    } catch (const Exception& e) {
        failed = e.what();
    }
    // What was read is shown, whatever failed.
    view_.LibraryRead();
    return failed;
}

void TListKeeper::ReadAtStart() {
    keptErrors_ = Read();
}

std::string TListKeeper::NotToldYet(const std::string& failed) {
    std::string fresh;
    std::size_t from = 0;
    while (from < failed.size()) {
        std::size_t end = failed.find('\n', from);
        if (end == std::string::npos)
            end = failed.size();
        std::string line = failed.substr(from, end - from);
        from = end + 1;
        if (told_.insert(line).second)
            fresh += (fresh.empty() ? "" : "\n") + line;
    }
    return fresh;
}

std::string TListKeeper::Opening() {
    // A category that could not be read at start is tried again, so what the
    // start met is superseded by what this reading meets.
    keptErrors_.clear();
    std::string told = NotToldYet(Read());
    const std::string locked = library_.NewLockedNotice();
    if (!locked.empty())
        told += (told.empty() ? "" : "\n") + locked;
    return told;
}

void TListKeeper::Closed() {
    library_.Save(store_, false);
    TAVIMOR_TEST_EVENT(events::kCategoriesSaved);
}

bool TListKeeper::Ending() {
    library_.Save(store_, true);
    return !library_.HasUnsavedChanges();
}

const TAffirmationList& TListKeeper::ActiveList() {
    // A show takes the texts as they are now. The user has just asked for the
    // show, so what could not be read is told now, unless the user was told
    // it already in this run or it waits to be told at the first look.
    const std::string failed = Read();
    if (keptErrors_.empty())
        if (const std::string fresh = NotToldYet(failed); !fresh.empty())
            view_.Tell(fresh);
    return library_.ActiveList();
}

std::string TListKeeper::TakeKeptErrors() {
    return NotToldYet(std::exchange(keptErrors_, std::string()));
}

TListKeeper::TEditTarget TListKeeper::TargetOf(int category, int entry) const {
    TEditTarget target{library_.Categories().Text(category), {}, -1};
    const ICheckList& entries = library_.Entries();
    if (entry < 0 || entry >= entries.Count())
        return target;
    target.entry = entries.Text(entry);
    target.occurrence = 0;
    for (int i = 0; i < entry; ++i)
        target.occurrence += entries.Text(i) == target.entry ? 1 : 0;
    return target;
}

int TListKeeper::CategoryIndex(const TEditTarget& target) const {
    const ICheckList& categories = library_.Categories();
    for (int i = 0; i < categories.Count(); ++i)
        if (categories.Text(i) == target.category)
            return i;
    return -1;
}

int TListKeeper::EntryIndex(const TEditTarget& target) const {
    const ICheckList& entries = library_.Entries();
    for (int i = 0, seen = 0; target.occurrence >= 0 && i < entries.Count(); ++i)
        if (entries.Text(i) == target.entry && seen++ == target.occurrence)
            return i;
    return -1;
}
