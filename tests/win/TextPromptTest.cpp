// The one-line text dialog as its user meets it: the text selected in the
// field, Tab from the field to OK and "Storno", Enter taking the text the
// caller's rule accepts, a refusal told over the dialog with the text kept,
// and Esc leaving with nothing.
#include "ui/TextPrompt.h"

#include "base/ControlIds.h"
#include "base/Words.h"
#include "ui/Application.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TOwnerForm : public ui::TForm {
public:
    TOwnerForm()
        : TForm({L"TPromptOwner", "owner", WS_POPUP | WS_CAPTION, 0, 100, 100, 400, 300,
                 COLOR_BTNFACE}) {}
};
TOwnerForm* fmOwner = nullptr;

// What the user does while the dialog waits: one step at each tick of a
// thread timer, which the dialog's loop (and a message box's) dispatches.
struct Script {
    static inline std::vector<std::function<void()>> steps;
    static inline std::size_t next = 0;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (next < steps.size())
            steps[next++]();
    }
    UINT_PTR timer;
    explicit Script(std::vector<std::function<void()>> s) {
        steps = std::move(s);
        next = 0;
        timer = SetTimer(nullptr, 0, 10, &Script::Tick);
    }
    ~Script() { KillTimer(nullptr, timer); }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    bool Finished() const { return next == steps.size(); }
};

HWND Prompt() {
    return FindWindowW(L"TTextPrompt", nullptr);
}
HWND Part(int id) {
    return GetDlgItem(Prompt(), id);
}
std::wstring TextOf(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}
// A key as the user's keyboard delivers it: posted to the focused control,
// taken by the dialog's loop.
void Press(WPARAM key) {
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
}
// The message box over the dialog: its text, then closed with OK.
HWND Box() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lp) -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(window, name, 16);
            if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(lp) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

struct TextPromptTest : ::testing::Test {
    ui::TApplication app{GetModuleHandleW(nullptr)};
    TOwnerForm* owner = nullptr;
    std::vector<std::string> checked;
    ui::TTextPromptSpec spec{"Nov\u00E1 afirmace", "&Text afirmace:", "Jsem v klidu.",
                             [this](const std::string& text) -> std::string {
                                 checked.push_back(text);
                                 return text.rfind("-", 0) == 0 ? "Nesm\u00ED za\u010D\u00EDnat "
                                                                  "poml\u010Dkou."
                                                                : "";
                             }};
    void SetUp() override {
        owner = &app.CreateForm(fmOwner);
        owner->Show();
    }
};

TEST_F(TextPromptTest, EnterTakesTheTextSelectedInTheFieldAndTabWalksTopDown) {
    std::vector<std::wstring> focus;
    bool ownerDisabled = false, ownedByOwner = false;
    std::wstring caption, label;
    DWORD selection = 0;
    const auto noteFocus = [&] { focus.push_back(std::to_wstring(GetDlgCtrlID(GetFocus()))); };
    Script script({
        [&] {
            ownerDisabled = !IsWindowEnabled(owner->Handle());
            ownedByOwner = GetWindow(Prompt(), GW_OWNER) == owner->Handle();
            caption = TextOf(Prompt());
            label = TextOf(Part(idPromptLabel));
            selection = static_cast<DWORD>(SendMessageW(GetFocus(), EM_GETSEL, 0, 0));
            noteFocus();
            Press(VK_TAB);
        },
        [&] { noteFocus(), Press(VK_TAB); },
        [&] { noteFocus(), Press(VK_TAB); },
        [&] {
            noteFocus();
            SetWindowTextW(GetFocus(), L"Ve\u010Der jsem v klidu.");
            Press(VK_RETURN);
        },
    });
    const auto answer = ui::AskText(app, owner->Handle(), spec);
    EXPECT_TRUE(script.Finished());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "Ve\u010Der jsem v klidu.");
    EXPECT_EQ(checked, std::vector<std::string>{"Ve\u010Der jsem v klidu."});
    const auto id = [](int i) { return std::to_wstring(i); };
    EXPECT_EQ(focus, (std::vector<std::wstring>{id(idPromptText), id(idPromptOk),
                                                id(idPromptCancel), id(idPromptText)}));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 13) << "the whole text selected";
    EXPECT_EQ(caption, L"Nov\u00E1 afirmace");
    EXPECT_EQ(label, L"&Text afirmace:");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(ownedByOwner);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle())) << "enabled again once the dialog is gone";
    EXPECT_EQ(Prompt(), nullptr);
}

