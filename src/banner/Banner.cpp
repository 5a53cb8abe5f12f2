#include "banner/Banner.h"

#include "base/ControlIds.h"
#include "base/Exception.h"
#include "base/Files.h"
#include "base/Paths.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/TextEncoding.h"
#include "base/Words.h"
#include "settings/kvOptions.h"
#include "ui/Application.h"

#include <dwmapi.h>
#include <shellapi.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

TfmBanner* fmBanner = nullptr;

namespace {
const ui::TFormSpec kFrame{
    L"TfmBanner",
    "fmBanner",
    WS_POPUP | WS_CLIPCHILDREN,
    // Never activated while the cycle owns it: when the active control window
    // hides, the system would otherwise hand the activation to the banner.
    WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
    357,
    264,
    579,
    105,
    COLOR_WINDOW,
};
const ui::TControlSpec kOkButton{20, 69, 61, 25, Word(TWord::BannerOk), idBannerOk};
constexpr RECT kHandle96{34, 29, 34 + 35, 29 + 33};
constexpr int kHandleIcon96 = 32; // the handle's picture, a square
constexpr UINT kShowOnTop = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW; // 0x53
// The cycle's precise wake, posted by the precise timer's thread.
constexpr UINT kWake = WM_APP + 0x40;

// The moments the banner appears and vanishes, for the timing tests.
long long TraceMilliseconds() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<long long>(c.QuadPart * 1000 / f.QuadPart);
}

// FILETIME counts 100 ns from 1601-01-01 UTC; the gate counts milliseconds
// from 1970.
constexpr std::int64_t kFileTimeAt1970 = 116444736000000000;
std::uint64_t FileTimeValue(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
FILETIME FileTimeOf(TUtcMs utc) {
    const auto value = static_cast<std::uint64_t>(utc * 10000 + kFileTimeAt1970);
    return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}
TUtcMs UtcNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<std::int64_t>(FileTimeValue(now)) - kFileTimeAt1970) / 10000;
}

// The power settings the gate watches, as Windows names them.
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr GUID kSessionDisplayStatus = {
    0x2b84c20e, 0xad23, 0x4ddf, {0x93, 0xdb, 0x05, 0xff, 0xbd, 0x7e, 0xfc, 0xa5}};
constexpr GUID kSessionUserPresence = {
    0x3c0f4548, 0xc03f, 0x4c4d, {0xb9, 0xf2, 0x23, 0x7e, 0xde, 0x68, 0x63, 0x76}};

struct TKeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, TKeyCloser>;

UniqueKey OpenKey(HKEY parent, const std::wstring& name) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(raw);
}

std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256]; // the longest name a key may have, and its end
        DWORD length = 256;
        const LONG rc = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

std::uint64_t QwordValue(HKEY key, const wchar_t* name) {
    std::uint64_t value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_QWORD || size != sizeof value)
        return 0;
    return value;
}

// The records of one device: each packaged program's key, and under
// NonPackaged each other program's. A key that is missing or cannot be read
// is no record.
void ReadConsentRecords(const wchar_t* device, std::vector<TConsentRecord>& records) {
    const std::wstring root =
        std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\"
                     L"ConsentStore\\") +
        device;
    const UniqueKey store = OpenKey(HKEY_CURRENT_USER, root);
    if (!store)
        return;
    auto add = [&records](HKEY parent, const std::wstring& name, bool nonPackaged) {
        const UniqueKey key = OpenKey(parent, name);
        if (!key)
            return;
        records.push_back({WideToWtf8(name), nonPackaged,
                           QwordValue(key.get(), L"LastUsedTimeStart"),
                           QwordValue(key.get(), L"LastUsedTimeStop")});
    };
    for (const std::wstring& name : SubkeyNames(store.get())) {
        if (name == L"NonPackaged") {
            if (const UniqueKey others = OpenKey(store.get(), name))
                for (const std::wstring& program : SubkeyNames(others.get()))
                    add(others.get(), program, true);
        } else {
            add(store.get(), name, false);
        }
    }
}
} // namespace

