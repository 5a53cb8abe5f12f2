#include "library/Affirmations.h"

#include "base/ControlIds.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/Words.h"
#include "library/CategoryFiles.h"
#include "ui/Application.h"
#include "ui/Menus.h"
#include "ui/TextPrompt.h"

#include <optional>
#include <utility>

TfmAffirmations* fmAffirmations = nullptr;

namespace {
const ui::TFormSpec kFrame{
    L"TfmAffirmations",
    Word(TWord::ListTitle),
    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
    WS_EX_CONTROLPARENT,
    365,
    181,
    352,
    463,
    COLOR_BTNFACE,
    true,
};
// The layout, every place at 96 dots per inch; Arrange alone scales it.
// Strips from top to bottom: the categories' caption (25), their list (120)
// and their buttons (33), the affirmations' caption (33), the affirmations
// (the rest), the buttons (45). Only the affirmations grow with the window.
constexpr int kCategoryCaption = 25;
constexpr int kCategoryList = 120;
constexpr int kCategoryButtons = 33;
constexpr int kCategoryStrip = kCategoryCaption + kCategoryList + kCategoryButtons;
constexpr int kAffirmationCaption = 33;
constexpr int kButtonStrip = 45;
constexpr int kItemHeight = 13;
constexpr int kButtonHeight = 25;
// A button's place across its strip: from the window's left edge under the
// categories, and from its right edge (to the button's left) at the bottom.
struct TAcross {
    int from;
    int width;
};
constexpr int kCategoryButtonTop = 4;
constexpr TAcross kCategoryButtonPlaces[] = {{9, 100}, {115, 100}, {221, 100}};
constexpr int kBottomButtonTop = 10;
constexpr TAcross kBottomButtonPlaces[] = {{330, 75}, {249, 75}, {168, 75}, {87, 75}};
const ui::TControlSpec kButton{0, 0, 75, 25, Word(TWord::Close), idClose};
const ui::TControlSpec kLabel1{9, 4, 150, 13, Word(TWord::CategoriesLabel), idCategoriesLabel};
const ui::TControlSpec kLabel2{13, kCategoryStrip + 14,       150,
                               13, Word(TWord::EntriesLabel), idEntriesLabel};

// The commands of the lists' menus.
enum : WORD {
    kAddEntryItem = ui::kFirstMenuCommand,
    kEditEntryItem,
    kRemoveEntryItem,
    kAddCategoryItem,
    kRemoveCategoryItem,
    kOpenFolderItem,
};

std::string Quoted(const std::string& text) {
    return Format(TWord::Quoted, {text});
}
} // namespace

TfmAffirmations::TfmAffirmations(TLibrary& library) : TForm(kFrame), library_(library) {}

void TfmAffirmations::DialogKey(ui::TDialogKey) {
    // Enter and Esc both close the list, wherever the focus is.
    Close();
}

