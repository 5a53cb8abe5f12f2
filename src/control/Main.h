#pragma once
// The control window: the program's main window, always on top, hidden rather
// than closed.

#include "ui/Controls.h"
#include "ui/Form.h"

class TfmMain : public ui::TForm {
public:
    TfmMain();

    ui::TButton btnExit;

protected:
    void CreateControls() override;
    void FormCreate() override;
    void FormDestroy() override;
    void FormClose(ui::TCloseAction& action) override;

private:
    void aExitExecute();
};

extern TfmMain* fmMain;
