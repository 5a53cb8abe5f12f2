#include "library/Library.h"

#include "base/Words.h"
#include "library/EditRules.h"

#include <algorithm>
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

// Marks the library busy for a load or a save; the one asked for while
// another runs is left out (its changes stay for the next save, its reading
// for the next load) rather than pull the lists away under the first.
class TBusy {
public:
    explicit TBusy(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
    ~TBusy() {
        if (entered_)
            busy_ = false;
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
    bool Entered() const { return entered_; }

private:
    bool& busy_;
    const bool entered_;
};

// An entry list's checks, and the checks set back, for a list noted as on
// disk with what was written while the user went on ticking.
std::vector<bool> ChecksOf(const TEntryList& list) {
    std::vector<bool> checks(list.Entries.size());
    for (std::size_t i = 0; i < checks.size(); ++i)
        checks[i] = list.Entries[i].Checked;
    return checks;
}

void SetChecks(TEntryList& list, const std::vector<bool>& checks) {
    for (std::size_t i = 0; i < checks.size() && i < list.Entries.size(); ++i)
        list.Entries[i].Checked = checks[i];
}

bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Whether a file's bytes are those the list was read from.
bool SameBytes(const TEntryList& list, const std::string& bytes) {
    if (list.Encoding == TTextEncoding::Cp1250 || list.Encoding == TTextEncoding::Utf8)
        return list.Bytes == bytes;
    return EncodeText(list.Encoding, list.Bytes) == bytes;
}

// An entry as the user saw it: its text and its place among the entries with that text.
std::pair<std::string, int> KeyOf(const TEntryList& list, std::size_t at) {
    int occurrence = 0;
    for (std::size_t i = 0; i < at; ++i)
        occurrence += list.Entries[i].Text == list.Entries[at].Text ? 1 : 0;
    return {std::string(list.Entries[at].Text), occurrence};
}

// Where the entry of that key stands now; -1 when it is gone.
int IndexOf(const TEntryList& list, const std::pair<std::string, int>& key) {
    int occurrence = 0;
    for (std::size_t i = 0; i < list.Entries.size(); ++i)
        if (list.Entries[i].Text == key.first && occurrence++ == key.second)
            return static_cast<int>(i);
    return -1;
}

// Ticks keyed by the entries before an edit, keyed by the same entries after
// it: an entry the edit removed takes its tick along, and one not found is
// left to be told by the save.
std::map<std::pair<std::string, int>, bool>
MovedByEdit(const std::map<std::pair<std::string, int>, bool>& ticks, const TEntryList& before,
            const TEntryEdit& edit, const TEntryList& after) {
    using TKind = TEntryEdit::TKind;
    std::map<std::pair<std::string, int>, bool> moved;
    for (const auto& [key, value] : ticks) {
        int at = IndexOf(before, key);
        if (at >= 0 && edit.Kind == TKind::Add) {
            const int added =
                edit.Index < 0 ? static_cast<int>(before.Entries.size()) : edit.Index + 1;
            at += at >= added ? 1 : 0;
        } else if (at >= 0 && edit.Kind == TKind::Remove && at >= edit.Index) {
            if (at == edit.Index)
                continue;
            --at;
        }
        if (InRange(at, after.Entries.size()))
            moved[KeyOf(after, static_cast<std::size_t>(at))] = value;
        else
            moved[key] = value;
    }
    return moved;
}

void AddLine(std::string& told, const std::string& line) {
    told += (told.empty() ? "" : "\n") + line;
}

std::string Quoted(std::string_view text) {
    return Format(TWord::Quoted, {text});
}

// The texts of changes that found no entry, a few of them by name.
std::string LostTexts(const std::vector<std::string>& texts) {
    constexpr std::size_t kNamed = 5;
    std::string out;
    for (std::size_t i = 0; i < texts.size() && i < kNamed; ++i) {
        if (i)
            out += ", ";
        out += Quoted(texts[i]);
    }
    if (texts.size() > kNamed)
        out += Format(TWord::AndMore, {std::to_string(texts.size() - kNamed)});
    return out;
}
} // namespace

TLibrary::TLibrary() = default;

TLibrary::TCategory* TLibrary::Find(const std::string& name) {
    for (TCategory& category : list_)
        if (category.Name == name)
            return &category;
    return nullptr;
}

std::vector<TLibrary::TEntryKey> TLibrary::Apply(const TChanges& changes, TEntryList& list,
                                                 bool& checked) {
    std::vector<TEntryKey> lost;
    if (list.ReadInPart)
        return lost;
    if (changes.Checked)
        checked = *changes.Checked;
    if (changes.Entries.empty())
        return lost;
    // Where each changed text stands, in order, looked up once per entry.
    std::map<std::string_view, std::vector<std::size_t>> places;
    for (const auto& [key, value] : changes.Entries)
        places[key.first];
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
        const auto at = places.find(list.Entries[i].Text);
        if (at != places.end())
            at->second.push_back(i);
    }
    for (const auto& [key, value] : changes.Entries) {
        const std::vector<std::size_t>& at = places[key.first];
        if (static_cast<std::size_t>(key.second) < at.size())
            list.Entries[at[static_cast<std::size_t>(key.second)]].Checked = value;
        else
            lost.push_back(key);
    }
    return lost;
}

