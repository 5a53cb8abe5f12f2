#include "ui/Timer.h"
#include "ui/Application.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

namespace {

class TProbeForm : public ui::TForm {
public:
    TProbeForm()
        : TForm({L"TProbeForm", "probe", WS_POPUP, 0, 0, 0, 50, 50, COLOR_WINDOW}), timer(*this) {}
    static TProbeForm* seenInCreate;
    ui::TTimer timer;

protected:
    void FormCreate() override;
};
TProbeForm* fmProbe = nullptr;
TProbeForm* TProbeForm::seenInCreate = nullptr;
void TProbeForm::FormCreate() {
    seenInCreate = fmProbe;
}

TEST(WindowLayerTest, GlobalIsSetBeforeTheCreationHandlerAndClearedAfterDestruction) {
    ui::TApplication app(GetModuleHandleW(nullptr));
    app.CreateForm(fmProbe);
    EXPECT_NE(fmProbe, nullptr);
    EXPECT_EQ(TProbeForm::seenInCreate, fmProbe);
    EXPECT_TRUE(IsWindow(fmProbe->Handle()));
    app.DestroyForms();
    EXPECT_EQ(fmProbe, nullptr);
}

TEST(WindowLayerTest, TimerPeriodsStayWithinWhatTheSystemAccepts) {
    ui::TApplication app(GetModuleHandleW(nullptr));
    app.CreateForm(fmProbe);
    ui::TTimer& t = fmProbe->timer;
    struct Case {
        long long asked;
        unsigned kept;
    } cases[] = {{0, 10},
                 {-5, 10},
                 {9, 10},
                 {10, 10},
                 {4000, 4000},
                 {1LL << 40, 0x7FFFFFFF},
                 {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        t.SetInterval(c.asked);
        EXPECT_EQ(t.Interval(), c.kept) << c.asked;
    }
}

TEST(WindowLayerTest, TimerTicksThroughTheRunLoop) {
    ui::TApplication app(GetModuleHandleW(nullptr));
    app.CreateForm(fmProbe);
    int ticks = 0;
    ui::TTimer& t = fmProbe->timer;
    t.OnTimer = [&] {
        if (++ticks == 3) {
            t.SetEnabled(false);
            app.Terminate();
        }
    };
    t.SetInterval(15);
    t.SetEnabled(true);
    app.Run();
    EXPECT_EQ(ticks, 3);
}

} // namespace