void TfmBanner::TPowerNotifyCloser::operator()(HPOWERNOTIFY notify) const noexcept {
    UnregisterPowerSettingNotification(notify);
}

void TfmBanner::TSystemZone::Refresh() {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    // A zone the system cannot tell keeps the last one read.
    if (GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID) {
        zone_ = zone;
        known_ = true;
    }
}

std::int32_t TfmBanner::TSystemZone::UtcOffsetMinutes(TUtcMs utc) const {
    if (!known_)
        return 0;
    // Windows 7's, above the system version the headers are set to.
    using ConvertFn =
        BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);
    static const auto convert =
        base::SystemFunctionAs<ConvertFn>(L"kernel32.dll", "SystemTimeToTzSpecificLocalTimeEx");
    const FILETIME at = FileTimeOf(utc);
    SYSTEMTIME universal{}, local{};
    FILETIME localAt{};
    // The zone's rules of the year the instant falls in, as the system keeps
    // them; where it cannot convert, the standard offset.
    if (!convert || !FileTimeToSystemTime(&at, &universal) ||
        !convert(&zone_, &universal, &local) || !SystemTimeToFileTime(&local, &localAt))
        return -static_cast<std::int32_t>(zone_.Bias + zone_.StandardBias);
    const auto difference = static_cast<std::int64_t>(FileTimeValue(localAt)) -
                            static_cast<std::int64_t>(FileTimeValue(at));
    return static_cast<std::int32_t>(difference / (60 * 10000000LL));
}

TfmBanner::TfmBanner() : TForm(kFrame), textTimer_(*this), beatTimer_(*this), watchTimer_(*this) {}

TfmBanner::~TfmBanner() = default;

TDisplayCycle& TfmBanner::Cycle() {
    if (!cycle_)
        throw Exception("The banner was created before its cycle was given");
    return *cycle_;
}

void TfmBanner::CreateControls() {
    btnOK.Create(*this, kOkButton);
    // Its face lies on the banner, where the key colour is see-through.
    btnOK.SetSolidFace(key_);
    btnOK.SetVisible(false);
    btnOK.OnClick = [this] { btnOKClick(); };
    textTimer_.OnTimer = [this] { Cycle().TimerTick(TCycleTimer::Text); };
    beatTimer_.OnTimer = [this] { Cycle().TimerTick(TCycleTimer::Beat); };
    watchTimer_.OnTimer = [this] { Cycle().TimerTick(TCycleTimer::Watch); };
    DpiChanged();
    lShadow.SetText(Word(TWord::SampleText));
    lBanner.SetText(Word(TWord::SampleText));
}

void TfmBanner::DpiChanged() {
    handle_ = {Scaled(kHandle96.left), Scaled(kHandle96.top), Scaled(kHandle96.right),
               Scaled(kHandle96.bottom)};
    handleSide_ = Scaled(kHandleIcon96);
    handleIcon_ = ui::LoadIconAtSize(L"YINYANG", handleSide_);
}

