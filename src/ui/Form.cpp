#include "ui/Form.h"

#include "base/Exception.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "ui/Controls.h"
#include "ui/Graphics.h"

#include <algorithm>

namespace ui {

TForm::~TForm() = default;

void TForm::RegisterClassOnce() const {
    const HINSTANCE instance = host_->Instance();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, spec_.className, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &BoundWindowProc<TForm>;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = GetSysColorBrush(spec_.backgroundColor);
    wc.lpszClassName = spec_.className;
    RegisterClassExW(&wc);
}

RECT TForm::FrameAt(int dpi, POINT origin) const {
    // The place on the screen is a screen pixel already; the size is layout.
    RECT r{origin.x, origin.y, origin.x + ScaledTo(spec_.width, dpi),
           origin.y + ScaledTo(spec_.height, dpi)};
    if (spec_.outerSize)
        return r;
    // The caption and borders are drawn at the window's own resolution,
    // which the system's metrics are not on a monitor of another scale
    // (Windows 10 version 1607 and later lay out per monitor): there the
    // frame comes from that resolution's metrics, or the client area would
    // be short by the difference. Before the window exists, and on older
    // systems, the system's resolution is the window's.
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        base::SystemFunctionAs<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    const int frameDpi = Handle() ? WindowDpi(Handle()) : ScreenDpi();
    if (!adjustForDpi ||
        !adjustForDpi(&r, spec_.style, FALSE, spec_.exStyle, static_cast<UINT>(frameDpi)))
        AdjustWindowRectEx(&r, spec_.style, FALSE, spec_.exStyle);
    return r;
}

void TForm::Create(TFormHost& host) {
    host_ = &host;
    RegisterClassOnce();
    const int left = spec_.left, top = spec_.top;
    const RECT r = FrameAt(dpi_, {left, top});
    const int width = r.right - r.left, height = r.bottom - r.top;
    int x = left, y = top;
    if ((spec_.style & WS_CAPTION) == WS_CAPTION) {
        // A framed window that grew with the resolution, or whose monitor is
        // not there, stays on the screen: moved as far as the work area of the
        // nearest monitor needs, so that its caption and buttons can be reached.
        // (The banner's place is its placement's.)
        const TPoint inside = InsideNearestWorkArea({x, y, x + width, y + height});
        x = inside.x;
        y = inside.y;
    }
    // The application window owns every form, so none of them gets a taskbar
    // button of its own.
    HWND hwnd = CreateWindowExW(spec_.exStyle, spec_.className, Utf8ToWide(spec_.caption).c_str(),
                                spec_.style & ~WS_VISIBLE, x, y, width, height, host.Handle(),
                                nullptr, host.Instance(), this);
    // The window procedure took ownership of the handle at WM_NCCREATE.
    if (!hwnd)
        throw Exception("Cannot create window");
    font_ = CreateDialogFont(dpi_);
    Guarded([this] {
        CreateControls();
        NoteLayout();
        // Created on a monitor of another resolution than the system's.
        if (const int dpi = WindowDpi(Handle()); dpi != dpi_)
            ChangeDpi(dpi, nullptr);
        FormCreate();
    });
}

void TForm::NoteLayout() {
    layout_.clear();
    layoutDpi_ = dpi_;
    EnumChildWindows(
        Handle(),
        [](HWND child, LPARAM lp) -> BOOL {
            RECT place{};
            GetWindowRect(child, &place);
            MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
            reinterpret_cast<std::vector<TPlaced>*>(lp)->push_back({child, place});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&layout_));
}

void TForm::ChangeDpi(int dpi, const RECT* suggested) {
    if (dpi <= 0)
        return;
    dpi_ = dpi;
    const auto scaled = [&](int value) { return MulDiv(value, dpi, layoutDpi_); };
    // Places first, then the lettering: a control that fits itself to its
    // font (a spin field beside its arrows) does so in its new place.
    for (const TPlaced& p : layout_)
        if (IsWindow(p.window))
            SetWindowPos(p.window, nullptr, scaled(p.place.left), scaled(p.place.top),
                         scaled(p.place.right) - scaled(p.place.left),
                         scaled(p.place.bottom) - scaled(p.place.top),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    UniqueFont font = CreateDialogFont(dpi);
    const HFONT old = font_.get();
    for (const TPlaced& p : layout_)
        if (IsWindow(p.window) &&
            reinterpret_cast<HFONT>(SendMessageW(p.window, WM_GETFONT, 0, 0)) == old)
            SendMessageW(p.window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The old lettering goes only once no control draws with it.
    font_ = std::move(font);
    for (const TPlaced& p : layout_)
        if (IsWindow(p.window))
            SendMessageW(p.window, kParentDpiChanged, static_cast<WPARAM>(dpi), 0);
    POINT origin{0, 0};
    if (spec_.outerSize) {
        RECT window{};
        GetWindowRect(Handle(), &window);
        origin = {window.left, window.top};
    } else {
        ClientToScreen(Handle(), &origin);
    }
    const RECT place = suggested ? *suggested : FrameAt(dpi, origin);
    SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    DpiChanged();
    InvalidateRect(Handle(), nullptr, TRUE);
    TAVIMOR_TEST_EVENT(
        (WideToAnsi(spec_.className) + events::kLaidOutAt + std::to_string(dpi) + " dpi").c_str());
}

void TForm::ColorsChanged() {
    // Only top-level windows are told; the controls (common controls among
    // them) must be told by their form, and what they draw is drawn again.
    EnumChildWindows(
        Handle(),
        [](HWND child, LPARAM) -> BOOL {
            SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
            return TRUE;
        },
        0);
    RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    TAVIMOR_TEST_EVENT((WideToAnsi(spec_.className) + events::kColorsTaken +
                        (HighContrast() ? "high contrast" : "ordinary"))
                           .c_str());
}

void TForm::Destroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    if (Handle())
        Hide();
    Guarded([this] { FormDestroy(); });
    timers_.clear();
    handle_.reset();
    TAVIMOR_TEST_EVENT((WideToAnsi(spec_.className) + events::kDestroyed).c_str());
}

int TForm::NextControlId() {
    if (nextControlId_ >= kFirstControlId)
        throw Exception("Too many controls");
    return nextControlId_++;
}

namespace {
// The taskbar takes the activation for a click on a notification icon, and
// the desktop holds it while nothing else does; the user worked in neither,
// so handing the activation back there helps no one.
bool IsShellWindow(HWND window) {
    if (!window || window == GetDesktopWindow() || window == GetShellWindow())
        return true;
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    return lstrcmpW(name, L"Shell_TrayWnd") == 0 || lstrcmpW(name, L"Shell_SecondaryTrayWnd") == 0;
}

bool CanTakeActivation(HWND window) {
    return window && IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
           !IsIconic(window) && !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}
} // namespace

void TForm::Show() {
    const HWND before = GetForegroundWindow();
    if (before != Handle())
        cameFrom_ = IsShellWindow(before) ? nullptr : before;
    KeepOnMonitor(Handle());
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void TForm::ShowMaximized() {
    ShowWindow(Handle(), SW_SHOWMAXIMIZED);
}

void TForm::Hide() {
    const bool active = Visible() && GetForegroundWindow() == Handle();
    if (active)
        ReturnActivation();
    ShowWindow(Handle(), SW_HIDE);
    // Where the window system moves the focus itself as the window goes
    // (Wine does, to its desktop), the user's window is asked for once more.
    if (active && GetForegroundWindow() != cameFrom_)
        ReturnActivation();
}

void TForm::ReturnActivation() const {
    // Hiding the active window lets the system activate whichever window comes
    // next, often another of this program's; the user expects the window they
    // came from. While this form is in the foreground the system lets us say
    // which one that is.
    if (cameFrom_ != Handle() && CanTakeActivation(cameFrom_))
        SetForegroundWindow(cameFrom_);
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

HWND TForm::InitialFocus() const {
    return NextTabStop(Handle(), nullptr, false);
}

void TForm::RestoreFocus() {
    const auto usable = [this](HWND h) {
        return h && IsWindow(h) && IsChild(Handle(), h) && IsWindowVisible(h) && IsWindowEnabled(h);
    };
    HWND target = usable(lastFocus_) ? lastFocus_ : InitialFocus();
    if (!usable(target))
        target = Handle();
    SetFocus(target);
    // The focus cue as the system's keyboard-cue setting and the last input say.
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
}

void TForm::SelectNext(bool backwards) {
    const HWND next = NextTabStop(Handle(), GetFocus(), backwards);
    if (!next)
        return;
    SetFocus(next);
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
}

bool IsPlainKeyDown(const MSG& msg, WPARAM key) {
    // With no control focused the window gets its keys as system keys, Alt up.
    const bool keyDown =
        msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && !(msg.lParam & (1 << 29)));
    return keyDown && msg.wParam == key && GetKeyState(VK_CONTROL) >= 0 &&
           GetKeyState(VK_MENU) >= 0;
}

bool TForm::PreTranslateMessage(MSG& msg) {
    const auto dialogCode = [&msg] {
        return SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    };
    // Tab walks our own order; the dialog manager's would never stop at a page
    // control, as it only looks inside a control that holds others.
    if (IsPlainKeyDown(msg, VK_TAB) && !(dialogCode() & DLGC_WANTTAB)) {
        SelectNext(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    // Enter presses the focused push button, as in any dialog; the dialog
    // manager would only do so for a default button, which a form does not have.
    if (IsPlainKeyDown(msg, VK_RETURN) && GetKeyState(VK_SHIFT) >= 0 &&
        IsChild(Handle(), msg.hwnd) &&
        (dialogCode() & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(msg.hwnd)) {
        SendMessageW(GetParent(msg.hwnd), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(msg.hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(msg.hwnd));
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

LRESULT TForm::DefaultMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT TForm::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (IsTestDoor(msg) && TestBuild()) {
        if (msg == kDoorLayOutAt) {
            ChangeDpi(static_cast<int>(wp), nullptr);
        } else if (msg == kDoorSettle) {
            // A look at the queue that finds nothing lets the system handle
            // the events its display sent so far (Wine's X focus events),
            // before the caller hears back. The answer says whether input,
            // and with wParam set posted messages, still wait to be taken.
            MSG none;
            PeekMessageW(&none, nullptr, kDoorSettle, kDoorSettle, PM_NOREMOVE);
            return HIWORD(GetQueueStatus(QS_INPUT | (wp ? QS_POSTMESSAGE : 0))) != 0;
        } else {
            TestDoor(msg);
        }
        return 0;
    }
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            // As a dialog does: the control that had the focus gets it back
            // when the form is active again.
            const HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
            break;
        }
        host_->NoteActiveForm(Handle());
        // The form's own work first: the first activation sets the controls
        // (which radio button is selected), and the focus then lands on what
        // they show, not on what stood there before.
        FormActivate();
        if (!HIWORD(wp) && GetActiveWindow() == Handle())
            RestoreFocus();
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DPICHANGED:
        // Moved to a monitor of another resolution (or its resolution
        // changed): the system says where the window goes at its new size.
        ChangeDpi(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_SETTINGCHANGE:
        // High contrast turned on or off: the colours of every drawn part.
        if (!RefreshHighContrast())
            break;
        [[fallthrough]];
    case WM_SYSCOLORCHANGE:
        RefreshHighContrast();
        ColorsChanged();
        break;
    case WM_DISPLAYCHANGE:
        // A monitor went away (a laptop undocked): shown or not, the window
        // must not wait for the user off every screen.
        KeepOnMonitor(Handle());
        TAVIMOR_TEST_EVENT((WideToAnsi(spec_.className) + events::kDisplayChanged).c_str());
        break;
    case WM_COMMAND:
        // The dialog manager's Enter and Esc, and our menus' commands, come
        // without a control; each has its own name here.
        if (lp == 0 && HIWORD(wp) == 0) {
            const WORD id = LOWORD(wp);
            if (id >= kFirstMenuCommand) {
                MenuCommand(id);
                return 0;
            }
            if (id == IDOK || id == IDCANCEL) {
                DialogKey(id == IDOK ? TDialogKey::dkEnter : TDialogKey::dkEscape);
                return 0;
            }
        }
        [[fallthrough]];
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
            host_->UpdateTaskbarButton();
        break;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wp)
            host_->EndSession();
        return 0;
    default:
        break;
    }
    return DefaultProc(msg, wp, lp);
}

void TForm::WindowGone(HWND hwnd) {
    SetTargetOf(hwnd, nullptr);
    (void)handle_.release();
}

} // namespace ui
