#include "control/Main.h"

#include "app/TestHooks.h"
#include "ui/Application.h"

TfmMain* fmMain = nullptr;

namespace {
const ui::TFormSpec kFrame{
    L"TfmMain",
    "fmMain",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
    WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
    413,
    168,
    281,
    261,
    COLOR_BTNFACE,
};
// The bottom strip is 41 high; its buttons sit 10 below its top edge.
constexpr int kButtonTop = 261 - 41 + 10;
const ui::TControlSpec kExitButton{163, kButtonTop, 89, 25, "E&xit"};
} // namespace

TfmMain::TfmMain() : TForm(kFrame) {}

void TfmMain::CreateControls() {
    btnExit.Create(*this, kExitButton);
    btnExit.OnClick = [this] { aExitExecute(); };
}

void TfmMain::FormCreate() {
    TAVIMOR_TEST_EVENT("fmMain.FormCreate");
}

void TfmMain::FormDestroy() {
    TAVIMOR_TEST_EVENT("fmMain.FormDestroy");
}

void TfmMain::FormClose(ui::TCloseAction& action) {
    // Closing never ends the program; the window only goes out of sight.
    action = ui::TCloseAction::caNone;
    Hide();
}

void TfmMain::aExitExecute() {
    ui::Application->Terminate();
}