void TfmBanner::FormCreate() {
    // The key colour is see-through from the very start, so the banner never
    // flashes a box of it.
    SetAlpha(false, 0);
    wake_.SetOwner(Handle(), kWake);
    RECT r{};
    if (GetWindowRect(Handle(), &r))
        size_ = {r.right - r.left, r.bottom - r.top};
    // A flash lasts whole frames: no show or hide animation may stretch it.
    using SetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const auto setAttribute =
        base::SystemFunctionAs<SetAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
    constexpr DWORD kTransitionsForceDisabled = 3; // DWMWA_TRANSITIONS_FORCEDISABLED
    const BOOL disabled = TRUE;
    if (setAttribute)
        setAttribute(Handle(), kTransitionsForceDisabled, &disabled, sizeof disabled);
    // The texts are the user's own: screen sharing, recordings and screenshots
    // leave the banner out (Windows 10 version 2004 and later). Where the
    // system refuses, the banner shows as before.
    // Before that (build 19041) the request is taken as WDA_MONITOR, which
    // shows the banner as a black box in every capture: there it is not made.
    constexpr DWORD kExcludeFromCapture = 0x11; // WDA_EXCLUDEFROMCAPTURE
    constexpr unsigned kFirstExcludingBuild = 19041;
    if (TestAnswer("windows build", base::WindowsBuild()) < kFirstExcludingBuild) {
        TAVIMOR_TEST_EVENT(events::kCaptureExclusionNotAsked);
    } else {
        const bool excluded = SetWindowDisplayAffinity(Handle(), kExcludeFromCapture) != FALSE;
        TAVIMOR_TEST_EVENT(excluded ? events::kLeftOutOfCapture : events::kCaptureExclusionRefused);
    }
    // The display's power and the user's presence come as messages; a
    // system that does not send one leaves its answer as it was.
    for (const GUID* setting :
         {&kConsoleDisplayState, &kSessionDisplayStatus, &kSessionUserPresence})
        if (HPOWERNOTIFY notify =
                RegisterPowerSettingNotification(Handle(), setting, DEVICE_NOTIFY_WINDOW_HANDLE))
            powerNotifications_.emplace_back(notify);
    TAVIMOR_TEST_EVENT(events::kBannerCreated);
}

// ---------------------------------------------------------------- hand placement

