#pragma once
// The affirmation list window: the checklists of categories and affirmations,
// two views of the library. It owns the library for the whole run: read when
// it is created, again whenever it opens and when a show starts, and merged
// into the files when it closes and when it is destroyed.

#include "library/Library.h"
#include "ui/CheckListBox.h"
#include "ui/Controls.h"
#include "ui/Form.h"

#include <memory>

class TfmAffirmations : public ui::TForm, public IListChooser {
public:
    TfmAffirmations();

    // Opens the window modally; returns when the user has closed it.
    void Execute() override;
    // The same list object at every call, refilled from the checked
    // categories' checked entries as the files are now.
    const TAffirmationList& GetActiveList() override;
    std::string TakeKeptErrors() override;
    bool HasKeptErrors() const override { return !keptErrors_.empty(); }
    void ShowCategory();

    // Reads the folder as it is now; returns what could not be read, "" when nothing.
    std::string LoadCategories();
    // `atExit`: what was told at an earlier save is not told again.
    void SaveCategories(bool atExit);

    ui::TLabel Label1;
    ui::TLabel Label2;
    ui::TButton Button1;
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

private:
    void lbCategoriesClick();
    void Arrange();

    TLibrary Library;
    bool modal_ = false;
    // What the first load met, told when the user first looks.
    std::string keptErrors_;
    // The reading failures told last, not told again by a show's reading.
    std::string lastTold_;
};

extern TfmAffirmations* fmAffirmations;
