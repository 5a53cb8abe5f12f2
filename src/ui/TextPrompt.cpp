#include "ui/TextPrompt.h"

#include "base/TextEncoding.h"
#include "base/Words.h"
#include "ui/Controls.h"

namespace ui {

namespace {

// The host of the dialog is the program's, except that the dialog belongs to
// the window it was asked from: it stays above that window and comes and goes
// with it, and has no taskbar button of its own.
class TOwnedHost : public TFormHost {
public:
    TOwnedHost(TFormHost& host, HWND owner) : host_(host), owner_(owner) {}
    HINSTANCE Instance() const override { return host_.Instance(); }
    HWND Handle() const override { return owner_ ? owner_ : host_.Handle(); }
    void NoteActiveForm(HWND form) override { host_.NoteActiveForm(form); }
    void UpdateTaskbarButton() override { host_.UpdateTaskbarButton(); }
    void EndSession() override { host_.EndSession(); }

private:
    TFormHost& host_;
    HWND owner_;
};

class TTextField : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec) {
        // One line that scrolls sideways; Enter and Esc stay the dialog's.
        CreateChild(parent, L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, spec,
                    WS_EX_CLIENTEDGE);
    }
    void SelectAll() const { SendMessageW(Handle(), EM_SETSEL, 0, -1); }
};

// Every place at 96 dots per inch: the form and its controls scale them.
constexpr int kWidth = 360, kHeight = 104;
constexpr int kMargin = 12, kButtonWidth = 80, kButtonHeight = 25, kGap = 8;

class TTextPrompt : public TForm {
public:
    explicit TTextPrompt(const TTextPromptSpec& spec)
        : TForm({L"TTextPrompt", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 0, 0,
                 kWidth, kHeight, COLOR_BTNFACE}),
          spec_(spec) {}

    bool Done() const { return done_; }
    const std::optional<std::string>& Answer() const { return answer_; }
    void Leave() { Finish(std::nullopt); }

protected:
    void CreateControls() override {
        // The label before the field, so that a screen reader names the
        // field by it and its access key reaches the field.
        label_.Create(*this, {kMargin, kMargin, kWidth - 2 * kMargin, 16, spec_.label.c_str(),
                              idPromptLabel});
        text_.Create(*this, {kMargin, kMargin + 18, kWidth - 2 * kMargin, 23, spec_.text.c_str(),
                             idPromptText});
        const int top = kHeight - kMargin - kButtonHeight;
        const int cancelLeft = kWidth - kMargin - kButtonWidth;
        ok_.Create(*this,
                   {cancelLeft - kGap - kButtonWidth, top, kButtonWidth, kButtonHeight,
                    Word(TWord::Ok), idPromptOk},
                   true);
        cancel_.Create(*this, {cancelLeft, top, kButtonWidth, kButtonHeight, Word(TWord::Cancel),
                               idPromptCancel});
        ok_.OnClick = [this] { Accept(); };
        cancel_.OnClick = [this] { Leave(); };
    }
    void FormCreate() override {
        SetCaption(Utf8ToWide(spec_.caption));
        text_.SelectAll();
    }
    HWND InitialFocus() const override { return text_.Handle(); }
    void DialogKey(TDialogKey key) override {
        if (key == TDialogKey::dkEnter)
            Accept();
        else
            Leave();
    }
    void FormClose(TCloseAction& action) override {
        action = TCloseAction::caNone;
        Leave();
    }

private:
    void Accept() {
        const std::string text = WideToWtf8(text_.Text());
        // A line break would split the text into two lines of a file: a
        // paste that brought one is refused rather than changed behind the
        // user's back.
        std::string reason;
        if (text.find_first_of("\r\n") != std::string::npos)
            reason = Word(TWord::TextOnOneLine);
        else if (spec_.check)
            reason = spec_.check(text);
        if (reason.empty())
            return Finish(text);
        MessageBoxW(Handle(), Utf8ToWide(reason).c_str(), Utf8ToWide(spec_.caption).c_str(),
                    MB_OK | MB_ICONWARNING);
        SetFocus(text_.Handle());
        text_.SelectAll();
    }
    void Finish(std::optional<std::string> answer) {
        if (done_)
            return;
        answer_ = std::move(answer);
        done_ = true;
    }

    const TTextPromptSpec& spec_;
    TLabel label_;
    TTextField text_;
    TButton ok_, cancel_;
    bool done_ = false;
    std::optional<std::string> answer_;
};

// Over the middle of the owner, as a dialog box stands.
void CentreOver(HWND window, HWND owner) {
    RECT over{}, own{};
    if (!owner || !GetWindowRect(owner, &over) || !GetWindowRect(window, &own))
        return;
    const int width = own.right - own.left, height = own.bottom - own.top;
    SetWindowPos(window, nullptr, over.left + (over.right - over.left - width) / 2,
                 over.top + (over.bottom - over.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

std::optional<std::string> AskText(TFormHost& host, HWND owner, const TTextPromptSpec& spec) {
    TOwnedHost ownedHost(host, owner);
    TTextPrompt prompt(spec);
    prompt.Create(ownedHost);
    CentreOver(prompt.Handle(), ownedHost.Handle());
    // Modal as a dialog box is: the owner takes no input while the dialog is
    // up, and is enabled again before the dialog goes, so that the activation
    // returns to it.
    const bool disabled = owner && IsWindowEnabled(owner) && (EnableWindow(owner, FALSE), true);
    prompt.Show();
    MSG msg;
    while (!prompt.Done()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            prompt.Leave();
            break;
        }
        const bool ours = msg.hwnd == prompt.Handle() || IsChild(prompt.Handle(), msg.hwnd);
        if (!(ours && prompt.PreTranslateMessage(msg))) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (disabled)
        EnableWindow(owner, TRUE);
    prompt.Destroy();
    return prompt.Answer();
}

} // namespace ui
