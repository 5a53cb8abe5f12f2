// What a screen reader hears: the check lists' items as check boxes with
// their ticks, what cannot be changed as unavailable, every toggle told as a
// state change; the buttons that draw themselves by their captions.
#include "base/Words.h"
#include "ui/Application.h"
#include "ui/CheckListAccessible.h"
#include "ui/CheckListBox.h"
#include "ui/Form.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TItems : public ICheckList {
public:
    struct Item {
        std::string text;
        bool checked;
        bool enabled;
    };
    explicit TItems(std::vector<Item> items) : items_(std::move(items)) {}
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Text(int index) const override { return At(index).text; }
    bool Checked(int index) const override { return At(index).checked; }
    void SetChecked(int index, bool checked) override {
        items_.at(static_cast<std::size_t>(index)).checked = checked;
    }
    bool CanChange(int index) const override { return At(index).enabled; }

private:
    const Item& At(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    std::vector<Item> items_;
};

class TListsForm : public ui::TForm {
public:
    TListsForm()
        : TForm({L"TListsForm", "lists", WS_POPUP | WS_VISIBLE, WS_EX_CONTROLPARENT, 0, 0, 320, 300,
                 COLOR_BTNFACE}) {}

    // Ticked, unticked, and one of each that cannot be changed, in both lists.
    TItems categories{{{"Klid", true, true},
                       {"Práce", false, true},
                       {"Zdraví", true, false},
                       {"Česky", false, false}}};
    TItems entries{{{"Dýchám klidně.", false, true},
                    {"Jsem v bezpečí.", true, true},
                    {"Každý den je nový.", true, false}}};
    ui::TLabel categoriesLabel, entriesLabel;
    ui::TCheckListBox categoryList, entryList;
    ui::TButton start, stop, exit, ok;
    ui::TLabel dash;
    ui::TEdit from, to;

protected:
    void CreateControls() override {
        categoriesLabel.Create(*this, {8, 4, 150, 13, "Kategorie afirmací"});
        categoryList.Create(*this, {0, 20, 300, 80, ""}, 13);
        categoryList.SetModel(&categories);
        entriesLabel.Create(*this, {8, 104, 150, 13, "Afirmace"});
        entryList.Create(*this, {0, 120, 300, 80, ""}, 13);
        entryList.SetModel(&entries);
        start.Create(*this, {10, 210, 75, 25, "&Start"});
        start.SetGlyph(L"BTN_START");
        stop.Create(*this, {86, 210, 75, 25, "Sto&p"});
        stop.SetGlyph(L"BTN_STOP");
        exit.Create(*this, {163, 210, 89, 25, "E&xit"});
        exit.SetGlyph(L"BTN_EXIT");
        ok.Create(*this, {20, 250, 61, 25, "OK"});
        ok.SetSolidFace(RGB(255, 255, 255));
        // Two fields with a shown label between them, each named by its own.
        from.Create(*this, {100, 250, 40, 19, ""}, "Po od");
        dash.Create(*this, {142, 253, 8, 13, "-"});
        to.Create(*this, {152, 250, 40, 19, ""}, "Po do");
    }
};
TListsForm* fmLists = nullptr;

struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

struct Accessible {
    IAccessible* object = nullptr;
    HRESULT result;
    explicit Accessible(HWND window) {
        result =
            AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    }
    ~Accessible() {
        if (object)
            object->Release();
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;
};

VARIANT Child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring Taken(HRESULT result, BSTR text) {
    std::wstring out = SUCCEEDED(result) && text ? text : L"";
    SysFreeString(text);
    return out;
}

std::wstring Name(IAccessible* a, long child) {
    BSTR text = nullptr;
    const HRESULT r = a->get_accName(Child(child), &text);
    return Taken(r, text);
}

std::wstring DefaultAction(IAccessible* a, long child) {
    BSTR text = nullptr;
    const HRESULT r = a->get_accDefaultAction(Child(child), &text);
    return Taken(r, text);
}

long Long(HRESULT result, const VARIANT& v) {
    return SUCCEEDED(result) && v.vt == VT_I4 ? v.lVal : -1;
}

long Role(IAccessible* a, long child) {
    VARIANT v;
    VariantInit(&v);
    return Long(a->get_accRole(Child(child), &v), v);
}

long State(IAccessible* a, long child) {
    VARIANT v;
    VariantInit(&v);
    return Long(a->get_accState(Child(child), &v), v);
}

// The state-change events of this thread's windows, as a screen reader hears them.
struct StateEvents {
    struct Event {
        HWND window;
        LONG object, child;
    };
    static inline std::vector<Event> heard;
    HWINEVENTHOOK hook;
    StateEvents() {
        heard.clear();
        hook =
            SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr,
                            &StateEvents::Heard, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~StateEvents() { UnhookWinEvent(hook); }
    StateEvents(const StateEvents&) = delete;
    StateEvents& operator=(const StateEvents&) = delete;
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                               DWORD) {
        heard.push_back({window, object, child});
    }
    // Out of context, the events come through this thread's queue: a message
    // posted after them arrives once they all have.
    static void Drain(HWND window) {
        constexpr UINT kFence = WM_APP + 77;
        PostMessageW(window, kFence, 0, 0);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == kFence && msg.hwnd == window)
                return;
            DispatchMessageW(&msg);
        }
    }
};