void TfmAffirmations::CreateControls() {
    // The tab order follows the places, top down and left to right.
    Button1.Create(*this, kButton, true);
    Button1.OnClick = [this] { Close(); };
    const std::pair<ui::TButton*, ui::TControlSpec> buttons[] = {
        {&btnAddEntry, {0, 0, 75, 25, Word(TWord::AddEntry), idAddEntry}},
        {&btnEditEntry, {0, 0, 75, 25, Word(TWord::EditEntry), idEditEntry}},
        {&btnRemoveEntry, {0, 0, 75, 25, Word(TWord::RemoveEntry), idRemoveEntry}},
        {&btnAddCategory, {0, 0, 100, 25, Word(TWord::AddCategory), idAddCategory}},
        {&btnRemoveCategory, {0, 0, 100, 25, Word(TWord::RemoveCategory), idRemoveCategory}},
        {&btnOpenFolder, {0, 0, 100, 25, Word(TWord::OpenFolder), idOpenFolder}},
    };
    for (const auto& [button, spec] : buttons)
        button->Create(*this, spec);
    btnAddEntry.OnClick = [this] { AddEntry(); };
    btnEditEntry.OnClick = [this] { EditEntry(); };
    btnRemoveEntry.OnClick = [this] { RemoveEntry(); };
    btnAddCategory.OnClick = [this] { AddCategory(); };
    btnRemoveCategory.OnClick = [this] { RemoveCategory(); };
    btnOpenFolder.OnClick = [this] { OpenFolder(); };
    lbAffirmations.Create(*this, {0, 0, 10, 10, "", idEntries}, kItemHeight);
    lbCategories.Create(*this, {0, 0, 10, 10, "", idCategories}, kItemHeight);
    lbCategories.OnClick = [this] { lbCategoriesClick(); };
    lbAffirmations.OnClick = [this] { UpdateButtons(); };
    lbAffirmations.OnKey = [this](ui::TListKey key) {
        if (key == ui::TListKey::Insert)
            AddEntry();
        else if (key == ui::TListKey::Edit)
            EditEntry();
        else
            RemoveEntry();
    };
    lbCategories.OnKey = [this](ui::TListKey key) {
        // A category is not renamed here: F2 does what it does in a list.
        if (key == ui::TListKey::Insert)
            AddCategory();
        else if (key == ui::TListKey::Delete)
            RemoveCategory();
    };
    lbAffirmations.OnContextMenu = [this](int, POINT at) { ListMenu(lbAffirmations, at); };
    lbCategories.OnContextMenu = [this](int, POINT at) { ListMenu(lbCategories, at); };
    lbCategories.SetModel(&library_.Categories());
    lbAffirmations.SetModel(&library_.Entries());
    Label1.Create(*this, kLabel1);
    Label2.Create(*this, kLabel2);
    // Each list is named by its caption, which a screen reader finds just
    // before it in the window order.
    ui::LabelFor(Label1, lbCategories);
    ui::LabelFor(Label2, lbAffirmations);
    Arrange();
    UpdateButtons();
}

void TfmAffirmations::Arrange() {
    RECT c;
    GetClientRect(Handle(), &c);
    const int w = c.right, h = c.bottom;
    const auto place = [](const ui::TControl& control, int x, int y, int width, int height) {
        MoveWindow(control.Handle(), x, y, width, height, TRUE);
    };
    place(lbCategories, 0, Scaled(kCategoryCaption), w, Scaled(kCategoryList));
    const ui::TButton* const underCategories[] = {&btnAddCategory, &btnRemoveCategory,
                                                  &btnOpenFolder};
    for (std::size_t i = 0; i < std::size(underCategories); ++i)
        place(*underCategories[i], Scaled(kCategoryButtonPlaces[i].from),
              Scaled(kCategoryCaption + kCategoryList + kCategoryButtonTop),
              Scaled(kCategoryButtonPlaces[i].width), Scaled(kButtonHeight));
    const int listTop = Scaled(kCategoryStrip + kAffirmationCaption);
    place(lbAffirmations, 0, listTop, w, std::max(0, h - Scaled(kButtonStrip) - listTop));
    const ui::TButton* const bottom[] = {&btnAddEntry, &btnEditEntry, &btnRemoveEntry, &Button1};
    for (std::size_t i = 0; i < std::size(bottom); ++i)
        place(*bottom[i], w - Scaled(kBottomButtonPlaces[i].from),
              h - Scaled(kButtonStrip - kBottomButtonTop), Scaled(kBottomButtonPlaces[i].width),
              Scaled(kButtonHeight));
}

void TfmAffirmations::DpiChanged() {
    lbCategories.SetItemHeight(Scaled(kItemHeight));
    lbAffirmations.SetItemHeight(Scaled(kItemHeight));
    Arrange();
}

void TfmAffirmations::FormCreate() {
    TAVIMOR_TEST_EVENT(events::kListCreated);
}

void TfmAffirmations::FormDestroy() {
    TAVIMOR_TEST_EVENT(events::kListDestroyed);
    if (OnDestroyed)
        OnDestroyed();
}

