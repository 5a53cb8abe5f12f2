#include "library/Affirmations.h"

#include "base/ControlIds.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/Words.h"
#include "library/CategoryFiles.h"
#include "ui/Application.h"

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
    430,
    COLOR_BTNFACE,
    true,
};
// Strips from top to bottom: categories (145, its caption 25 of it), the
// affirmations' caption (33), the affirmations (the rest), the button (45).
constexpr int kCategoryStrip = 145;
constexpr int kCategoryCaption = 25;
constexpr int kAffirmationCaption = 33;
constexpr int kButtonStrip = 45;
constexpr int kButtonPanel = 104;
constexpr int kItemHeight = 13;
// The tab order is the order of creation: the button, the affirmations, the categories.
const ui::TControlSpec kButton{0, 0, 75, 25, Word(TWord::Close), idClose};
const ui::TControlSpec kLabel1{9, 4, 150, 13, Word(TWord::CategoriesLabel), idCategoriesLabel};
const ui::TControlSpec kLabel2{13, kCategoryStrip + 14,       150,
                               13, Word(TWord::EntriesLabel), idEntriesLabel};
} // namespace

TfmAffirmations::TfmAffirmations(TLibrary& library) : TForm(kFrame), library_(library) {}

void TfmAffirmations::DialogKey(ui::TDialogKey) {
    // Enter and Esc both close the list, wherever the focus is.
    Close();
}

void TfmAffirmations::CreateControls() {
    Button1.Create(*this, kButton, true);
    Button1.OnClick = [this] { Close(); };
    lbAffirmations.Create(*this, {0, 0, 10, 10, "", idEntries}, kItemHeight);
    lbCategories.Create(*this, {0, 0, 10, 10, "", idCategories}, kItemHeight);
    lbCategories.OnClick = [this] { lbCategoriesClick(); };
    lbCategories.SetModel(&library_.Categories());
    lbAffirmations.SetModel(&library_.Entries());
    Label1.Create(*this, kLabel1);
    Label2.Create(*this, kLabel2);
    Arrange();
}

void TfmAffirmations::Arrange() {
    RECT c;
    GetClientRect(Handle(), &c);
    const int w = c.right, h = c.bottom;
    const int listTop = Scaled(kCategoryStrip + kAffirmationCaption);
    MoveWindow(lbCategories.Handle(), 0, Scaled(kCategoryCaption), w,
               Scaled(kCategoryStrip - kCategoryCaption), TRUE);
    MoveWindow(lbAffirmations.Handle(), 0, listTop, w,
               std::max(0, h - Scaled(kButtonStrip) - listTop), TRUE);
    MoveWindow(Button1.Handle(), w - Scaled(kButtonPanel - 17), h - Scaled(kButtonStrip - 10),
               Scaled(75), Scaled(25), TRUE);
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
