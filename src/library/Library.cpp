#include "library/Library.h"

#include <memory>
#include <set>

namespace {
// Every file is tried; what failed is told at the end, all in one message,
// so that one file that cannot be read or written costs no other.
class TFailures {
public:
    template <class Fn> void Try(Fn&& fn) {
        try {
            fn();
        } catch (const Exception& e) {
            messages_ += (messages_.empty() ? "" : "\n") + std::string(e.what());
        }
    }
    void Raise() const {
        if (!messages_.empty())
            throw Exception(messages_);
    }

private:
    std::string messages_;
};

bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}
} // namespace

TLibrary::TLibrary() = default;

void TLibrary::Load(ICategoryStore& store) {
    entries_.shown = nullptr;
    list_.clear();
    active_.clear();
    table_ = std::make_unique<TObjectHash>(true);
    TFailures failures;
    std::set<std::string> seen;
    for (const std::string& name : store.Names()) {
        // A name given twice is one category.
        if (!seen.insert(name).second)
            continue;
        failures.Try([&] {
            TParsedCategory parsed = ReadCategory(store.Read(name));
            // What was read is on disk, whatever its line ends or blank
            // lines: while the checks stay so, the file is not written.
            parsed.List->NoteOnDisk(parsed.Checked);
            TEntryList* list = parsed.List.get();
            table_->SetItem(name, std::move(parsed.List));
            list_.push_back({name, parsed.Checked, list});
        });
    }
    failures.Raise();
}

void TLibrary::Save(ICategoryStore& store) {
    TFailures failures;
    for (const TCategory& category : list_) {
        TEntryList& list = *category.List;
        // A file read only in part keeps all its bytes.
        if (list.ReadInPart)
            continue;
        // Checks as on disk: no write, no new time stamp for backup and sync
        // tools to pick up.
        if (list.IsOnDisk(category.Checked))
            continue;
        failures.Try([&] {
            store.Write(category.Name, CategoryFileBytes(category.Checked, list));
            list.NoteOnDisk(category.Checked);
        });
    }
    failures.Raise();
}

void TLibrary::ShowEntriesOf(int category) {
    entries_.shown =
        InRange(category, list_.size()) ? list_[static_cast<std::size_t>(category)].List : nullptr;
}

const TAffirmationList& TLibrary::ActiveList() {
    active_.clear();
    for (const TCategory& category : list_) {
        if (!category.Checked)
            continue;
        for (const TEntry& e : category.List->Entries)
            if (e.Checked)
                active_.push_back(DisplayText(category.List->Encoding, e.Text));
    }
    return active_;
}

int TLibrary::TCategoryChecks::Count() const {
    return static_cast<int>(all_.size());
}

std::string TLibrary::TCategoryChecks::Text(int index) const {
    return InRange(index, all_.size()) ? all_[static_cast<std::size_t>(index)].Name : std::string();
}

bool TLibrary::TCategoryChecks::Checked(int index) const {
    return InRange(index, all_.size()) && all_[static_cast<std::size_t>(index)].Checked;
}

void TLibrary::TCategoryChecks::SetChecked(int index, bool checked) {
    if (InRange(index, all_.size()))
        all_[static_cast<std::size_t>(index)].Checked = checked;
}

int TLibrary::TEntryChecks::Count() const {
    return shown ? static_cast<int>(shown->Entries.size()) : 0;
}

std::string TLibrary::TEntryChecks::Text(int index) const {
    if (!shown || !InRange(index, shown->Entries.size()))
        return {};
    return DisplayText(shown->Encoding, shown->Entries[static_cast<std::size_t>(index)].Text);
}

bool TLibrary::TEntryChecks::Checked(int index) const {
    return shown && InRange(index, shown->Entries.size()) &&
           shown->Entries[static_cast<std::size_t>(index)].Checked;
}

void TLibrary::TEntryChecks::SetChecked(int index, bool checked) {
    // The entry at the toggled item's own place: two entries whose texts differ
    // only in letter case, or are the same, stay two entries.
    if (shown && InRange(index, shown->Entries.size()))
        shown->Entries[static_cast<std::size_t>(index)].Checked = checked;
}
