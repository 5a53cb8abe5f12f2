#include "ui/Timer.h"
#include "ui/Application.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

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

// A form made by the application, or made beforehand (so that it and what it
// reports to are wired to each other before its window exists).
TEST(WindowLayerTest, GlobalIsSetBeforeTheCreationHandlerAndClearedAfterDestruction) {
    for (const bool madeBeforehand : {false, true}) {
        TProbeForm::seenInCreate = nullptr;
        ui::TApplication app(GetModuleHandleW(nullptr));
        TProbeForm* made = nullptr;
        if (madeBeforehand) {
            auto form = std::make_unique<TProbeForm>();
            made = form.get();
            TProbeForm& created = app.CreateForm(std::move(form), fmProbe);
            EXPECT_EQ(&created, made);
        } else {
            made = &app.CreateForm(fmProbe);
        }
        EXPECT_EQ(fmProbe, made) << madeBeforehand;
        EXPECT_EQ(TProbeForm::seenInCreate, made) << madeBeforehand;
        EXPECT_TRUE(IsWindow(fmProbe->Handle())) << madeBeforehand;
        EXPECT_EQ(app.MainForm(), made) << madeBeforehand;
        app.DestroyForms();
        EXPECT_EQ(fmProbe, nullptr) << madeBeforehand;
    }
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