void TfmBanner::BeginPlacement() {
    btnOK.SetVisible(true);
    SetHandleVisible(true);
    SetPlacementOpen(true);
    ordinaryVisible_ = true;
    Show();
    // The control window is topmost as well, and where the two overlap the
    // banner being placed must be seen whole: first among the topmost
    // windows, which activation alone does not make it everywhere (Wine
    // leaves the window where it stood).
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TfmBanner::btnOKClick() {
    btnOK.SetVisible(false);
    SetHandleVisible(false);
    OrdinaryHide();
    SetPlacementOpen(false);
}

HWND TfmBanner::InitialFocus() const {
    return placementOpen_ ? btnOK.Handle() : nullptr;
}

void TfmBanner::DialogKey(ui::TDialogKey) {
    // Hand placement has one answer: Enter and Esc both end it where the
    // banner stands, as OK does.
    if (placementOpen_)
        btnOKClick();
}

namespace {
// Hand placement by keyboard: an arrow moves the banner by a pixel, with
// Ctrl by ten; false for any other key.
bool PlacementStep(const MSG& msg, POINT& step) {
    if (msg.message != WM_KEYDOWN)
        return false;
    const int size = GetKeyState(VK_CONTROL) < 0 ? 10 : 1;
    switch (msg.wParam) {
    case VK_LEFT:
        step = {-size, 0};
        return true;
    case VK_RIGHT:
        step = {size, 0};
        return true;
    case VK_UP:
        step = {0, -size};
        return true;
    case VK_DOWN:
        step = {0, size};
        return true;
    default:
        return false;
    }
}
} // namespace

bool TfmBanner::PreTranslateMessage(MSG& msg) {
    POINT step{};
    if (placementOpen_ && PlacementStep(msg, step)) {
        RECT r;
        GetWindowRect(Handle(), &r);
        SetWindowPos(Handle(), nullptr, r.left + step.x, r.top + step.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    return TForm::PreTranslateMessage(msg);
}

void TfmBanner::SetPlacementOpen(bool open) {
    // Hand placement is an ordinary window the user works with; at every other
    // time the banner must never take the activation.
    placementOpen_ = open;
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    style = open ? style & ~WS_EX_NOACTIVATE : style | WS_EX_NOACTIVATE;
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, style);
}

void TfmBanner::PanelMoveMouseDown(int x, int y) {
    DragX = x;
    DragY = y;
    Dragging = true;
}

void TfmBanner::PanelMoveMouseMove(int x, int y) {
    if (!Dragging)
        return;
    RECT r;
    GetWindowRect(Handle(), &r);
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Vertically first, then horizontally.
    r.top += y - DragY;
    SetWindowPos(Handle(), nullptr, r.left, r.top, 0, 0, flags);
    r.left += x - DragX;
    SetWindowPos(Handle(), nullptr, r.left, r.top, 0, 0, flags);
}

void TfmBanner::PanelMoveMouseUp() {
    Dragging = false;
}

void TfmBanner::SetHandleVisible(bool visible) {
    handleVisible_ = visible;
    InvalidateRect(Handle(), &handle_, TRUE);
}

bool TfmBanner::OverHandle(POINT p) const {
    // The labels lie above the handle and take the mouse where they cover it.
    const RECT shadow = lShadow.Bounds();
    const RECT text = lBanner.Bounds();
    return handleVisible_ && PtInRect(&handle_, p) && !PtInRect(&shadow, p) && !PtInRect(&text, p);
}

// ---------------------------------------------------------------- services of the cycle

void TfmBanner::ApplyFont(const TFont& font) {
    lShadow.SetFont(font);
    lBanner.SetFont(font);
    lShadow.SetColor(kBannerShadow);
    // Letters in the key colour would be keyed out with the background: the
    // background takes another colour and the letters keep theirs. The
    // cycle puts on a font only while the banner is hidden.
    const COLORREF key = BannerKeyColor(ui::ColorToRGB(font.Color));
    if (key != key_) {
        key_ = key;
        btnOK.SetSolidFace(key_);
        if (alpha_)
            SetLayered(alpha_->first, alpha_->second);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
    unpainted_ = true;
}

void TfmBanner::ShowOnTopWithoutActivation() {
    // The new text must be there before the window is. With the desktop
    // compositor, a frame composed between the show and the paint would still
    // hold the last flash's text: the window appears cloaked, is painted, and
    // only then is seen.
    const bool appearing = !Visible();
    if (appearing)
        ui::SetCloaked(Handle(), true);
    // The permanent beat comes fifty times a second, and most of the time
    // nothing has changed: no window has risen above the banner, its text is
    // the one on the screen. Such a beat does no window work at all.
    const bool raise = appearing || GetWindow(Handle(), GW_HWNDPREV) != nullptr;
    if (raise)
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, kShowOnTop);
    const bool repaint = appearing || unpainted_;
    if (repaint) {
        UpdateWindow(Handle());
        unpainted_ = false;
    }
    if (appearing)
        ui::SetCloaked(Handle(), false);
    if (appearing)
        TAVIMOR_TEST_EVENT((events::kFirstFrame + paintedText_).c_str());
    if (raise || repaint)
        TAVIMOR_TEST_EVENT(
            (events::kShown + std::to_string(TraceMilliseconds()) + " " + lBanner.Text()).c_str());
}

void TfmBanner::HideWithoutActivation() {
    const bool wasVisible = Visible();
    ShowWindow(Handle(), SW_HIDE);
    if (wasVisible)
        TAVIMOR_TEST_EVENT((events::kHidden + std::to_string(TraceMilliseconds())).c_str());
}

void TfmBanner::OrdinaryHide() {
    if (!ordinaryVisible_)
        return;
    ordinaryVisible_ = false;
    Hide();
}

void TfmBanner::HidePlacementControls() {
    btnOK.SetVisible(false);
    SetHandleVisible(false);
    // From here the window is the cycle's, still visible in the ordinary sense
    // until Stop, but never activated and without a taskbar button.
    SetPlacementOpen(false);
    ui::Application->UpdateTaskbarButton();
}

void TfmBanner::MoveTo(TPoint topLeft) {
    if (topLeft == position_)
        return;
    SetWindowPos(Handle(), nullptr, topLeft.x, topLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfmBanner::SetAlpha(bool on, std::uint8_t alpha) {
    const std::pair<bool, std::uint8_t> wanted{on, on ? alpha : std::uint8_t(0)};
    if (alpha_ != wanted)
        SetLayered(wanted.first, wanted.second);
}

void TfmBanner::SetLayered(bool on, std::uint8_t alpha) {
    alpha_ = {on, alpha};
    SetLayeredWindowAttributes(Handle(), key_, alpha, LWA_COLORKEY | (on ? LWA_ALPHA : 0));
}

bool TfmBanner::CursorPosition(TPoint& hotSpot) {
    // Asking where the cursor is costs more than all the rest of a beat (under
    // Wine a round trip to the X server), and the cursor rests most of the
    // time. Without input since the last answer it has not moved; a program
    // may still move it, so the answer is asked anew twice a second.
    constexpr DWORD kLongestTrust = 500;
    LASTINPUTINFO input{};
    input.cbSize = sizeof input;
    const DWORD now = GetTickCount();
    const bool inputKnown = GetLastInputInfo(&input) != FALSE;
    if (cursor_ && inputKnown && input.dwTime == cursor_->input &&
        now - cursor_->asked < kLongestTrust) {
        hotSpot = cursor_->hotSpot;
        return true;
    }
    cursor_.reset();
    CURSORINFO info{};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info))
        return false;
    hotSpot = {info.ptScreenPos.x, info.ptScreenPos.y};
    if (inputKnown)
        cursor_ = TCursorAnswer{hotSpot, input.dwTime, now};
    return true;
}

TMonitorArea TfmBanner::CursorMonitor() {
    // Without a cursor (a locked workstation) the primary monitor, which holds 0,0.
    TPoint hotSpot;
    if (!CursorPosition(hotSpot))
        hotSpot = {};
    // The beat asks at every tick; while the cursor rests and the monitors
    // stay as they are, the answer does too.
    if (!monitor_ || monitor_->first != hotSpot) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        const HMONITOR monitor = MonitorFromPoint({hotSpot.x, hotSpot.y}, MONITOR_DEFAULTTONEAREST);
        if (!monitor || !GetMonitorInfoW(monitor, &info)) {
            info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            info.rcWork = info.rcMonitor;
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
        }
        const auto rect = [](const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; };
        monitor_.emplace(hotSpot, TMonitorArea{rect(info.rcMonitor), rect(info.rcWork)});
    }
    return monitor_->second;
}

void TfmBanner::KeepOnMonitor() {
    ui::KeepOnMonitor(Handle());
}

void TfmBanner::SetTexts(const std::string& text) {
    lBanner.SetText(text);
    lShadow.SetText(text);
    InvalidateRect(Handle(), nullptr, TRUE);
    unpainted_ = true;
}

TPoint TfmBanner::TextSize() {
    return {lBanner.Size().cx, lBanner.Size().cy};
}

TUtcMs TfmBanner::AnsweredClock() {
    // The test build's wall clock: the milliseconds since 1970 UTC on a
    // whole line of "clock.txt" beside the executable, read at every ask, so
    // that a test moves the clock past a boundary without waiting for it; a
    // line caught before its end changes nothing. Without the file, the
    // system's clock.
    const std::wstring answer = ExtractFilePath(base::ExeNameWide()) + L"clock.txt";
    if (!base::IsExistingFile(answer))
        return UtcNow();
    std::string line;
    try {
        line = ReadWholeFile(answer);
    } catch (const Exception&) {
    }
    TUtcMs clock = 0;
    if (!line.empty() && line.back() == '\n' &&
        std::from_chars(line.data(), line.data() + line.size(), clock).ec == std::errc{}) {
        if (clock != answeredClock_)
            TestEvent((events::kClockAnswered + std::to_string(clock)).c_str());
        answeredClock_ = clock;
    }
    return answeredClock_ ? *answeredClock_ : UtcNow();
}

std::int32_t TfmBanner::UserState() {
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    if (FAILED(SHQueryUserNotificationState(&state)))
        state = QUNS_ACCEPTS_NOTIFICATIONS;
    if (TestBuild()) {
        // The test build answers as a system in another state would: a
        // presentation for "refuse notifications", or the number in
        // "notification-state.txt" beside the executable, read at every ask;
        // a file caught empty while the test writes it changes nothing.
        const std::wstring answer =
            ExtractFilePath(base::ExeNameWide()) + L"notification-state.txt";
        if (base::IsExistingFile(answer)) {
            std::string wanted;
            try {
                wanted = ReadWholeFile(answer);
            } catch (const Exception&) {
            }
            if (!wanted.empty())
                state = static_cast<QUERY_USER_NOTIFICATION_STATE>(std::atoi(wanted.c_str()));
            else if (userState_ != 0)
                state = static_cast<QUERY_USER_NOTIFICATION_STATE>(userState_);
        }
        if (TestRefuses("notifications"))
            state = QUNS_PRESENTATION_MODE;
        if (state == QUNS_PRESENTATION_MODE)
            TestEvent(events::kUserPresents);
        if (state != userState_)
            TestEvent((events::kUserState + std::to_string(state)).c_str());
        userState_ = state;
    }
    return state;
}

TGateInputs TfmBanner::GateInputs() {
    TGateInputs inputs;
    inputs.now = TestBuild() ? AnsweredClock() : UtcNow();
    inputs.userState = UserState();
    inputs.idleMs = IdleMs();
    // The display counts as off when either report says so, dimmed when
    // either dims it.
    inputs.display = consoleDisplay_ == dpOff || sessionDisplay_ == dpOff         ? dpOff
                     : consoleDisplay_ == dpDimmed || sessionDisplay_ == dpDimmed ? dpDimmed
                                                                                  : dpOn;
    inputs.presence = presence_;
    inputs.callInProgress = CallInProgress();
    inputs.focusSession = FocusSessionActive();
    return inputs;
}

const TTimeZone& TfmBanner::TimeZone() {
    zone_.Refresh();
    return zone_;
}

void TfmBanner::GateChanged(const TGateAnswer& answer) {
    if (TestBuild())
        TestEvent(
            (events::kGateAnswer + (answer.reason ? std::to_string(static_cast<int>(*answer.reason))
                                                  : std::string("free")))
                .c_str());
    if (OnGateChanged)
        OnGateChanged(answer);
}

std::uint32_t TfmBanner::IdleMs() {
    LASTINPUTINFO last{sizeof last, 0};
    const bool known = GetLastInputInfo(&last) != FALSE;
    // The tick is read after the last input's: read before it, an input
    // between the two would lie ahead of it, and the difference would wrap
    // round to 49 days away. Both counts wrap together after 49 days, so
    // their difference holds.
    const DWORD now = GetTickCount();
    if (!TestBuild())
        return known ? now - last.dwTime : 0;
    // The test bed has no user at its keyboard: without an answer it has no
    // idle time, so that a long run shows as a short one. An answered idle
    // time puts the last input that long before the first ask, until an
    // input comes after that ask: from then on the real one counts, as a
    // user's first input after a while away would.
    const unsigned answered = TestAnswer("idle", 0);
    if (answered == 0)
        return 0;
    if (!idleAsked_)
        idleAsked_ = now;
    if (known && static_cast<std::int32_t>(last.dwTime - *idleAsked_) >= 0)
        return now - last.dwTime;
    return now - *idleAsked_ + answered;
}

bool TfmBanner::CallInProgress() {
    // The registry is not read again in the frame before a flash: a reading
    // of the last second answers for it.
    constexpr ULONGLONG kFreshMs = 900;
    const ULONGLONG now = GetTickCount64();
    if (callReadAt_ && now - *callReadAt_ < kFreshMs)
        return call_;
    static const std::string ownPath = WideToWtf8(base::ExeNameWide());
    std::vector<TConsentRecord> records;
    ReadConsentRecords(L"webcam", records);
    ReadConsentRecords(L"microphone", records);
    callReadAt_ = now;
    call_ = DeviceInUse(records, ownPath);
    return call_;
}

bool TfmBanner::FocusSessionActive() {
    // A question to the shell, perhaps in another process: the frame before
    // a flash takes the watch's answer of the last second.
    constexpr ULONGLONG kFreshMs = 900;
    const ULONGLONG now = GetTickCount64();
    if (focusReadAt_ && now - *focusReadAt_ < kFreshMs)
        return focus_;
    focusReadAt_ = now;
    focus_ = focusSessions_.Active();
    return focus_;
}

void TfmBanner::PowerSettingChanged(const void* data) {
    const auto* setting = static_cast<const POWERBROADCAST_SETTING*>(data);
    if (setting->DataLength < sizeof(DWORD))
        return;
    DWORD value = 0;
    std::memcpy(&value, setting->Data, sizeof value);
    const auto state = static_cast<std::int32_t>(value);
    if (IsEqualGUID(setting->PowerSetting, kConsoleDisplayState))
        consoleDisplay_ = state;
    else if (IsEqualGUID(setting->PowerSetting, kSessionDisplayStatus))
        sessionDisplay_ = state;
    else if (IsEqualGUID(setting->PowerSetting, kSessionUserPresence))
        presence_ = state;
}

std::uint32_t TfmBanner::UtcMillisecondOfDay() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return ((t.wHour * 60u + t.wMinute) * 60u + t.wSecond) * 1000u + t.wMilliseconds;
}