void TLibrary::Load(ICategoryStore& store) {
    const TBusy busy(busy_);
    if (!busy.Entered())
        return;
    shown_ = -1;
    active_.clear();
    // The lists read last stay in the table while the files are read again:
    // a file whose bytes are those it was read from keeps its list, with
    // this run's changes already on it, rather than be parsed anew.
    std::vector<TCategory> before = std::move(list_);
    list_.clear();
    if (!table_)
        table_ = std::make_unique<TObjectHash>(true);
    TFailures failures;
    std::set<std::string> seen;
    for (const std::string& name : store.Names()) {
        // A name given twice is one category.
        if (!seen.insert(name).second)
            continue;
        failures.Try([&] {
            std::string bytes = store.Read(name);
            const auto last = std::find_if(before.begin(), before.end(),
                                           [&](const TCategory& c) { return c.Name == name; });
            if (last != before.end()) {
                if (SameBytes(*last->List, bytes)) {
                    list_.push_back(*last);
                    return;
                }
                // Let go of the old list before the new one is made, so that
                // a large file is held twice at most as its bytes.
                table_->SetItem(name, std::unique_ptr<TObject>());
                before.erase(last);
            }
            TParsedCategory parsed = ReadCategoryTaking(std::move(bytes));
            // What was read is on disk, whatever its line ends or blank
            // lines: while the checks stay so, the file is not written.
            parsed.List->NoteOnDisk(parsed.Checked);
            // What this run changed and could not store yet stays changed.
            if (const auto changes = pending_.find(name); changes != pending_.end())
                Apply(changes->second, *parsed.List, parsed.Checked);
            TEntryList* list = parsed.List.get();
            table_->SetItem(name, std::move(parsed.List));
            list_.push_back({name, parsed.Checked, list});
        });
    }
    // A category no longer read is left out until the next load.
    for (const TCategory& category : before)
        if (!Find(category.Name))
            table_->SetItem(category.Name, std::unique_ptr<TObject>());
    failures.Raise();
}

