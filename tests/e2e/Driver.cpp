#include "Driver.h"

#include "base/TestEvents.h"
#include "base/TestHooks.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {
std::wstring TestBuildPath() {
    // The test build lies beside the test executables.
    std::wstring self = base::ExeNameWide();
    return self.substr(0, self.find_last_of(L'\\') + 1) + L"TavimorTest.exe";
}
} // namespace

void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                // The copy of the test build stays mapped for a moment after
                // its process has ended, and is refused until the system
                // lets it go: a copy left there would stay for good.
                if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
                    WaitFor([&] {
                        return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
                    });
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

Sandbox::Sandbox(const std::wstring& leaf) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    for (;;) {
        dir_ = std::wstring(temp) + L"tavimor-e2e-" + std::to_wstring(GetCurrentProcessId()) +
               L"-" + std::to_wstring(++counter) + (leaf.empty() ? L"" : L" " + leaf);
        if (CreateDirectoryW(dir_.c_str(), nullptr))
            break;
    }
}

Sandbox::~Sandbox() {
    RemoveTree(dir_);
}

std::wstring Sandbox::InstallProgram(const std::wstring& asName) const {
    const std::wstring target = Path(asName);
    if (!CopyFileW(TestBuildPath().c_str(), target.c_str(), FALSE))
        throw std::runtime_error("cannot copy the test build of the program");
    return target;
}

namespace {
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}
} // namespace

void Sandbox::WriteFile(const std::wstring& name, const std::string& bytes) const {
    WriteBytes(Path(name), bytes);
}

namespace {
std::string ReadBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[65536];
    DWORD got = 0;
    while (::ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(h);
    return bytes;
}
} // namespace

std::string Sandbox::ReadFile(const std::wstring& name) const {
    return ReadBytes(Path(name));
}

bool Sandbox::Exists(const std::wstring& name) const {
    return GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> Sandbox::Lifecycle() const {
    std::istringstream in(ReadFile(L"lifecycle.log"));
    std::vector<std::string> events;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The fences are the tests' own marks, not the program's life.
        if (line != events::kInputFence)
            events.push_back(line);
    }
    return events;
}

std::size_t Sandbox::Count(const std::string& prefix) const {
    const std::vector<std::string> events = Lifecycle();
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(),
                      [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

std::string Sandbox::LastEvents(std::size_t count) const {
    const std::vector<std::string> events = Lifecycle();
    std::string text = "\nlast events:";
    for (std::size_t i = events.size() > count ? events.size() - count : 0; i < events.size(); ++i)
        text += "\n  " + events[i];
    return text;
}

void PutCategory(const Sandbox& box, const std::wstring& name, const std::string& bytes) {
    CreateDirectoryW(box.Path(L"Afirmace").c_str(), nullptr);
    WriteBytes(box.Path(L"Afirmace\\" + name), bytes);
}

void PutCategory(const Sandbox& box, const std::string& name, const std::string& bytes) {
    PutCategory(box, base::AnsiToWide(name), bytes);
}

bool WaitFor(const std::function<bool()>& predicate, DWORD timeoutMs, std::source_location where) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (predicate())
            return true;
        if (GetTickCount64() >= end) {
            std::fprintf(stderr, "waited %lu ms in vain at %s:%u\n", timeoutMs, where.file_name(),
                         static_cast<unsigned>(where.line()));
            return false;
        }
        Sleep(20);
    }
}

namespace {
// The programs the test runs, to find the one in front for an input fence.
std::vector<const Program*>& LivePrograms() {
    static std::vector<const Program*> programs;
    return programs;
}

// The user's window and its thread, and the fence keys it has taken.
std::atomic<HWND> userWindow{nullptr};
std::atomic<DWORD> userThread{0};
std::atomic<std::size_t> userFences{0};
} // namespace