ui::TTimer& TfmBanner::TimerOf(TCycleTimer timer) {
    switch (timer) {
    case TCycleTimer::Text:
        return textTimer_;
    case TCycleTimer::Beat:
        return beatTimer_;
    case TCycleTimer::Watch:
        break;
    }
    return watchTimer_;
}

void TfmBanner::StartTimer(TCycleTimer timer, unsigned milliseconds) {
    // The test build may bring texts faster than a second apart, and ask
    // sooner whether the show should pause.
    if (timer == TCycleTimer::Text)
        milliseconds = TestDelayMs("banner interval", milliseconds);
    else if (timer == TCycleTimer::Watch)
        milliseconds = TestDelayMs("banner watch", milliseconds);
    ui::TTimer& t = TimerOf(timer);
    t.SetEnabled(false);
    t.SetInterval(milliseconds);
    t.SetEnabled(true);
}

void TfmBanner::StopTimer(TCycleTimer timer) {
    TimerOf(timer).SetEnabled(false);
}

namespace {
// Performance counter units in the cycle's 100 ns.
TTicks CounterTicks(LONGLONG counts) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    return counts / frequency * 10000000 + counts % frequency * 10000000 / frequency;
}
} // namespace

TTicks TfmBanner::Now() {
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return CounterTicks(c.QuadPart);
}

