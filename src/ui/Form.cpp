#include "ui/Form.h"

#include "app/TestHooks.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Exception.h"

#include <vector>

namespace ui {

namespace {
TForm* FormOf(HWND hwnd) {
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

UniqueFont CreateFormFont() {
    // The forms' own lettering: 8 points of the classic dialog face.
    LOGFONTW lf{};
    const UniqueScreenDc dc(GetDC(nullptr));
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc.get(), LOGPIXELSY), 72);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&lf));
}
} // namespace

TForm::~TForm() = default;

void TForm::RegisterClassOnce() const {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(Application->Instance(), spec_.className, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &TForm::StaticProc;
    wc.hInstance = Application->Instance();
    wc.hIcon = LoadIconW(Application->Instance(), L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = GetSysColorBrush(spec_.backgroundColor);
    wc.lpszClassName = spec_.className;
    RegisterClassExW(&wc);
}

void TForm::Create() {
    RegisterClassOnce();
    RECT r{spec_.left, spec_.top, spec_.left + spec_.width, spec_.top + spec_.height};
    if (!spec_.outerSize)
        AdjustWindowRectEx(&r, spec_.style, FALSE, spec_.exStyle);
    // The application window owns every form, so none of them gets a taskbar
    // button of its own.
    HWND hwnd = CreateWindowExW(spec_.exStyle, spec_.className, Utf8ToWide(spec_.caption).c_str(),
                                spec_.style & ~WS_VISIBLE, spec_.left, spec_.top, r.right - r.left,
                                r.bottom - r.top, Application->Handle(), nullptr,
                                Application->Instance(), this);
    // The window procedure took ownership of the handle at WM_NCCREATE.
    if (!hwnd)
        throw Exception("Cannot create window");
    font_ = CreateFormFont();
    Application->Guarded([this] {
        CreateControls();
        FormCreate();
    });
}

void TForm::Destroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    if (Handle())
        Hide();
    Application->Guarded([this] { FormDestroy(); });
    timers_.clear();
    handle_.reset();
    TAVIMOR_TEST_EVENT((WideToAnsi(spec_.className) + " destroyed").c_str());
}

void TForm::Show() {
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void TForm::ShowMaximized() {
    ShowWindow(Handle(), SW_SHOWMAXIMIZED);
}

void TForm::Hide() {
    ShowWindow(Handle(), SW_HIDE);
}

void TForm::Close() {
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    if (action == TCloseAction::caHide)
        Hide();
}

bool TForm::Visible() const {
    return IsWindowVisible(Handle()) != FALSE;
}

void TForm::SetCaption(const std::wstring& caption) {
    SetWindowTextW(Handle(), caption.c_str());
}

std::wstring TForm::Caption() const {
    return WindowText(Handle());
}

namespace {
struct TabEntry {
    HWND window;
    bool stop;
};

// Every usable control in tab order: depth first in creation order, a control
// that holds others followed by what it holds, so that a page control comes
// before the controls of its shown page.
void CollectTabOrder(HWND parent, std::vector<TabEntry>& out) {
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        out.push_back({h, (style & WS_TABSTOP) != 0});
        if (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabOrder(h, out);
    }
}
} // namespace

void TForm::SelectNext(bool backwards) {
    std::vector<TabEntry> order;
    CollectTabOrder(Handle(), order);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    if (n == 0)
        return;
    const HWND focus = GetFocus();
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (order[static_cast<std::size_t>(i)].window == focus)
            at = i;
    if (at < 0 && backwards)
        at = 0;
    for (std::ptrdiff_t k = 1; k <= n; ++k) {
        const std::ptrdiff_t j = ((backwards ? at - k : at + k) % n + n) % n;
        const TabEntry& next = order[static_cast<std::size_t>(j)];
        if (!next.stop)
            continue;
        SetFocus(next.window);
        if (SendMessageW(next.window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageW(next.window, EM_SETSEL, 0, -1);
        return;
    }
}

bool TForm::PreTranslateMessage(MSG& msg) {
    // Tab walks our own order; the dialog manager's would never stop at a page
    // control, as it only looks inside a control that holds others.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0 &&
        !(SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) &
          DLGC_WANTTAB)) {
        SelectNext(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    return IsDialogMessageW(Handle(), &msg) != FALSE;
}

UINT_PTR TForm::AddTimer(TTimer* timer) {
    const UINT_PTR id = nextTimerId_++;
    timers_[id] = timer;
    return id;
}

void TForm::RemoveTimer(UINT_PTR id) {
    timers_.erase(id);
}

LRESULT TForm::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(Handle(), msg, wp, lp);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            Application->NoteActiveForm(Handle());
            FormActivate();
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM: {
        LRESULT result = 0;
        if (RouteToControl(msg, wp, lp, result))
            return result;
        break;
    }
    case WM_TIMER: {
        const auto it = timers_.find(wp);
        if (it != timers_.end()) {
            it->second->Tick();
            return 0;
        }
        break;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        if (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
            Application->UpdateTaskbarButton();
        break;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wp)
            Application->EndSession();
        return 0;
    default:
        break;
    }
    return DefaultProc(msg, wp, lp);
}

LRESULT CALLBACK TForm::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* form = static_cast<TForm*>(cs->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->handle_.reset(hwnd);
    }
    TForm* form = FormOf(hwnd);
    if (!form || !Application)
        return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        (void)form->handle_.release();
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    LRESULT result = 0;
    bool failed = true;
    Application->Guarded([&] {
        result = form->WndProc(msg, wp, lp);
        failed = false;
    });
    return failed ? 0 : result;
}

} // namespace ui