void TfmAffirmations::LibraryRead() {
    lbCategories.Refresh();
    lbAffirmations.Refresh();
}

void TfmAffirmations::Tell(const std::string& message) {
    ui::Application->ShowException(Exception(message));
}

void TfmAffirmations::Execute() {
    // The list is read as it opens, and a modal loop under a store's wait for
    // a file would hold that write until the list closed: it opens once the
    // wait is over.
    ui::Application->AfterFileWaits([this] { Open(); });
}

void TfmAffirmations::Open() {
    // Owned by the window it was opened from, it stands above that window even
    // when that one is always on top.
    const HWND opener = GetActiveWindow();
    const HWND owner = GetWindow(Handle(), GW_OWNER);
    const std::string told = OnOpening ? OnOpening() : std::string();
    if (lbCategories.Count() > 0)
        lbCategories.SetItemIndex(0);
    ShowCategory();
    // The other windows wait while this one is open.
    std::optional<ui::TOtherWindowsDisabled> others(std::in_place, Handle());
    if (opener && opener != Handle())
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(opener));
    modal_ = true;
    Show();
    // One message for everything the reading met, above the list it concerns.
    if (!told.empty())
        ui::Application->ShowException(Exception(told));
    MSG msg;
    while (modal_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the outer loop
            break;
        }
        if (got == -1)
            break;
        // The keys of this window walk and press as in the others.
        const bool mine = msg.hwnd == Handle() || IsChild(Handle(), msg.hwnd);
        if (!mine || !PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    modal_ = false;
    // Usable again before this one hides, so that the activation goes to them.
    others.reset();
    Hide();
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (opener && IsWindowVisible(opener))
        SetActiveWindow(opener);
    if (OnClosed)
        OnClosed();
}

void TfmAffirmations::FormClose(ui::TCloseAction& action) {
    // The modal loop hides the window once the others are usable again, so the
    // activation returns to them and not to some other program.
    if (modal_)
        action = ui::TCloseAction::caNone;
    modal_ = false;
}

void TfmAffirmations::ShowCategory() {
    library_.ShowEntriesOf(lbCategories.ItemIndex());
    lbAffirmations.Refresh();
    UpdateButtons();
}

void TfmAffirmations::UpdateButtons() {
    const bool editable = library_.CanEditEntries();
    const bool entry = editable && lbAffirmations.ItemIndex() >= 0;
    btnAddEntry.SetEnabled(editable);
    btnEditEntry.SetEnabled(entry);
    btnRemoveEntry.SetEnabled(entry);
    btnRemoveCategory.SetEnabled(lbCategories.ItemIndex() >= 0);
}

void TfmAffirmations::ListMenu(ui::TCheckListBox& list, POINT at) {
    // Only what applies is offered: the item the menu is for is the selected one.
    ui::TPopupMenu menu;
    if (&list == &lbAffirmations) {
        if (!library_.CanEditEntries())
            return;
        menu.AddItem(kAddEntryItem, Word(TWord::AddEntry), nullptr);
        if (list.ItemIndex() >= 0) {
            menu.AddItem(kEditEntryItem, Word(TWord::EditEntry), nullptr);
            menu.AddItem(kRemoveEntryItem, Word(TWord::RemoveEntry), nullptr);
        }
    } else {
        menu.AddItem(kAddCategoryItem, Word(TWord::AddCategory), nullptr);
        if (list.ItemIndex() >= 0)
            menu.AddItem(kRemoveCategoryItem, Word(TWord::RemoveCategory), nullptr);
        menu.AddItem(kOpenFolderItem, Word(TWord::OpenFolder), nullptr);
    }
    menu.Popup(Handle(), at);
}

void TfmAffirmations::MenuCommand(WORD id) {
    switch (id) {
    case kAddEntryItem:
        AddEntry();
        break;
    case kEditEntryItem:
        EditEntry();
        break;
    case kRemoveEntryItem:
        RemoveEntry();
        break;
    case kAddCategoryItem:
        AddCategory();
        break;
    case kRemoveCategoryItem:
        RemoveCategory();
        break;
    case kOpenFolderItem:
        OpenFolder();
        break;
    default:
        break;
    }
}

