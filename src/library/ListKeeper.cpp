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

std::string TListKeeper::Opening() {
    // A category that could not be read at start is tried again, so what the
    // start met is superseded by what this reading meets.
    keptErrors_.clear();
    std::string told = Read();
    lastTold_ = told;
    const std::string locked = library_.NewLockedNotice();
    if (!locked.empty())
        told += (told.empty() ? "" : "\n") + locked;
    return told;
}

void TListKeeper::Closed() {
    library_.Save(store_, false);
    TAVIMOR_TEST_EVENT(events::kCategoriesSaved);
}

void TListKeeper::Ending() {
    library_.Save(store_, true);
}

const TAffirmationList& TListKeeper::ActiveList() {
    // A show takes the texts as they are now. The user has just asked for the
    // show, so what could not be read is told now, unless it is what the user
    // was told last (a folder named like a category would otherwise be told
    // at every start) or waits to be told at the first look.
    const std::string failed = Read();
    if (!failed.empty() && failed != lastTold_ && keptErrors_.empty()) {
        lastTold_ = failed;
        view_.Tell(failed);
    }
    return library_.ActiveList();
}

std::string TListKeeper::TakeKeptErrors() {
    if (!keptErrors_.empty())
        lastTold_ = keptErrors_;
    return std::exchange(keptErrors_, std::string());
}
