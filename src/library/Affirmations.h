#pragma once
// The affirmation list window: the checklists of categories and affirmations,
// two views of the library. It owns the library for the whole run, loaded when
// it is created and written back when it is destroyed.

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
    // categories' checked entries.
    const TAffirmationList& GetActiveList() override;
    void ShowCategory();

    void LoadCategories();
    void SaveCategories();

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
};

extern TfmAffirmations* fmAffirmations;