// An edit is written once the user answered, and once no file is waited
// for: a store's wait never holds another write.
void TfmAffirmations::AddEntry() {
    if (!keeper_ || !library_.CanEditEntries())
        return;
    const TListKeeper::TEditTarget target =
        keeper_->TargetOf(lbCategories.ItemIndex(), lbAffirmations.ItemIndex());
    const std::optional<std::string> text =
        ui::AskText(*ui::Application, Handle(),
                    {Word(TWord::NewEntryTitle), Word(TWord::EntryPrompt), "",
                     [this](const std::string& typed) { return keeper_->EntryRefusal(typed); }});
    if (!text)
        return;
    ui::Application->AfterFileWaits([this, target, typed = *text] {
        // After an entry gone meanwhile, the text goes at the end.
        if (!ShowTargetsCategory(target))
            return;
        const int before = lbAffirmations.Count();
        ShowEntryEdit(keeper_->AddEntry(keeper_->EntryIndex(target), typed), TChange::Inserted, -1,
                      before);
    });
}

void TfmAffirmations::EditEntry() {
    const int index = lbAffirmations.ItemIndex();
    if (!keeper_ || !library_.CanEditEntries() || index < 0)
        return;
    const TListKeeper::TEditTarget target = keeper_->TargetOf(lbCategories.ItemIndex(), index);
    const std::optional<std::string> text = ui::AskText(
        *ui::Application, Handle(),
        {Word(TWord::EditEntryTitle), Word(TWord::EntryPrompt), lbAffirmations.Text(index),
         [this](const std::string& typed) { return keeper_->EntryRefusal(typed); }});
    if (!text)
        return;
    ui::Application->AfterFileWaits([this, target, typed = *text] {
        const int at = TargetEntry(target);
        if (at < 0)
            return;
        const int before = lbAffirmations.Count();
        ShowEntryEdit(keeper_->ChangeEntry(at, typed), TChange::Changed, at, before);
    });
}