void TLibrary::SaveOne(ICategoryStore& store, const std::string& name,
                       std::vector<std::string>& lines) {
    // The changes this save applies. The store's calls may wait for a held
    // file while the windows handle messages, so the user may change more
    // meanwhile: only what the file then holds leaves this run's changes.
    TChanges changes = pending_[name];
    std::string bytes;
    try {
        bytes = store.Read(name);
    } catch (const ECategoryGone&) {
        // Never created again: the user or another program removed it.
        lines.push_back(Format(TWord::CategoryGone, {Quoted(name)}));
        Settled(name, changes);
        return;
    } catch (const Exception& e) {
        // Kept for the next save.
        lines.push_back(e.what());
        return;
    }
    // The file as it is now, with this run's changes laid over it; the list
    // read last serves when the file has not changed since.
    TCategory* held = Find(name);
    std::unique_ptr<TEntryList> fresh;
    TEntryList* list = nullptr;
    bool checked = true;
    if (held && SameBytes(*held->List, bytes)) {
        list = held->List;
        checked = held->Checked;
    } else {
        TParsedCategory parsed = ReadCategoryTaking(std::move(bytes));
        parsed.List->NoteOnDisk(parsed.Checked);
        fresh = std::move(parsed.List);
        list = fresh.get();
        checked = parsed.Checked;
    }
    if (list->ReadInPart) {
        lines.push_back(Format(TWord::CategoryReadInPart, {Quoted(name)}));
        Settled(name, changes);
    } else {
        const std::vector<TEntryKey> lost = Apply(changes, *list, checked);
        if (!lost.empty()) {
            std::vector<std::string> texts;
            for (const TEntryKey& key : lost) {
                texts.push_back(DisplayText(list->Encoding, key.first));
                // Told once; the rest of the changes stay.
                changes.Entries.erase(key);
                if (const auto at = pending_.find(name); at != pending_.end())
                    at->second.Entries.erase(key);
            }
            lines.push_back(
                Format(TWord::CategoryChangedMeanwhile, {Quoted(name), LostTexts(texts)}));
        }
        // Checks as on disk: no write, no new time stamp for backup and sync
        // tools to pick up.
        if (list->IsOnDisk(checked)) {
            Settled(name, changes);
        } else {
            const std::vector<bool> written = ChecksOf(*list);
            const TEntryList* const heldList = held ? held->List : nullptr;
            const unsigned write = ++writes_;
            try {
                store.Write(name, CategoryFileBytes(checked, *list));
                // A write from within this one's wait (the end of the run)
                // holds the newer bytes, and the list may have been read anew
                // meanwhile: then nothing here is this write's to note.
                held = Find(name);
                if (writes_ == write && (fresh || (held && held->List == heldList))) {
                    // What the file holds is what was written, whatever the
                    // user ticked meanwhile.
                    const std::vector<bool> now = ChecksOf(*list);
                    SetChecks(*list, written);
                    list->NoteOnDisk(checked);
                    SetChecks(*list, now);
                    Settled(name, changes);
                }
            } catch (const Exception& e) {
                lines.push_back(e.what());
            }
        }
    }
    held = Find(name);
    if (!held)
        return;
    // What the list shows from now on is the file as it was read here, with
    // the changes still to be stored laid over it.
    if (fresh) {
        held->List = fresh.get();
        table_->SetItem(name, std::move(fresh));
    }
    held->Checked = checked;
    if (const auto rest = pending_.find(name); rest != pending_.end())
        Apply(rest->second, *held->List, held->Checked);
}

void TLibrary::Settled(const std::string& name, const TChanges& stored) {
    const auto at = pending_.find(name);
    if (at == pending_.end())
        return;
    TChanges& now = at->second;
    if (now.Checked == stored.Checked)
        now.Checked.reset();
    for (const auto& [key, value] : stored.Entries)
        if (const auto entry = now.Entries.find(key);
            entry != now.Entries.end() && entry->second == value)
            now.Entries.erase(entry);
    if (!now.Checked && now.Entries.empty())
        pending_.erase(at);
}

void TLibrary::Save(ICategoryStore& store, bool atExit) {
    // The end of the run may come while a save waits for a held file (a
    // sign-out is a message that wait handles). The save below it never
    // resumes, since the process ends: the end's save goes ahead over it.
    const bool nested = busy_;
    const TBusy busy(busy_);
    if (nested && !atExit)
        return;
    std::vector<std::string> lines;
    // By name, not by place: a save from within a wait may settle others.
    std::vector<std::string> names;
    for (const auto& [name, changes] : pending_)
        names.push_back(name);
    for (const std::string& name : names)
        if (pending_.count(name))
            SaveOne(store, name, lines);
    std::string message;
    for (const std::string& line : lines) {
        // At the end of the run, what the user was told already is not told again.
        if (atExit && told_.count(line))
            continue;
        told_.insert(line);
        message += (message.empty() ? "" : "\n") + line;
    }
    if (!message.empty())
        throw Exception(message);
}

void TLibrary::ShowEntriesOf(int category) {
    shown_ = InRange(category, list_.size()) ? category : -1;
}

std::string TLibrary::NewLockedNotice() {
    std::string names;
    for (const TCategory& category : list_)
        if (category.List->ReadInPart && lockedTold_.insert(category.Name).second)
            names += (names.empty() ? "" : ", ") + Quoted(category.Name);
    if (names.empty())
        return {};
    return Format(TWord::CategoriesReadInPart, {names});
}

