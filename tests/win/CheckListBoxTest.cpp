// The check list drawn from a model: a click on an item's box toggles that
// item, wherever it stands in a long list.
#include "ui/CheckListBox.h"
#include "ui/Application.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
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

// The items' coming and going as a screen reader hears it: the create and
// destroy events of the list's client object, by child id.
struct ItemEvents {
    struct Event {
        DWORD event;
        LONG child;
        bool operator==(const Event&) const = default;
    };
    static inline HWND list = nullptr;
    static inline std::vector<Event> heard;
    HWINEVENTHOOK hook;
    explicit ItemEvents(HWND window) {
        list = window;
        heard.clear();
        hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_DESTROY, nullptr,
                               &ItemEvents::Heard, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~ItemEvents() { UnhookWinEvent(hook); }
    ItemEvents(const ItemEvents&) = delete;
    ItemEvents& operator=(const ItemEvents&) = delete;
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                               DWORD, DWORD) {
        if (window == list && object == OBJID_CLIENT)
            heard.push_back({event, child});
    }
    // Out of context, the events come through this thread's queue: a message
    // posted after them arrives once they all have.
    static std::vector<Event> Drained(HWND window) {
        constexpr UINT kFence = WM_APP + 78;
        PostMessageW(window, kFence, 0, 0);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == kFence && msg.hwnd == window)
                break;
            DispatchMessageW(&msg);
        }
        return std::exchange(heard, {});
    }
};

// Items added and removed by the owner: the count follows the model, the
// selected item stays selected while it is there (else the one in its place,
// or the last), the same item stays at the top of the view, and each item
// that came or went is told by its child id.
TEST(CheckListBoxTest, ItemsAddedAndRemovedKeepTheSelectionAndAreTold) {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListForm& form = app.CreateForm(fmList);
    TManyChecks model(100);
    form.list.SetModel(&model);
    const HWND list = form.list.Handle();
    int clicks = 0;
    form.list.OnClick = [&] { ++clicks; };
    constexpr DWORD kCreate = EVENT_OBJECT_CREATE, kDestroy = EVENT_OBJECT_DESTROY;
    const struct {
        const char* what;
        int selected, top;
        bool insert;
        int index, count;
        int selectedAfter, topAfter;
        std::vector<ItemEvents::Event> told;
    } steps[] = {
        {"two above the view", 60, 50, true, 10, 2, 62, 52, {{kCreate, 11}, {kCreate, 12}}},
        {"one at the end", 62, 52, true, 102, 1, 62, 52, {{kCreate, 103}}},
        {"one below the selection", 62, 52, true, 70, 1, 62, 52, {{kCreate, 71}}},
        {"the selected one", 62, 52, false, 62, 1, 62, 52, {{kDestroy, 63}}},
        {"three above the selection",
         62,
         52,
         false,
         0,
         3,
         59,
         49,
         {{kDestroy, 3}, {kDestroy, 2}, {kDestroy, 1}}},
        {"the selected last two", 99, -1, false, 98, 2, 97, -1, {{kDestroy, 100}, {kDestroy, 99}}},
        {"none selected", -1, 0, true, 0, 1, -1, 0, {{kCreate, 1}}},
        {"all", 5, 0, false, 0, 99, -1, 0, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The selection first: it scrolls itself into view. A top of -1
        // leaves the view where that put it.
        form.list.SetItemIndex(s.selected);
        if (s.top >= 0) {
            SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(s.top), 0);
            ASSERT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), s.top);
        }
        const auto at = model.checks.begin() + s.index;
        ItemEvents events(list);
        if (s.insert) {
            model.checks.insert(at, static_cast<std::size_t>(s.count), false);
            form.list.ItemsInserted(s.index, s.count);
        } else {
            model.checks.erase(at, at + s.count);
            form.list.ItemsRemoved(s.index, s.count);
        }
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), model.Count());
        EXPECT_EQ(form.list.ItemIndex(), s.selectedAfter);
        if (s.topAfter >= 0) {
            EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), s.topAfter);
        }
        auto told = ItemEvents::Drained(form.Handle());
        if (s.told.empty()) {
            // All of them, the last first.
            ASSERT_EQ(told.size(), static_cast<std::size_t>(s.count));
            EXPECT_EQ(told.front(), (ItemEvents::Event{kDestroy, s.count}));
            EXPECT_EQ(told.back(), (ItemEvents::Event{kDestroy, 1}));
            continue;
        }
        EXPECT_EQ(told, s.told);
    }
    EXPECT_EQ(clicks, 0) << "the owner changed the list, not the user";
}