void TfmAffirmations::RemoveEntry() {
    const int index = lbAffirmations.ItemIndex();
    if (!keeper_ || !library_.CanEditEntries() || index < 0)
        return;
    const TListKeeper::TEditTarget target = keeper_->TargetOf(lbCategories.ItemIndex(), index);
    const std::wstring question =
        base::Utf8ToWide(Format(TWord::AskRemoveEntry, {Quoted(lbAffirmations.Text(index))}));
    if (ui::Application->ShowMessageBox(question, base::Utf8ToWide(Word(TWord::ListTitle)),
                                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ui::Application->AfterFileWaits([this, target] {
        const int at = TargetEntry(target);
        if (at < 0)
            return;
        const int before = lbAffirmations.Count();
        ShowEntryEdit(keeper_->RemoveEntry(at), TChange::Removed, at, before);
    });
}

bool TfmAffirmations::ShowTargetsCategory(const TListKeeper::TEditTarget& target) {
    const int category = keeper_->CategoryIndex(target);
    if (category < 0) {
        Tell(Format(TWord::EntryGone, {Quoted(target.category)}));
        return false;
    }
    if (category != lbCategories.ItemIndex()) {
        lbCategories.SetItemIndex(category);
        ShowCategory();
    }
    return true;
}

int TfmAffirmations::TargetEntry(const TListKeeper::TEditTarget& target) {
    if (!ShowTargetsCategory(target))
        return -1;
    const int at = keeper_->EntryIndex(target);
    if (at < 0)
        Tell(Format(TWord::EntryGoneMeanwhile, {Quoted(target.category), Quoted(target.entry)}));
    return at;
}

void TfmAffirmations::ShowEntryEdit(const TLibrary::TEditOutcome& outcome, TChange change, int at,
                                    int before) {
    // One item come or gone is told as such to a screen reader; anything
    // else (another program's lines read with the edit) shows the list anew.
    const int now = library_.Entries().Count();
    if (change == TChange::Inserted && outcome.Selected >= 0 && now == before + 1)
        lbAffirmations.ItemsInserted(outcome.Selected);
    else if (change == TChange::Removed && outcome.Told.empty() && now == before - 1)
        lbAffirmations.ItemsRemoved(at);
    else
        lbAffirmations.Refresh();
    if (outcome.Selected >= 0)
        lbAffirmations.SetItemIndex(outcome.Selected);
    UpdateButtons();
    if (!outcome.Told.empty())
        Tell(outcome.Told);
}

void TfmAffirmations::AddCategory() {
    if (!keeper_)
        return;
    const std::optional<std::string> name = ui::AskText(
        *ui::Application, Handle(),
        {Word(TWord::NewCategoryTitle), Word(TWord::CategoryPrompt), "",
         [this](const std::string& typed) { return keeper_->CategoryNameRefusal(typed); }});
    if (!name)
        return;
    ui::Application->AfterFileWaits([this, typed = *name] {
        const int before = lbCategories.Count();
        ShowCategoryEdit(keeper_->AddCategory(typed), TChange::Inserted, -1, before);
    });
}

void TfmAffirmations::RemoveCategory() {
    const int index = lbCategories.ItemIndex();
    if (!keeper_ || index < 0)
        return;
    const std::wstring question =
        base::Utf8ToWide(Format(TWord::AskRemoveCategory, {Quoted(lbCategories.Text(index))}));
    if (ui::Application->ShowMessageBox(question, base::Utf8ToWide(Word(TWord::ListTitle)),
                                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ui::Application->AfterFileWaits([this, target = keeper_->TargetOf(index, -1)] {
        // One gone meanwhile is where the user wanted it.
        const int at = keeper_->CategoryIndex(target);
        if (at < 0)
            return;
        const int before = lbCategories.Count();
        ShowCategoryEdit(keeper_->RemoveCategory(at), TChange::Removed, at, before);
    });
}

void TfmAffirmations::ShowCategoryEdit(const TLibrary::TEditOutcome& outcome, TChange change,
                                       int at, int before) {
    // The folder was read again: the categories are as it holds them now.
    const int now = library_.Categories().Count();
    if (change == TChange::Inserted && outcome.Selected >= 0 && now == before + 1)
        lbCategories.ItemsInserted(outcome.Selected);
    else if (change == TChange::Removed && now == before - 1)
        lbCategories.ItemsRemoved(at);
    else
        lbCategories.Refresh();
    if (outcome.Selected >= 0)
        lbCategories.SetItemIndex(outcome.Selected);
    ShowCategory();
    if (!outcome.Told.empty())
        Tell(outcome.Told);
}

void TfmAffirmations::OpenFolder() {
    if (OnOpenFolder)
        OnOpenFolder();
}

void TfmAffirmations::lbCategoriesClick() {
    ShowCategory();
}

LRESULT TfmAffirmations::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        Arrange();
        break;
    default:
        break;
    }
    return TForm::WindowMessage(msg, wp, lp);
}

void TfmAffirmations::TestDoor(unsigned door) {
    if (door == kDoorOpenList) {
        Execute();
    } else if (door == kDoorActiveList && OnActiveListAsked) {
        const TAffirmationList& active = OnActiveListAsked();
        std::string texts;
        for (const std::string& t : active)
            texts += (texts.empty() ? "" : "|") + t;
        TestEvent((events::kActiveList + std::to_string(reinterpret_cast<std::uintptr_t>(&active)) +
                   " " + texts)
                      .c_str());
    } else if (door == kDoorListItems) {
        for (const auto& [event, list] : {std::pair{events::kCategoriesShown, &lbCategories},
                                          std::pair{events::kEntriesShown, &lbAffirmations}}) {
            std::string texts = event;
            for (int i = 0; i < list->Count(); ++i)
                texts += (i ? "|" : "") + list->Text(i);
            TestEvent(texts.c_str());
        }
    }
}
