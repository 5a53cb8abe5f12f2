#include "library/Affirmations.h"

#include "app/TestHooks.h"

TfmAffirmations* fmAffirmations = nullptr;

namespace {
const ui::TFormSpec kFrame{
    L"TfmAffirmations",
    "Seznam afirmací",
    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
    WS_EX_CONTROLPARENT,
    365,
    181,
    352,
    430,
    COLOR_BTNFACE,
    true,
};
} // namespace

TfmAffirmations::TfmAffirmations() : TForm(kFrame) {}

void TfmAffirmations::FormCreate() {
    TAVIMOR_TEST_EVENT("fmAffirmations.FormCreate");
}

void TfmAffirmations::FormDestroy() {
    TAVIMOR_TEST_EVENT("fmAffirmations.FormDestroy");
}