struct Fixture : ::testing::Test {
    ComApartment com;
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListsForm* form = nullptr;
    void SetUp() override { form = &app.CreateForm(fmLists); }
};

using AccessibilityTest = Fixture;

TEST_F(AccessibilityTest, CheckListItemsAreCheckBoxesWithTheirTicks) {
    constexpr long kTicked = STATE_SYSTEM_CHECKED;
    constexpr long kFixed = STATE_SYSTEM_UNAVAILABLE;
    const struct {
        ui::TCheckListBox& list;
        const wchar_t* listName;
        std::vector<std::pair<const wchar_t*, long>> items;
    } lists[] = {
        {form->categoryList,
         L"Kategorie afirmac\u00ED",
         {{L"Klid", kTicked},
          {L"Pr\u00E1ce", 0},
          {L"Zdrav\u00ED", kTicked | kFixed},
          {L"\u010Cesky", kFixed}}},
        {form->entryList,
         L"Afirmace",
         {{L"D\u00FDch\u00E1m klidn\u011B.", 0},
          {L"Jsem v bezpe\u010D\u00ED.", kTicked},
          {L"Ka\u017Ed\u00FD den je nov\u00FD.", kTicked | kFixed}}},
    };
    for (const auto& l : lists) {
        const Accessible list(l.list.Handle());
        ASSERT_TRUE(list.object) << "the list answers with an accessible object: " << std::hex
                                 << list.result;
        long count = 0;
        ASSERT_EQ(list.object->get_accChildCount(&count), S_OK);
        EXPECT_EQ(count, static_cast<long>(l.items.size()));
        EXPECT_EQ(Role(list.object, CHILDID_SELF), ROLE_SYSTEM_LIST);
        // On Windows the standard object names the list after the label
        // before it; Wine's gives no name.
        const std::wstring listName = Name(list.object, CHILDID_SELF);
        EXPECT_TRUE(listName.empty() || listName == l.listName) << listName;
        for (std::size_t i = 0; i < l.items.size(); ++i) {
            const long child = static_cast<long>(i) + 1;
            const auto& [name, state] = l.items[i];
            EXPECT_EQ(Name(list.object, child), name);
            EXPECT_EQ(Role(list.object, child), ROLE_SYSTEM_CHECKBUTTON) << name;
            EXPECT_EQ(State(list.object, child) & (kTicked | kFixed), state) << name;
            EXPECT_NE(State(list.object, child) & STATE_SYSTEM_SELECTABLE, 0) << name;
            // A fixed item offers no action.
            std::wstring action;
            if (!(state & kFixed))
                action = base::Utf8ToWide(Word(state & kTicked ? TWord::Uncheck : TWord::Check));
            EXPECT_EQ(DefaultAction(list.object, child), action) << name;
        }
        EXPECT_EQ(Role(list.object, static_cast<long>(l.items.size()) + 1), -1)
            << "no item past the last";
    }
}