std::optional<TFrameTiming> TfmBanner::FrameTiming() {
    // One timing for the whole desktop with no window given (Windows 8.1 and
    // later); earlier systems refuse, and the flash is timed in milliseconds.
    using TimingFn = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);
    static const auto timing =
        base::SystemFunctionAs<TimingFn>(L"dwmapi.dll", "DwmGetCompositionTimingInfo");
    if (!timing || TAVIMOR_TEST_REFUSES("DwmGetCompositionTimingInfo"))
        return std::nullopt;
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    if (FAILED(timing(nullptr, &info)))
        return std::nullopt;
    return TFrameTiming{CounterTicks(static_cast<LONGLONG>(info.qpcVBlank)),
                        CounterTicks(static_cast<LONGLONG>(info.qpcRefreshPeriod))};
}

void TfmBanner::WakeAt(TTicks due, std::uint32_t arming) {
    // On the precise timer: a window timer would round the wait up to the
    // system's tick of 15.6 ms.
    wake_.StartAfter(due - Now(), arming);
}

void TfmBanner::CancelWake() {
    wake_.Stop();
}

void TfmBanner::FlashEnded(const TFlashRecord& r) {
    if (!TestBuild())
        return;
    std::string line = events::kFlash;
    for (const TTicks value : {TTicks{r.plan.frames}, r.plan.period, r.plan.vblank, r.plan.show,
                               r.shown, r.plan.hide, r.end, r.hidden, TTicks{r.late}})
        line += std::to_string(value) + " ";
    line.pop_back();
    TestEvent(line.c_str());
}