Program::Program(const std::wstring& exePath, WORD showCommand, const std::wstring& arguments)
    : log_(exePath.substr(0, exePath.find_last_of(L'\\')) + L"\\lifecycle.log") {
    LivePrograms().push_back(this);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = showCommand;
    std::wstring commandLine =
        L"\"" + exePath + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    const std::wstring dir = exePath.substr(0, exePath.find_last_of(L'\\'));
    // Wine now and then refuses to start a file copied a moment before (seen
    // once in a fresh prefix); a start that is tried again a little later runs.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           dir.c_str(), &si, &pi_))
            break;
        if (attempt == 5)
            throw std::runtime_error("cannot start the program, error " +
                                     std::to_string(GetLastError()));
        Sleep(200);
    }
}

std::size_t Program::InputFences() const {
    const std::string log = ReadBytes(log_);
    std::size_t count = 0;
    const std::string line = std::string(events::kInputFence) + "\r\n";
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        count += at == 0 || log[at - 1] == '\n';
    return count;
}

HWND Program::Door() const {
    // Every form opens the door, and all of them live on one thread.
    for (const wchar_t* form : {L"TfmMain", L"TfmBanner", L"TfmAffirmations"})
        if (HWND h = Find(form))
            return h;
    return nullptr;
}

namespace {
// Asks a window's settle door whether input, and with posted set posted
// messages, still wait in its thread's queue; no door, no wait.
bool DoorSaysInputWaits(HWND door, bool posted = false) {
    DWORD_PTR waits = 0;
    return door && SendMessageTimeoutW(door, kDoorSettle, posted, 0, SMTO_NORMAL, 10000, &waits) &&
           waits != 0;
}
} // namespace

bool Program::InputWaits(bool posted) const {
    return DoorSaysInputWaits(Door(), posted);
}

void Program::Drain() const {
    WaitFor([this] { return !Running() || !InputWaits(true); });
    Settle();
}

Program::~Program() {
    std::erase(LivePrograms(), this);
    // Ended before its folder goes: a process that still runs keeps its
    // executable, and the folder with it, in the temporary folder.
    if (Running())
        TerminateProcess(pi_.hProcess, 0xDEAD);
    if (pi_.hProcess)
        WaitForSingleObject(pi_.hProcess, INFINITE);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
}

bool Program::Running() const {
    return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> Program::TopLevelWindows() const {
    struct Ctx {
        DWORD pid;
        std::vector<HWND> found;
    } ctx{Pid(), {}};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (pid == c->pid)
                c->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

HWND Program::Find(const wchar_t* className) const {
    for (HWND h : TopLevelWindows())
        if (ClassOf(h) == className)
            return h;
    return nullptr;
}

HWND Program::WaitExists(const wchar_t* className, DWORD timeoutMs,
                         std::source_location where) const {
    HWND found = nullptr;
    WaitFor([&] { return (found = Find(className)) != nullptr; }, timeoutMs, where);
    return found;
}

HWND Program::WaitVisible(const wchar_t* className, DWORD timeoutMs,
                          std::source_location where) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = Find(className);
            return found && Visible(found);
        },
        timeoutMs, where);
    if (!found || !Visible(found))
        return nullptr;
    // Shown, and what the showing set off at the X server (its activation)
    // taken: a click that came before would be lost to it.
    Drain();
    return found;
}

HWND Program::WaitMessageBox(DWORD timeoutMs, std::source_location where) const {
    HWND found = nullptr;
    // A program that has ended shows no box any more.
    WaitFor(
        [&] {
            found = Find(L"#32770");
            return (found && Visible(found)) || !Running();
        },
        timeoutMs, where);
    if (!found || !Visible(found))
        return nullptr;
    Drain();
    return found;
}

std::wstring Program::ExitThroughErrorBox() const {
    HWND main = WaitVisible(L"TfmMain");
    if (!main)
        return L"";
    Press(Control(main, idExit));
    HWND box = WaitMessageBox();
    if (!box)
        return L"";
    const std::wstring text = MessageBoxText(box);
    Press(GetDlgItem(box, IDOK));
    return text;
}

