#pragma once
// The affirmation list window: the checklists of categories and affirmations,
// two views of the library that the program holds. It decides nothing of
// reading or writing: it reports that it opens, closes and goes, and whoever
// created it decides what follows.

#include "library/ListKeeper.h"
#include "ui/CheckListBox.h"
#include "ui/Controls.h"
#include "ui/Form.h"

#include <functional>
#include <memory>
#include <string>

class TfmAffirmations : public ui::TForm, public IListChooser, public IListKeeperView {
public:
    explicit TfmAffirmations(TLibrary& library);

    // Opens the window modally; returns when the user has closed it, or at
    // once when a file is waited for, and the window opens once that is over.
    void Execute() override;
    void ShowCategory();

    // The check lists show the library as it was just read.
    void LibraryRead() override;
    // An error box, above whichever window is active.
    void Tell(const std::string& message) override;

    // The keeper the user's edits go to, connected before the window is made.
    void Connect(TListKeeper& keeper) { keeper_ = &keeper; }

    // What the window reports. Opening returns what to tell above the list.
    std::function<std::string()> OnOpening;
    std::function<void()> OnClosed;
    std::function<void()> OnDestroyed;
    // "Otevřít složku": the folder is shown for what the window does not do.
    std::function<void()> OnOpenFolder;
    // The active list, for the test build's door.
    std::function<const TAffirmationList&()> OnActiveListAsked;

    ui::TLabel Label1;
    ui::TLabel Label2;
    ui::TButton Button1;
    ui::TButton btnAddEntry;
    ui::TButton btnEditEntry;
    ui::TButton btnRemoveEntry;
    ui::TButton btnAddCategory;
    ui::TButton btnRemoveCategory;
    ui::TButton btnOpenFolder;
    ui::TCheckListBox lbAffirmations;
    ui::TCheckListBox lbCategories;

protected:
    void CreateControls() override;
    void FormCreate() override;
    void DpiChanged() override;
    void FormDestroy() override;
    void FormClose(ui::TCloseAction& action) override;
    void DialogKey(ui::TDialogKey key) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void TestDoor(unsigned door) override;
    void MenuCommand(WORD id) override;

private:
    void Open();
    void lbCategoriesClick();
    void Arrange();
    // The edits, each asked for by its button, its key or its menu item.
    void AddEntry();
    void EditEntry();
    void RemoveEntry();
    void AddCategory();
    void RemoveCategory();
    void OpenFolder();
    // What an edit did shown in the lists, then told.
    enum class TChange { Inserted, Changed, Removed };
    // The target's category shown again, where the user showed another
    // meanwhile; false, told, when it is gone.
    bool ShowTargetsCategory(const TListKeeper::TEditTarget& target);
    // The target's entry as the list stands now; -1, told, when it is gone.
    int TargetEntry(const TListKeeper::TEditTarget& target);
    void ShowEntryEdit(const TLibrary::TEditOutcome& outcome, TChange change, int at, int before);
    void ShowCategoryEdit(const TLibrary::TEditOutcome& outcome, TChange change, int at,
                          int before);
    void UpdateButtons();
    void ListMenu(ui::TCheckListBox& list, POINT at);

    TListKeeper* keeper_ = nullptr;

    TLibrary& library_;
    bool modal_ = false;
};

extern TfmAffirmations* fmAffirmations;