// Insert, F2 and Delete pressed in the list reach the owner, each once; with
// Ctrl or Shift held they are not its.
TEST(CheckListBoxTest, TheEditKeysReachTheOwner) {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListForm& form = app.CreateForm(fmList);
    TManyChecks model(3);
    form.list.SetModel(&model);
    std::vector<ui::TListKey> keys;
    form.list.OnKey = [&](ui::TListKey key) { keys.push_back(key); };
    const HWND list = form.list.Handle();
    const auto press = [list](WPARAM key, BYTE held) {
        BYTE state[256]{};
        if (held)
            state[held] = 0x80;
        SetKeyboardState(state);
        SendMessageW(list, WM_KEYDOWN, key, 1);
        SendMessageW(list, WM_KEYUP, key, 0xC0000001);
        SetKeyboardState(std::array<BYTE, 256>{}.data());
    };
    press(VK_INSERT, 0);
    press(VK_F2, 0);
    press(VK_DELETE, 0);
    press(VK_DELETE, VK_CONTROL);
    press(VK_INSERT, VK_SHIFT);
    press(VK_F3, 0);
    EXPECT_EQ(keys, (std::vector<ui::TListKey>{ui::TListKey::Insert, ui::TListKey::Edit,
                                               ui::TListKey::Delete}));
}

// The menu is asked for at the item the right button pressed (which that
// press selects, as a click would) or, from the keyboard, at the selected
// item: its index and the screen point where the menu opens.
TEST(CheckListBoxTest, TheMenuIsAskedForAtTheItemPointedAtOrSelected) {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListForm& form = app.CreateForm(fmList);
    form.Show();
    TManyChecks model(4);
    form.list.SetModel(&model);
    const HWND list = form.list.Handle();
    int clicks = 0;
    form.list.OnClick = [&] { ++clicks; };
    std::vector<std::pair<int, POINT>> asked;
    form.list.OnContextMenu = [&](int index, POINT at) { asked.push_back({index, at}); };
    const auto itemRect = [list](int index) {
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const auto screen = [list](POINT p) {
        ClientToScreen(list, &p);
        return p;
    };
    const auto rightClick = [list](POINT p) {
        const LPARAM at = MAKELPARAM(p.x, p.y);
        SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
        SendMessageW(list, WM_RBUTTONUP, 0, at);
    };
    const auto keys = [list](std::initializer_list<std::pair<UINT, WPARAM>> messages, BYTE held) {
        BYTE state[256]{};
        if (held)
            state[held] = 0x80;
        SetKeyboardState(state);
        for (const auto& [message, key] : messages)
            SendMessageW(list, message, key,
                         message == WM_KEYUP || message == WM_SYSKEYUP
                             ? static_cast<LPARAM>(0xC0000001)
                             : 1);
        SetKeyboardState(std::array<BYTE, 256>{}.data());
    };
    const RECT third = itemRect(2);
    const POINT onThird{40, (third.top + third.bottom) / 2};
    const RECT fourth = itemRect(3);
    const POINT below{40, fourth.bottom + 5};
    struct Step {
        const char* what;
        std::function<void()> ask;
        int index, selected, clicks;
        POINT at;
    };
    const Step steps[] = {
        {"the right button on the third item", [&] { rightClick(onThird); }, 2, 2, 1,
         screen(onThird)},
        {"the right button below the last item", [&] { rightClick(below); }, -1, 2, 1,
         screen(below)},
        {"Shift+F10",
         [&] {
             keys({{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}}, VK_SHIFT);
         },
         2, 2, 1, screen({third.left + 13 + 2, third.bottom})},
        {"the menu key",
         [&] {
             keys({{WM_KEYDOWN, VK_APPS}, {WM_KEYUP, VK_APPS}}, 0);
         },
         2, 2, 1, screen({third.left + 13 + 2, third.bottom})},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        asked.clear();
        s.ask();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, s.index);
        EXPECT_EQ(asked[0].second.x, s.at.x);
        EXPECT_EQ(asked[0].second.y, s.at.y);
        EXPECT_EQ(form.list.ItemIndex(), s.selected);
        EXPECT_EQ(clicks, s.clicks);
    }
}

} // namespace