void Program::LogOff(LPARAM reason) {
    const std::vector<HWND> windows = TopLevelWindows();
    DWORD_PTR answer = 0;
    for (HWND h : windows)
        SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, reason, SMTO_NORMAL, 10000, &answer);
    for (HWND h : windows)
        SendMessageTimeoutW(h, WM_ENDSESSION, TRUE, reason, SMTO_NORMAL, 20000, &answer);
    if (Running())
        TerminateProcess(pi_.hProcess, 0xDEAD);
}

void Program::Kill() const {
    TerminateProcess(pi_.hProcess, 0xDEAD);
    WaitForSingleObject(pi_.hProcess, INFINITE);
}

DWORD Program::WaitExit(DWORD timeoutMs) const {
    WaitForSingleObject(pi_.hProcess, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

std::wstring Caption(HWND h) {
    wchar_t buf[512];
    const int n = GetWindowTextW(h, buf, 512);
    return std::wstring(buf, static_cast<std::size_t>(n < 0 ? 0 : n));
}

std::wstring ClassOf(HWND h) {
    wchar_t buf[256];
    const int n = GetClassNameW(h, buf, 256);
    return std::wstring(buf, static_cast<std::size_t>(n < 0 ? 0 : n));
}

RECT WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

SIZE ClientSize(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

bool Visible(HWND h) {
    return h && IsWindowVisible(h);
}
bool Enabled(HWND h) {
    return h && IsWindowEnabled(h);
}

HWND Child(HWND parent, const std::wstring& text) {
    struct Ctx {
        const std::wstring* text;
        HWND found;
    } ctx{&text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            if (Caption(h) == *c->text) {
                c->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

HWND Control(HWND window, int id) {
    struct Ctx {
        int id;
        HWND found;
    } ctx{id, nullptr};
    EnumChildWindows(
        window,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            if (GetDlgCtrlID(h) == c->id) {
                c->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::wstring WordText(TWord word) {
    return base::Utf8ToWide(Word(word));
}

std::wstring MessageBoxText(HWND box) {
    // The message is the static control with the longest text (the icon has none).
    struct Ctx {
        std::wstring text;
    } ctx;
    EnumChildWindows(
        box,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            if (_wcsicmp(ClassOf(h).c_str(), L"Static") == 0 && Caption(h).size() > c->text.size())
                c->text = Caption(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.text;
}

void Press(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

LayeredState Layered(HWND h) {
    LayeredState s{};
    s.ok = GetLayeredWindowAttributes(h, &s.key, &s.alpha, &s.flags) != FALSE;
    return s;
}

void SettingsKeyGuard::Remove() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
}

bool SettingsKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

RegistryValue ReadSettingsValue() {
    RegistryValue v{false, 0, {}};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return v;
    DWORD size = 0;
    if (RegQueryValueExA(key, "Options", nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.exists = true;
        v.data.resize(size);
        RegQueryValueExA(key, "Options", nullptr, &v.type, reinterpret_cast<BYTE*>(v.data.data()),
                         &size);
        v.data.resize(size);
    }
    RegCloseKey(key);
    return v;
}

void WriteSettingsValue(DWORD type, const std::string& data) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExA(key, "Options", 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

namespace {
// Like any editor, the user's window gives the focus back to its field
// whenever it is activated again.
LRESULT CALLBACK UserWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kDoorSettle) {
        // As the program's windows do for the test build's door.
        MSG none;
        PeekMessageW(&none, nullptr, kDoorSettle, kDoorSettle, PM_NOREMOVE);
        return HIWORD(GetQueueStatus(QS_INPUT)) != 0;
    }
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
        if (HWND edit = GetWindow(hwnd, GW_CHILD)) {
            SetFocus(edit);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
} // namespace

namespace {
// The user's window takes the fence key as the program does: counted once
// every key before it has been handled, and going no further.
LRESULT CALLBACK UserFence(int code, WPARAM removal, LPARAM message) {
    if (code == HC_ACTION) {
        MSG& msg = *reinterpret_cast<MSG*>(message);
        const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                         msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
        if (key && msg.wParam == VK_F24) {
            if (removal == PM_REMOVE && (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP))
                ++userFences;
            msg.message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, removal, message);
}

struct UserThreadStart {
    RECT place;
    HWND hwnd = nullptr;
    HWND edit = nullptr;
    HANDLE ready = nullptr;
};

DWORD WINAPI UserThread(void* parameter) {
    auto* start = static_cast<UserThreadStart*>(parameter);
    const HHOOK fence = SetWindowsHookExW(WH_GETMESSAGE, UserFence, nullptr, GetCurrentThreadId());
    static const HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    WNDCLASSW wc{};
    wc.lpfnWndProc = UserWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = green;
    wc.lpszClassName = L"TestUserWindow";
    RegisterClassW(&wc);
    const RECT place = start->place;
    const HWND hwnd =
        CreateWindowExW(0, L"TestUserWindow", L"User's work", WS_POPUP | WS_VISIBLE, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 170,
                                      200, 24, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(hwnd);
    SetFocus(edit);
    start->hwnd = hwnd;
    start->edit = edit;
    SetEvent(start->ready); // start is gone after this
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(hwnd);
    UnhookWindowsHookEx(fence);
    return 0;
}
} // namespace

UserWindow::UserWindow(RECT place) {
    UserThreadStart start{place};
    start.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, UserThread, &start, 0, &threadId_);
    if (!thread_ || !start.ready)
        throw std::runtime_error("cannot start the user's window");
    WaitForSingleObject(start.ready, INFINITE);
    CloseHandle(start.ready);
    hwnd_ = start.hwnd;
    edit_ = start.edit;
    userThread = threadId_;
    userWindow = hwnd_;
    // In front, with the keys in its field, as the user left it, and the
    // programs told so by the display.
    WaitFor([this] { return HasTheKeys(); }, 5000);
    Settle();
}

UserWindow::~UserWindow() {
    userThread = 0;
    userWindow = nullptr;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
}

HWND UserWindow::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(threadId_, &info) ? info.hwndFocus : nullptr;
}

bool UserWindow::HasTheKeys() const {
    return GetForegroundWindow() == hwnd_ && Focus() == edit_;
}

ScreenShot::ScreenShot(const RECT& area) : area_(area) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    pixels_.resize(static_cast<std::size_t>(w) * h);
    const auto* p = static_cast<const unsigned char*>(bits);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

COLORREF ScreenShot::At(int x, int y) const {
    const int w = area_.right - area_.left;
    return pixels_[static_cast<std::size_t>(y - area_.top) * w + (x - area_.left)];
}

int ScreenShot::Count(const RECT& within, bool (*match)(COLORREF)) const {
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (x >= area_.left && x < area_.right && y >= area_.top && y < area_.bottom &&
                match(At(x, y)))
                ++n;
    return n;
}

void MouseMoveTo(int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(x * 65536LL / GetSystemMetrics(SM_CXSCREEN)) + 1;
    in.mi.dy = static_cast<LONG>(y * 65536LL / GetSystemMetrics(SM_CYSCREEN)) + 1;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void MouseButton(bool left, bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                         : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
    SendInput(1, &in, sizeof in);
}

namespace {
bool UserInputWaits() {
    return DoorSaysInputWaits(userWindow);
}

void Key(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

// Returns once the thread in front has taken the input sent so far: it
// counts the fence key, which comes after everything sent before it. Then
// every program handles what that input set off through the display.
void Fence() {
    // Keys go to the focus of the thread in front, or to its active window;
    // with neither they go nowhere, and there is no fence.
    const HWND foreground = GetForegroundWindow();
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(foreground, &pid);
    const Program* front = nullptr;
    for (const Program* p : LivePrograms())
        if (foreground && p->Pid() == pid && p->Running())
            front = p;
    const bool user = foreground && thread == userThread;
    // A key that moved the activation (a hot key, a click on another
    // window) sends the fence to where it went: whoever counts it first.
    std::vector<std::pair<const Program*, std::size_t>> before;
    for (const Program* p : LivePrograms())
        if (p->Running())
            before.emplace_back(p, p->InputFences());
    const std::size_t userBefore = userFences.load();
    const auto counted = [&] {
        if (userFences > userBefore)
            return true;
        for (const auto& [p, fences] : before)
            if (p->InputFences() > fences)
                return true;
        return false;
    };
    Key(VK_F24, true);
    Key(VK_F24, false);
    // A key that hid the window in front or moved the activation away (a hot
    // key pressed in the user's window) leaves the fence no window to go to,
    // and the system drops it as that thread looks at its input: then no
    // input waits there any more.
    if (front || user)
        WaitFor([&] { return counted() || !(front ? front->InputWaits() : UserInputWaits()); });
    Settle();
}
} // namespace

void Settle() {
    // The programs' requests are sent and their answers read; a read of the
    // screen is a round trip of the test's own, which the display answers
    // after what it did for requests that came before; then the programs
    // take the events that did. Twice, for what the first events set off.
    const auto takeEvents = [] {
        for (const Program* p : LivePrograms())
            WaitFor([p] { return !p->Running() || !p->InputWaits(); });
        WaitFor([] { return !UserInputWaits(); });
    };
    for (int round = 0; round < 2; ++round) {
        takeEvents();
        HDC screen = GetDC(nullptr);
        GetPixel(screen, 0, 0);
        ReleaseDC(nullptr, screen);
    }
    takeEvents();
}

void ClickAt(HWND window, POINT client) {
    ClientToScreen(window, &client);
    // Two clicks on one spot within the double-click time are a double
    // click, which a tab or a button takes for something else: a second
    // click there comes once that time is over, as a hand's would.
    static POINT lastAt{-100, -100};
    static ULONGLONG lastTime = 0;
    if (std::abs(client.x - lastAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(client.y - lastAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
        const ULONGLONG apart = lastTime + GetDoubleClickTime() + 50;
        const ULONGLONG now = GetTickCount64();
        if (now < apart)
            Sleep(static_cast<DWORD>(apart - now));
    }
    MouseMoveTo(client.x, client.y);
    // The press goes where the system has the cursor.
    WaitFor(
        [&] {
            POINT at{};
            GetCursorPos(&at);
            return std::abs(at.x - client.x) <= 1 && std::abs(at.y - client.y) <= 1;
        },
        2000);
    MouseButton(true, true);
    MouseButton(true, false);
    lastAt = client;
    lastTime = GetTickCount64();
    Fence();
}

void ClickCheckBox(HWND listBox, int index) {
    RECT item{};
    SendMessageW(listBox, LB_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    ClickAt(listBox, {item.left + 6, (item.top + item.bottom) / 2});
}

void Click(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    ClickAt(window, {r.right / 2, r.bottom / 2});
}

void Type(std::initializer_list<WORD> keys) {
    for (WORD k : keys) {
        Key(k, true);
        Key(k, false);
    }
    Fence();
}

void Chord(std::initializer_list<WORD> keys) {
    for (WORD k : keys)
        Key(k, true);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
        Key(*it, false);
    Fence();
}

void TypeText(std::wstring_view text) {
    for (const wchar_t c : text)
        for (const bool down : {true, false}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = c;
            in.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
            SendInput(1, &in, sizeof in);
        }
    Fence();
}

std::vector<HWND> Children(HWND parent, const wchar_t* className) {
    struct Ctx {
        const wchar_t* cls;
        std::vector<HWND> found;
    } ctx{className, {}};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            if (_wcsicmp(ClassOf(h).c_str(), c->cls) == 0)
                c->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

RECT TabRect(const Program& program, HWND tab, int index) {
    RECT r{};
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                 program.Pid());
    if (!process)
        return r;
    void* remote = VirtualAllocEx(process, nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        if (SendMessageW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote)))
            ReadProcessMemory(process, remote, &r, sizeof r, nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return r;
}

std::string Entry(const std::string& form, const std::string& name) {
    const std::string key = "  " + name + " = ";
    const auto at = form.find(key);
    if (at == std::string::npos)
        return "";
    const auto start = at + key.size();
    return form.substr(start, form.find('\r', start) - start);
}

} // namespace e2e