// ---------------------------------------------------------------- messages

void TfmBanner::Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    // Drawn off screen and copied at once, so the key colour never flickers through.
    const ui::MemoryDc memory(dc);
    const HDC mem = memory.get();
    const ui::UniqueBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    const ui::SelectedObject drawing(mem, bitmap.get());
    const ui::UniqueBrush ground(CreateSolidBrush(key_));
    FillRect(mem, &client, ground.get());
    if (handleVisible_ && handleIcon_)
        DrawIconEx(mem, handle_.left, handle_.top, handleIcon_.get(), handleSide_, handleSide_, 0,
                   nullptr, DI_NORMAL);
    lShadow.Paint(mem);
    lBanner.Paint(mem);
    if (TestBuild())
        paintedText_ = lBanner.Text();
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
}

LRESULT TfmBanner::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    switch (msg) {
    case WM_DISPLAYCHANGE:
        monitor_.reset();
        break; // the form keeps the window on a monitor
    case WM_TIMECHANGE:
        // The clock was set: a pause may have ended, or begun again.
        ClockMoved();
        break;
    case WM_POWERBROADCAST:
        if (wp == PBT_POWERSETTINGCHANGE && lp)
            PowerSettingChanged(reinterpret_cast<const void*>(lp));
        // Back from sleep: a pause that ended while the machine slept ends
        // now, not at the watch's next tick.
        else if (wp == PBT_APMRESUMEAUTOMATIC)
            ClockMoved();
        break;
    case WM_SETTINGCHANGE:
        // A taskbar moved or resized changes the work area placement keeps to.
        if (wp == SPI_SETWORKAREA)
            monitor_.reset();
        break;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOMOVE))
            position_ = {pos->x, pos->y};
        if (!(pos->flags & SWP_NOSIZE))
            size_ = {pos->cx, pos->cy};
        break;
    }
    case WM_ERASEBKGND:
        // All drawing happens here: showing the window erases it at once, so
        // the new text is there before the window is.
        Paint(reinterpret_cast<HDC>(wp));
        return 1;
    case WM_PAINT: {
        const ui::PaintDc validated(Handle());
        return 0;
    }
    case kWake:
        Cycle().Wake(wake_.Fired(wp));
        return 0;
    case WM_MOUSEACTIVATE:
        // Clicking the letters of a shown banner must not take the user's focus;
        // hand placement is an ordinary window and activates as usual.
        return placementOpen_ ? MA_ACTIVATE : MA_NOACTIVATE;
    // A quick second press comes as a double click; it is a press all the same.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (OverHandle(p)) {
            PanelMoveMouseDown(p.x - handle_.left, p.y - handle_.top);
            if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
                SetCapture(Handle());
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (GetCapture() == Handle() || OverHandle(p)) {
            PanelMoveMouseMove(p.x - handle_.left, p.y - handle_.top);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (GetCapture() == Handle() || OverHandle(p)) {
            PanelMoveMouseUp();
            if (msg == WM_LBUTTONUP && GetCapture() == Handle())
                ReleaseCapture();
            return 0;
        }
        break;
    default:
        break;
    }
    return TForm::WindowMessage(msg, wp, lp);
}

// The tests drive the banner directly through the back doors that
// "base/TestHooks.h" lists.
void TfmBanner::TestDoor(unsigned command) {
    switch (command) {
    case kDoorStartShow: {
        TAffirmationList list;
        const std::string bytes =
            ReadWholeFile(ExtractFilePath(base::ExeNameWide()) + L"active-list.txt");
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos)
                end = bytes.size();
            list.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        TAVIMOR_TEST_EVENT(("show started " + std::to_string(TraceMilliseconds())).c_str());
        StartShow(CycleSettingsOf(*Options), list);
        break;
    }
    case kDoorStopShow:
        StopShow();
        break;
    case kDoorPreview:
        ApplyOpacity(Options->Opacity);
        break;
    case kDoorPlace:
        BeginPlacement();
        break;
    case kDoorFlashMany:
        // Two hundred flashes one after the other, each text at once after
        // the last flash's end; the wakes come as the precise timer posts
        // them, each at its time.
        for (int i = 0; i < 200; ++i) {
            Cycle().TimerTick(TCycleTimer::Text);
            MSG msg;
            while (wake_.Running() && GetMessageW(&msg, Handle(), kWake, kWake) > 0)
                DispatchMessageW(&msg);
        }
        break;
    default:
        break;
    }
}
