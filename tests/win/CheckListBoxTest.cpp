// The check list drawn from a model: a click on an item's box toggles that
// item, wherever it stands in a long list.
#include "ui/CheckListBox.h"
#include "ui/Application.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TManyChecks : public ICheckList {
public:
    explicit TManyChecks(int count) : checks(static_cast<std::size_t>(count), true) {}
    int Count() const override { return static_cast<int>(checks.size()); }
    std::string Text(int index) const override { return "line " + std::to_string(index); }
    bool Checked(int index) const override { return checks[static_cast<std::size_t>(index)]; }
    void SetChecked(int index, bool checked) override {
        checks[static_cast<std::size_t>(index)] = checked;
    }
    bool CanChange(int index) const override { return index != fixed; }
    std::vector<bool> checks;
    int fixed = -1;
};

class TListForm : public ui::TForm {
public:
    TListForm() : TForm({L"TListForm", "list", WS_POPUP, 0, 0, 0, 300, 260, COLOR_BTNFACE}) {}
    ui::TCheckListBox list;

protected:
    void CreateControls() override { list.Create(*this, {0, 0, 300, 260, ""}, 13); }
};
TListForm* fmList = nullptr;

// A click at the left edge of the item, where its box is drawn.
void ClickBox(HWND list, int index) {
    RECT r{};
    ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(&r)),
              LB_ERR);
    const LPARAM at = MAKELPARAM(3, (r.top + r.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

TEST(CheckListBoxTest, AClickOnABoxTogglesThatItemPastTheSixteenBitIndexes) {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListForm& form = app.CreateForm(fmList);
    TManyChecks model(100000);
    model.fixed = 99998;
    form.list.SetModel(&model);
    const HWND list = form.list.Handle();
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 100000);
    for (const int index : {0, 65535, 65536, 99999}) {
        SCOPED_TRACE(index);
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        ClickBox(list, index);
        for (const int other : {0, 65535, 65536, 99999, index - 65536, index + 65536 - 100000}) {
            if (other >= 0 && other < 100000) {
                EXPECT_EQ(model.checks[static_cast<std::size_t>(other)], other != index) << other;
            }
        }
        model.checks[static_cast<std::size_t>(index)] = true;
    }
    // An item whose check cannot be kept does not take the click.
    SendMessageW(list, LB_SETTOPINDEX, 99990, 0);
    ClickBox(list, 99998);
    EXPECT_TRUE(model.checks[99998]);
}

// A letter typed selects the next item whose text begins with it, in either
// case and past the last item round to the first, as a click would.
TEST(CheckListBoxTest, ALetterSelectsTheNextItemBeginningWithIt) {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListForm& form = app.CreateForm(fmList);
    struct TNames : TManyChecks {
        TNames() : TManyChecks(5) {}
        std::string Text(int index) const override {
            static const char* const names[] = {"Klid", "pr\u00E1ce", "\u010Cas", "kv\u011Bt",
                                                "Les"};
            return names[index];
        }
    } model;
    form.list.SetModel(&model);
    int clicks = 0;
    form.list.OnClick = [&] { ++clicks; };
    const HWND list = form.list.Handle();
    const struct {
        wchar_t letter;
        int selected;
    } steps[] = {{L'k', 0}, {L'K', 3}, {L'k', 0}, {L'\u010D', 2}, {L'x', 2}, {L'L', 4}};
    for (const auto& step : steps) {
        SendMessageW(list, WM_CHAR, step.letter, 0);
        EXPECT_EQ(form.list.ItemIndex(), step.selected) << static_cast<int>(step.letter);
    }
    EXPECT_EQ(clicks, 5) << "each selection told, none for a letter no item begins with";
}

} // namespace