TEST_F(AccessibilityTest, EveryToggleChangesTheStateAndIsTold) {
    ui::TCheckListBox& list = form->categoryList;
    const HWND window = list.Handle();
    const Accessible access(window);
    ASSERT_TRUE(access.object);
    SetFocus(window);
    const auto space = [window] {
        SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageW(window, WM_CHAR, L' ', 0);
        SendMessageW(window, WM_KEYUP, VK_SPACE, 0);
    };
    const struct {
        const char* how;
        int index;
        std::function<void()> toggle;
        bool changes;
    } steps[] = {
        {"Space on an unticked item", 1, space, true},
        {"Space on it again", 1, space, true},
        {"Space on an item that cannot change", 2, space, false},
        {"the default action", 0,
         [&] { EXPECT_EQ(access.object->accDoDefaultAction(Child(1)), S_OK); }, true},
        {"the default action of one that cannot change", 3,
         [&] { EXPECT_NE(access.object->accDoDefaultAction(Child(4)), S_OK); }, false},
        {"the program", 0, [&] { list.SetChecked(0, !form->categories.Checked(0)); }, true},
        {"a click on the box", 1,
         [&] {
             RECT r{};
             SendMessageW(window, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
             const LPARAM at = MAKELPARAM(r.left + 3, (r.top + r.bottom) / 2);
             SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
             SendMessageW(window, WM_LBUTTONUP, 0, at);
         },
         true},
    };
    for (const auto& s : steps) {
        list.SetItemIndex(s.index);
        const bool before = form->categories.Checked(s.index);
        const long stateBefore = State(access.object, s.index + 1);
        StateEvents events;
        s.toggle();
        StateEvents::Drain(form->Handle());
        EXPECT_EQ(form->categories.Checked(s.index), s.changes ? !before : before) << s.how;
        EXPECT_EQ((State(access.object, s.index + 1) ^ stateBefore) & STATE_SYSTEM_CHECKED,
                  s.changes ? STATE_SYSTEM_CHECKED : 0)
            << s.how;
        std::size_t told = 0;
        for (const auto& e : StateEvents::heard)
            if (e.window == window && e.object == OBJID_CLIENT && e.child == s.index + 1)
                ++told;
        EXPECT_EQ(told, s.changes ? 1u : 0u) << s.how;
    }
}

// The object reaches a reader only through an apartment on the list's
// thread. Without one it cannot be handed out: the list then answers as a
// plain list box does, never with the error, so that the reader falls back
// to the standard object. The program's apartment lets it be handed out.
// (Wine carries no object to another process at all; on Windows a reader's
// request comes from its own process, through this apartment.)
TEST(AccessibleApartmentTest, OnlyInTheApartmentIsTheObjectHandedOut) {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TListsForm& form = app.CreateForm(fmLists);
    const HWND plain = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD, 0, 0, 50, 50, form.Handle(),
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(plain);
    const auto ask = [](HWND window) {
        return SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    };
    const HWND list = form.categoryList.Handle();
    EXPECT_EQ(ask(list), ask(plain)) << "outside an apartment: as a plain list box";
    {
        const ui::TAccessibleApartment apartment;
        ASSERT_TRUE(apartment.Entered());
        const LRESULT reference = ask(list);
        ASSERT_GT(reference, 0) << "in the apartment: its own object";
        IAccessible* object = nullptr;
        ASSERT_EQ(ObjectFromLresult(reference, __uuidof(IAccessible), 0,
                                    reinterpret_cast<void**>(&object)),
                  S_OK);
        long count = 0;
        EXPECT_EQ(object->get_accChildCount(&count), S_OK);
        EXPECT_EQ(count, 4) << "the items with their ticks";
        object->Release();
    }
    EXPECT_EQ(ask(list), ask(plain)) << "after the apartment was left";
}

TEST_F(AccessibilityTest, SelfDrawnButtonsAreNamedByTheirCaptions) {
    const struct {
        ui::TButton& button;
        const wchar_t* name;
    } buttons[] = {
        {form->start, L"Start"},
        {form->stop, L"Stop"},
        {form->exit, L"Exit"},
        {form->ok, L"OK"},
    };
    for (const auto& b : buttons) {
        const Accessible button(b.button.Handle());
        ASSERT_TRUE(button.object) << std::hex << button.result;
        EXPECT_EQ(Name(button.object, CHILDID_SELF), b.name);
        // A push button on Windows; Wine's standard object calls every
        // window's client area a client.
        const long role = Role(button.object, CHILDID_SELF);
        EXPECT_TRUE(role == ROLE_SYSTEM_PUSHBUTTON || role == ROLE_SYSTEM_CLIENT) << role;
    }
}

// A field without a caption is named by the label that stands just before
// it among the window's children, unseen, whatever label is shown beside it.
TEST_F(AccessibilityTest, TimeFieldsAreNamedByTheirOwnLabels) {
    for (const auto& [field, name] : {std::pair{&form->from, L"Po od"}, {&form->to, L"Po do"}}) {
        const Accessible object(field->Handle());
        ASSERT_TRUE(object.object) << std::hex << object.result;
        EXPECT_EQ(Name(object.object, CHILDID_SELF), name);
        EXPECT_FALSE(IsWindowVisible(GetWindow(field->Handle(), GW_HWNDPREV)));
    }
}

} // namespace

namespace {
// A line longer than the list is wide scrolls into view; short lines give
// no sideways scrolling.
TEST_F(AccessibilityTest, ALongLineCanBeScrolledIntoView) {
    TItems shortOnes{{{"Klid", true, true}, {"Pr\u00E1ce", false, true}}};
    const std::string longText(300, 'm');
    TItems withLong{{{"Klid", true, true}, {longText, false, true}, {"A", false, true}}};
    ui::TCheckListBox& list = form->entryList;
    RECT client{};
    GetClientRect(list.Handle(), &client);
    list.SetModel(&shortOnes);
    EXPECT_LE(SendMessageW(list.Handle(), LB_GETHORIZONTALEXTENT, 0, 0), client.right);
    list.SetModel(&withLong);
    const HDC dc = GetDC(list.Handle());
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list.Handle(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, longText.c_str(), static_cast<int>(longText.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list.Handle(), dc);
    const LRESULT extent = SendMessageW(list.Handle(), LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_GT(extent, client.right);
    EXPECT_GE(extent, size.cx + 13) << "the whole line and its box";
    list.SetModel(&form->entries);
}
} // namespace