// A text the rule refuses, and one with a line break (which no rule is asked
// about), are told in a box over the dialog with the reason; the dialog stays
// with the text as it was. Esc then leaves with nothing, the text unused.
TEST_F(TextPromptTest, ARefusalIsToldOverTheDialogWhichKeepsTheText) {
    struct Told {
        std::wstring text;
        bool overPrompt;
    };
    std::vector<Told> told;
    std::vector<std::wstring> kept;
    bool stillUp = true;
    const auto readBox = [&] {
        const HWND box = Box();
        ASSERT_NE(box, nullptr);
        told.push_back({TextOf(GetDlgItem(box, 0xFFFF)), GetWindow(box, GW_OWNER) == Prompt()});
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    };
    Script script({
        [&] {
            SetWindowTextW(GetFocus(), L"-Jsem");
            Press(VK_RETURN);
        },
        readBox,
        [&] {
            stillUp = stillUp && IsWindowVisible(Prompt());
            kept.push_back(TextOf(Part(idPromptText)));
            SetWindowTextW(Part(idPromptText), L"Jedna\r\nDv\u011B");
            Press(VK_RETURN);
        },
        readBox,
        [&] {
            stillUp = stillUp && IsWindowVisible(Prompt());
            kept.push_back(TextOf(Part(idPromptText)));
            Press(VK_ESCAPE);
        },
    });
    const auto answer = ui::AskText(app, owner->Handle(), spec);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(answer.has_value());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].text, L"Nesm\u00ED za\u010D\u00EDnat poml\u010Dkou.");
    EXPECT_EQ(told[1].text, base::Utf8ToWide(Word(TWord::TextOnOneLine)));
    EXPECT_TRUE(told[0].overPrompt && told[1].overPrompt);
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"-Jsem", L"Jedna\r\nDv\u011B"}));
    EXPECT_EQ(checked, std::vector<std::string>{"-Jsem"}) << "a line break is refused first";
}

// "Storno", the close box and a request to end the run loop each leave with
// nothing; the request is kept for the loop.
TEST_F(TextPromptTest, StornoTheCloseBoxAndQuittingLeaveWithNothing) {
    const struct {
        const char* what;
        std::function<void()> leave;
    } cases[] = {
        {"Storno", [] { PostMessageW(Part(idPromptCancel), BM_CLICK, 0, 0); }},
        {"the close box", [] { PostMessageW(Prompt(), WM_CLOSE, 0, 0); }},
        {"a request to end", [] { PostQuitMessage(7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Script script({c.leave});
        EXPECT_FALSE(ui::AskText(app, owner->Handle(), spec).has_value());
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(Prompt(), nullptr);
        EXPECT_TRUE(checked.empty());
        MSG msg;
        const bool quit = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(quit, std::string(c.what) == "a request to end");
        if (quit) {
            EXPECT_EQ(msg.wParam, 7u);
        }
    }
}

// Two lines pasted into the field never come back as one text with a line
// break in it: the field keeps the first line (as Wine's one-line edit does)
// or, where a break reaches the field, the dialog refuses it.
TEST_F(TextPromptTest, TwoLinesPastedNeverComeBackAsOneText) {
    std::vector<std::wstring> told;
    std::wstring field;
    Script script({
        [&] {
            const std::wstring lines = L"Jedna\r\nDv\u011B";
            ASSERT_TRUE(OpenClipboard(Prompt()));
            EmptyClipboard();
            const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (lines.size() + 1) * sizeof(wchar_t));
            lstrcpyW(static_cast<wchar_t*>(GlobalLock(memory)), lines.c_str());
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
            SendMessageW(Part(idPromptText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
            SendMessageW(Part(idPromptText), WM_PASTE, 0, 0);
        },
        [&] {
            field = TextOf(Part(idPromptText));
            Press(VK_RETURN);
        },
        [&] {
            if (const HWND box = Box()) {
                told.push_back(TextOf(GetDlgItem(box, 0xFFFF)));
                SendMessageW(box, WM_COMMAND, IDOK, 0);
                Press(VK_ESCAPE);
            }
        },
    });
    const auto answer = ui::AskText(app, owner->Handle(), spec);
    if (answer) {
        EXPECT_EQ(field, L"Jedna");
        EXPECT_EQ(*answer, "Jedna");
        EXPECT_TRUE(told.empty());
    } else {
        EXPECT_EQ(field, L"Jedna\r\nDv\u011B");
        EXPECT_EQ(told, std::vector<std::wstring>{base::Utf8ToWide(Word(TWord::TextOnOneLine))});
    }
}

} // namespace
