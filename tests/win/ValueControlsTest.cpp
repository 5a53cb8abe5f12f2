// The value controls of the settings pages: a change made by the program runs
// the same handler as the user's, and bounds apply as the pages rely on.
#include "base/ControlIds.h"
#include "ui/Application.h"
#include "ui/ExtCtrls.h"
#include "ui/Form.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class TPagesForm : public ui::TForm {
public:
    TPagesForm() : TForm({L"TPagesForm", "pages", WS_POPUP, 0, 0, 0, 300, 260, COLOR_BTNFACE}) {}

    ui::TPageControl pages;
    ui::TTabSheet first, second;
    ui::TRadioGroup group;
    ui::TSpinEdit spin;
    ui::TTrackBar track;
    int groupClicks = 0, spinChanges = 0, trackChanges = 0;

protected:
    void CreateControls() override {
        // Some named from the program's table, the rest left to the form.
        pages.Create(*this, {0, 0, 300, 260, ""},
                     {{&first, "One"}, {&second, "Two", idPositionPage}}, 1);
        group.Create(second, {8, 8, 185, 89, "Group", idPosition}, {"a", "b", "c"}, -1);
        group.OnClick = [this] { ++groupClicks; };
        spin.Create(second, {8, 110, 60, 22, "", idInterval}, {1, 300, 10}, 4);
        spin.OnChange = [this] { ++spinChanges; };
        track.Create(first, {3, 75, 255, 30, ""}, 0, 255, 1);
        track.OnChange = [this] { ++trackChanges; };
    }
};
TPagesForm* fmPages = nullptr;

std::wstring TextOf(HWND h) {
    wchar_t buf[64] = L"";
    GetWindowTextW(h, buf, 64);
    return buf;
}

struct Fixture : ::testing::Test {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TPagesForm* form = nullptr;
    void SetUp() override { form = &app.CreateForm(fmPages); }
};

using ValueControlsTest = Fixture;

TEST_F(ValueControlsTest, RadioGroupRunsItsHandlerOnlyWhenTheSelectionChanges) {
    ui::TRadioGroup& g = form->group;
    const struct {
        int set, index, clicks;
    } steps[] = {
        {1, 1, 1},   // from none
        {1, 1, 1},   // the same again: nothing
        {7, 2, 2},   // above the last: the last
        {7, 2, 2},   // and again nothing
        {-5, -1, 2}, // below 0: none, no handler
        {-1, -1, 2}, {0, 0, 3},
    };
    for (const auto& s : steps) {
        g.SetItemIndex(s.set);
        EXPECT_EQ(g.ItemIndex(), s.index) << s.set;
        EXPECT_EQ(form->groupClicks, s.clicks) << s.set;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(SendMessageW(g.Button(i), BM_GETCHECK, 0, 0) == BST_CHECKED, i == s.index)
                << s.set << " button " << i;
    }
    // A click on a button, as the user gives it.
    SendMessageW(g.Button(2), BM_CLICK, 0, 0);
    EXPECT_EQ(g.ItemIndex(), 2);
    EXPECT_EQ(form->groupClicks, 4);
}

// A control named in its spec carries that id, a group's buttons the ids
// after the group's as the table lists them, and the unnamed ones ids of
// their own that neither the table nor the dialog manager gives a meaning.
TEST_F(ValueControlsTest, ControlsCarryTheIdsTheirSpecsNameAndTheRestGetOthers) {
    const struct {
        HWND window;
        int id;
    } named[] = {
        {form->second.Handle(), idPositionPage},     {form->group.Handle(), idPosition},
        {form->group.Button(0), idPositionAtCursor}, {form->group.Button(1), idPositionCentre},
        {form->group.Button(2), idPositionStored},   {form->spin.Handle(), idInterval},
    };
    for (const auto& n : named)
        EXPECT_EQ(GetDlgCtrlID(n.window), n.id) << n.id;
    const HWND unnamed[] = {form->pages.Handle(), form->first.Handle(), form->track.Handle()};
    for (const HWND h : unnamed) {
        const int id = GetDlgCtrlID(h);
        EXPECT_GE(id, kFirstUnnamedControlId);
        EXPECT_LT(id, kFirstControlId);
        EXPECT_NE(id, IDOK);
        EXPECT_NE(id, IDCANCEL);
    }
    EXPECT_NE(GetDlgCtrlID(unnamed[0]), GetDlgCtrlID(unnamed[1]));
    EXPECT_NE(GetDlgCtrlID(unnamed[1]), GetDlgCtrlID(unnamed[2]));
    // Found again by their ids, as whoever drives the window finds them.
    EXPECT_EQ(GetDlgItem(form->second.Handle(), idInterval), form->spin.Handle());
    EXPECT_EQ(GetDlgItem(form->group.Handle(), idPositionStored), form->group.Button(2));
}

