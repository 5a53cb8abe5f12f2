#include "banner/Banner.h"

#include "app/TestHooks.h"

TfmBanner* fmBanner = nullptr;

namespace {
const ui::TFormSpec kFrame{
    L"TfmBanner", "fmBanner", WS_POPUP,     WS_EX_LAYERED | WS_EX_TOPMOST, 357, 264,
    579,          105,        COLOR_WINDOW,
};
constexpr COLORREF kColorKey = RGB(255, 255, 255);
} // namespace

TfmBanner::TfmBanner() : TForm(kFrame) {}

void TfmBanner::FormCreate() {
    // White is see-through from the very start, so the banner never flashes a white box.
    SetLayeredWindowAttributes(Handle(), kColorKey, 0, LWA_COLORKEY);
    TAVIMOR_TEST_EVENT("fmBanner.FormCreate");
}