const TAffirmationList& TLibrary::ActiveList() {
    active_.clear();
    // Room asked for once: a block grown by doubling would hold up to three
    // times the texts while it moves.
    std::size_t count = 0, bytes = 0;
    for (const TCategory& category : list_)
        if (category.Checked)
            for (const TEntry& e : category.List->Entries)
                if (e.Checked) {
                    ++count;
                    bytes += e.Text.size();
                }
    active_.reserve(count, bytes + bytes / 8);
    for (const TCategory& category : list_) {
        if (!category.Checked)
            continue;
        const TTextEncoding encoding = category.List->Encoding;
        for (const TEntry& e : category.List->Entries)
            if (e.Checked)
                active_.AddWith(
                    [&](std::string& out) { AppendDisplayText(out, encoding, e.Text); });
    }
    return active_;
}

int TLibrary::TCategoryChecks::Count() const {
    return static_cast<int>(owner_.list_.size());
}

std::string TLibrary::TCategoryChecks::Text(int index) const {
    return InRange(index, owner_.list_.size()) ? owner_.list_[static_cast<std::size_t>(index)].Name
                                               : std::string();
}

bool TLibrary::TCategoryChecks::Checked(int index) const {
    return InRange(index, owner_.list_.size()) &&
           owner_.list_[static_cast<std::size_t>(index)].Checked;
}

bool TLibrary::TCategoryChecks::CanChange(int index) const {
    return InRange(index, owner_.list_.size()) &&
           !owner_.list_[static_cast<std::size_t>(index)].List->ReadInPart;
}

void TLibrary::TCategoryChecks::SetChecked(int index, bool checked) {
    if (!CanChange(index))
        return;
    TCategory& category = owner_.list_[static_cast<std::size_t>(index)];
    category.Checked = checked;
    owner_.pending_[category.Name].Checked = checked;
}

const TEntryList* TLibrary::TEntryChecks::Shown() const {
    return InRange(owner_.shown_, owner_.list_.size())
               ? owner_.list_[static_cast<std::size_t>(owner_.shown_)].List
               : nullptr;
}

int TLibrary::TEntryChecks::Count() const {
    const TEntryList* shown = Shown();
    return shown ? static_cast<int>(shown->Entries.size()) : 0;
}

std::string TLibrary::TEntryChecks::Text(int index) const {
    const TEntryList* shown = Shown();
    if (!shown || !InRange(index, shown->Entries.size()))
        return {};
    return DisplayText(shown->Encoding, shown->Entries[static_cast<std::size_t>(index)].Text);
}

// A text as the parser reads it takes at least one byte for each UTF-16
// unit it widens to: one byte a letter in code page 1250, one to four per
// letter of one or two units in UTF-8 and WTF-8.
std::size_t TLibrary::TEntryChecks::TextUnitsAtMost(int index) const {
    const TEntryList* shown = Shown();
    if (!shown || !InRange(index, shown->Entries.size()))
        return 0;
    return shown->Entries[static_cast<std::size_t>(index)].Text.size();
}

bool TLibrary::TEntryChecks::Checked(int index) const {
    const TEntryList* shown = Shown();
    return shown && InRange(index, shown->Entries.size()) &&
           shown->Entries[static_cast<std::size_t>(index)].Checked;
}

bool TLibrary::TEntryChecks::CanChange(int index) const {
    const TEntryList* shown = Shown();
    return shown && InRange(index, shown->Entries.size()) && !shown->ReadInPart &&
           CanBeTicked(shown->Entries[static_cast<std::size_t>(index)].Text);
}

void TLibrary::TEntryChecks::SetChecked(int index, bool checked) {
    if (!CanChange(index))
        return;
    TCategory& category = owner_.list_[static_cast<std::size_t>(owner_.shown_)];
    std::vector<TEntry>& entries = category.List->Entries;
    // The entry at the toggled item's own place: two entries whose texts differ
    // only in letter case, or are the same, stay two entries; the change is
    // kept by the text and the place among the entries of that text.
    const auto at = static_cast<std::size_t>(index);
    int occurrence = 0;
    for (std::size_t i = 0; i < at; ++i)
        occurrence += entries[i].Text == entries[at].Text ? 1 : 0;
    entries[at].Checked = checked;
    owner_.pending_[category.Name].Entries[{std::string(entries[at].Text), occurrence}] = checked;
}