TEST_F(ValueControlsTest, SpinEditBoundsWhatTheProgramSetsAndStepsButKeepsWhatIsTyped) {
    ui::TSpinEdit& s = form->spin;
    EXPECT_EQ(TextOf(s.Handle()), L"4");
    s.SetValue(4);
    EXPECT_EQ(form->spinChanges, 0) << "the same text is no change";
    s.SetValue(0);
    EXPECT_EQ(TextOf(s.Handle()), L"1");
    s.SetValue(1000);
    EXPECT_EQ(TextOf(s.Handle()), L"300");
    s.SetValue(std::int64_t{1} << 40);
    EXPECT_EQ(TextOf(s.Handle()), L"300");
    EXPECT_EQ(form->spinChanges, 2);

    // Typed characters: digits and signs only.
    SetWindowTextW(s.Handle(), L"");
    for (wchar_t c : std::wstring(L"5x0 0"))
        SendMessageW(s.Handle(), WM_CHAR, c, 0);
    EXPECT_EQ(TextOf(s.Handle()), L"500");
    EXPECT_EQ(s.Value(), 500) << "stored unbounded";

    // Up and Down step by the step and stop at the bounds.
    SendMessageW(s.Handle(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(TextOf(s.Handle()), L"300");
    SetWindowTextW(s.Handle(), L"abc");
    EXPECT_EQ(s.Value(), 1);
    SendMessageW(s.Handle(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(TextOf(s.Handle()), L"11");
    SendMessageW(s.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(s.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(TextOf(s.Handle()), L"1");
}

TEST_F(ValueControlsTest, TrackBarIsBoundedAndReportsEveryChange) {
    ui::TTrackBar& t = form->track;
    EXPECT_EQ(t.Position(), 1);
    t.SetPosition(300);
    EXPECT_EQ(t.Position(), 255);
    t.SetPosition(255);
    t.SetPosition(-3);
    EXPECT_EQ(t.Position(), 0);
    EXPECT_EQ(form->trackChanges, 2);
    EXPECT_EQ(SendMessageW(t.Handle(), TBM_GETPOS, 0, 0), 0);
}

TEST_F(ValueControlsTest, OnlyTheActivePageShowsAndTheSheetsLieInsideTheTabs) {
    EXPECT_EQ(form->pages.ActivePageIndex(), 1);
    EXPECT_EQ(GetWindowLongPtrW(form->first.Handle(), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_NE(GetWindowLongPtrW(form->second.Handle(), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(GetParent(form->second.Handle()), form->pages.Handle());
    RECT sheet;
    GetWindowRect(form->second.Handle(), &sheet);
    RECT tabs;
    GetWindowRect(form->pages.Handle(), &tabs);
    EXPECT_GT(sheet.top, tabs.top) << "below the tabs";
    EXPECT_LE(sheet.bottom, tabs.bottom);
}

} // namespace

// The form's window takes its controls' windows with it; each control lets go
// of its handle then, so that none is destroyed a second time by its object.
TEST_F(ValueControlsTest, ControlsLetGoOfTheWindowsTheirFormTookAlong) {
    const std::pair<const char*, const ui::TControl*> controls[] = {
        {"pages", &form->pages}, {"sheet", &form->second}, {"group", &form->group},
        {"spin", &form->spin},   {"track", &form->track},
    };
    for (const auto& [name, control] : controls)
        ASSERT_TRUE(IsWindow(control->Handle())) << name;
    const HWND spinWindow = form->spin.Handle();
    form->Destroy();
    EXPECT_FALSE(IsWindow(spinWindow));
    for (const auto& [name, control] : controls)
        EXPECT_EQ(control->Handle(), nullptr) << name;
}

namespace {
int CaptionWidth(HWND window, const wchar_t* text) {
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// After every change of resolution a group draws (and is measured in) the
// form's font of the moment, never one the form has deleted.
TEST_F(ValueControlsTest, GroupsTakeTheFormsFontAfterAChangeOfResolution) {
    const HWND group = form->group.Handle();
    const HWND radio = GetWindow(group, GW_CHILD);
    const int at96 = CaptionWidth(group, L"Group caption");
    ASSERT_GT(at96, 0);
    for (const int dpi : {192, 144, 96}) {
        form->ChangeDpi(dpi, nullptr);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(group, WM_GETFONT, 0, 0));
        EXPECT_EQ(font, form->ParentFont()) << dpi;
        EXPECT_EQ(font, reinterpret_cast<HFONT>(SendMessageW(radio, WM_GETFONT, 0, 0))) << dpi;
        LOGFONTW lf{};
        EXPECT_NE(GetObjectW(font, sizeof lf, &lf), 0) << "a font that is alive: " << dpi;
        const int width = CaptionWidth(group, L"Group caption");
        // Letters grow with the resolution, not exactly in step (hinting).
        EXPECT_NEAR(width, at96 * dpi / 96, at96 * dpi / 96 / 7) << dpi;
    }
}

} // namespace