bool TLibrary::CanEditEntries() const {
    return InRange(shown_, list_.size()) &&
           !list_[static_cast<std::size_t>(shown_)].List->ReadInPart;
}

std::string TLibrary::EntryRefusal(const std::string& typed) const {
    const TTextEncoding encoding = InRange(shown_, list_.size())
                                       ? list_[static_cast<std::size_t>(shown_)].List->Encoding
                                       : TTextEncoding::Utf8;
    return ::EntryRefusal(TypedText(typed), encoding);
}

TLibrary::TEditOutcome TLibrary::AddEntry(ICategoryStore& store, int after,
                                          const std::string& typed) {
    return Edit(store, {TEntryEdit::TKind::Add, after, TypedText(typed)});
}

TLibrary::TEditOutcome TLibrary::ChangeEntry(ICategoryStore& store, int index,
                                             const std::string& typed) {
    return Edit(store, {TEntryEdit::TKind::Change, index, TypedText(typed)});
}

TLibrary::TEditOutcome TLibrary::RemoveEntry(ICategoryStore& store, int index) {
    return Edit(store, {TEntryEdit::TKind::Remove, index, {}});
}

TLibrary::TEditOutcome TLibrary::Edit(ICategoryStore& store, TEntryEdit edit) {
    using TKind = TEntryEdit::TKind;
    TEditOutcome outcome;
    const TBusy busy(busy_);
    // The window runs its edits only once no file is waited for.
    if (!busy.Entered() || !InRange(shown_, list_.size()))
        return outcome;
    const std::string name = list_[static_cast<std::size_t>(shown_)].Name;
    const TEntryList& seen = *list_[static_cast<std::size_t>(shown_)].List;
    if (edit.Index >= 0 && !InRange(edit.Index, seen.Entries.size()))
        return outcome;
    const std::optional<TEntryKey> target =
        edit.Index >= 0 ? std::optional(KeyOf(seen, static_cast<std::size_t>(edit.Index)))
                        : std::nullopt;
    const std::string shownText =
        target ? DisplayText(seen.Encoding, target->first) : std::string();
    const std::string typed = std::move(edit.Text);

    // This run's check changes to the category go to disk with the edit: the
    // file is written anyway, and what it then holds is what the list shows.
    TChanges changes;
    if (const auto at = pending_.find(name); at != pending_.end())
        changes = at->second;
    std::string bytes;
    try {
        bytes = store.Read(name);
    } catch (const ECategoryGone&) {
        Settled(name, changes);
        outcome.Told = Format(TWord::EntryGone, {Quoted(name)});
        return outcome;
    } catch (const Exception& e) {
        outcome.Told = e.what();
        return outcome;
    }
    TParsedCategory parsed = ReadCategoryTaking(std::move(bytes));
    TEntryList& list = *parsed.List;
    if (list.ReadInPart) {
        outcome.Told = Format(TWord::CategoryReadInPart, {Quoted(name)});
        return outcome;
    }
    bool checked = parsed.Checked;
    if (const std::vector<TEntryKey> lost = Apply(changes, list, checked); !lost.empty()) {
        std::vector<std::string> texts;
        for (const TEntryKey& key : lost) {
            texts.push_back(DisplayText(list.Encoding, key.first));
            changes.Entries.erase(key);
            if (const auto at = pending_.find(name); at != pending_.end())
                at->second.Entries.erase(key);
        }
        AddLine(outcome.Told,
                Format(TWord::CategoryChangedMeanwhile, {Quoted(name), LostTexts(texts)}));
    }
    if (target) {
        edit.Index = IndexOf(list, *target);
        if (edit.Index < 0 && edit.Kind != TKind::Add) {
            AddLine(outcome.Told,
                    Format(TWord::EntryGoneMeanwhile, {Quoted(name), Quoted(shownText)}));
            return outcome;
        }
    }
    if (edit.Kind != TKind::Remove) {
        // The file may be in another encoding than when the dialog asked.
        if (const std::string refusal = ::EntryRefusal(typed, list.Encoding); !refusal.empty()) {
            AddLine(outcome.Told, refusal);
            return outcome;
        }
        edit.Text = ParserTextOf(typed, list.Encoding);
    }
    std::string text = EditedCategoryText(checked, list, edit);
    // Code page 1250 is told only by its bytes not being UTF-8: bytes that
    // are would have every text of the file read otherwise.
    if (list.Encoding == TTextEncoding::Cp1250 && DetectEncoding(text) != TTextEncoding::Cp1250) {
        AddLine(outcome.Told, Format(TWord::EntryReadAsUtf8, {Quoted(name)}));
        return outcome;
    }
    const unsigned write = ++writes_;
    try {
        store.Write(name, EncodeText(list.Encoding, text));
    } catch (const Exception& e) {
        AddLine(outcome.Told, e.what());
        return outcome;
    }
    // The end of the run's save landed within this write's wait and holds
    // the newer bytes: nothing here is this edit's to note.
    TCategory* held = Find(name);
    if (writes_ != write || !held)
        return outcome;
    Settled(name, changes);
    // The list is the file as written, with what the user ticked meanwhile
    // laid over it.
    TParsedCategory written = ParseCategory(std::move(text));
    written.List->Encoding = list.Encoding;
    written.List->NoteOnDisk(written.Checked);
    if (const auto rest = pending_.find(name); rest != pending_.end()) {
        // Ticked within the write's wait, on the entries as they stood
        // before the edit.
        rest->second.Entries = MovedByEdit(rest->second.Entries, list, edit, *written.List);
        Apply(rest->second, *written.List, written.Checked);
    }
    const int count = static_cast<int>(written.List->Entries.size());
    held->List = written.List.get();
    held->Checked = written.Checked;
    table_->SetItem(name, std::move(written.List));
    switch (edit.Kind) {
    case TKind::Add:
        outcome.Selected = edit.Index < 0 ? count - 1 : edit.Index + 1;
        break;
    case TKind::Change:
        outcome.Selected = edit.Index;
        break;
    case TKind::Remove:
        outcome.Selected = std::min(edit.Index, count - 1);
        break;
    case TKind::None:
        break;
    }
    return outcome;
}

std::string TLibrary::CategoryNameRefusal(ICategoryStore& store, const std::string& name) const {
    // The folder as it is now, and what the list shows.
    std::vector<std::string> names = store.Names();
    for (const TCategory& category : list_)
        names.push_back(category.Name);
    return ::CategoryNameRefusal(name, names, store.NameRoom());
}

void TLibrary::LoadAgain(ICategoryStore& store, TEditOutcome& outcome) {
    try {
        Load(store);
    } catch (const Exception& e) {
        AddLine(outcome.Told, e.what());
    }
}

TLibrary::TEditOutcome TLibrary::AddCategory(ICategoryStore& store, const std::string& name) {
    TEditOutcome outcome;
    if (busy_)
        return outcome;
    if (std::string refusal = CategoryNameRefusal(store, name); !refusal.empty()) {
        outcome.Told = std::move(refusal);
        return outcome;
    }
    try {
        store.Create(name, NewCategoryBytes(name));
    } catch (const ECategoryExists&) {
        outcome.Told = Format(TWord::CategoryAppeared, {Quoted(name)});
    } catch (const Exception& e) {
        outcome.Told = e.what();
        return outcome;
    }
    LoadAgain(store, outcome);
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (SameNameIgnoringCase(list_[i].Name, name))
            outcome.Selected = static_cast<int>(i);
    return outcome;
}

TLibrary::TEditOutcome TLibrary::RemoveCategory(ICategoryStore& store, int index) {
    TEditOutcome outcome;
    if (busy_ || !InRange(index, list_.size()))
        return outcome;
    const std::string name = list_[static_cast<std::size_t>(index)].Name;
    try {
        store.Remove(name);
    } catch (const ECategoryGone&) {
        // Gone already, as the user asked.
    } catch (const Exception& e) {
        outcome.Told = e.what();
        return outcome;
    }
    // Never written again: nothing of this run waits for it.
    pending_.erase(name);
    LoadAgain(store, outcome);
    if (!list_.empty())
        outcome.Selected = std::min(index, static_cast<int>(list_.size()) - 1);
    return outcome;
}
