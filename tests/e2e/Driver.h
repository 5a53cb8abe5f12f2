#pragma once
// Drives the real program from outside, as a user and the system would: starts
// it in a folder of its own, finds its windows, presses its buttons by messages,
// reads window states and files, and logs off.

#include "base/ControlIds.h"
#include "base/Words.h"
#include "ui/Win32.h"

#include <functional>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// A fresh folder under the temporary folder, removed with everything in it.
class Sandbox {
public:
    // leaf: words added to the folder's name, as a user's folder might have them.
    explicit Sandbox(const std::wstring& leaf = L"");
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::wstring& Dir() const { return dir_; }
    std::wstring Path(const std::wstring& name) const { return dir_ + L"\\" + name; }
    // The test build of the program, copied in under the shipped program's name.
    std::wstring InstallProgram(const std::wstring& asName = L"Tavimor.exe") const;
    void WriteFile(const std::wstring& name, const std::string& bytes) const;
    std::string ReadFile(const std::wstring& name) const;
    bool Exists(const std::wstring& name) const;
    // The test build's record of the program's life, one event per entry.
    std::vector<std::string> Lifecycle() const;
    // How many of its events begin with the prefix.
    std::size_t Count(const std::string& prefix) const;
    // Its last entries on lines of their own, for a failure's message.
    std::string LastEvents(std::size_t count = 12) const;

private:
    std::wstring dir_;
};

// A category file in the sandbox's "Afirmace"; a narrow name is ANSI text.
void PutCategory(const Sandbox& box, const std::wstring& name, const std::string& bytes);
void PutCategory(const Sandbox& box, const std::string& name, const std::string& bytes);
// A folder and everything in it, read-only files too.
void RemoveTree(const std::wstring& dir);

// Polls until the predicate holds or the time is up. A wait that runs out is
// named on the error output (so are the program's waits below, at their
// caller): one that nothing checks is time lost silently.
bool WaitFor(const std::function<bool()>& predicate, DWORD timeoutMs = 10000,
             std::source_location where = std::source_location::current());

class Program {
public:
    explicit Program(const std::wstring& exePath, WORD showCommand = SW_SHOWNORMAL,
                     const std::wstring& arguments = L"");
    ~Program(); // a program still running is killed
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Pid() const { return pi_.dwProcessId; }
    bool Running() const;

    // A top-level window of this process by class, visible or not; null if none.
    HWND Find(const wchar_t* className) const;
    HWND WaitVisible(const wchar_t* className, DWORD timeoutMs = 10000,
                     std::source_location where = std::source_location::current()) const;
    HWND WaitExists(const wchar_t* className, DWORD timeoutMs = 10000,
                    std::source_location where = std::source_location::current()) const;
    std::vector<HWND> TopLevelWindows() const;
    // A message box of this process (dialog class), once it shows; null when
    // none showed in the time or the program ended first.
    HWND WaitMessageBox(DWORD timeoutMs = 10000,
                        std::source_location where = std::source_location::current()) const;

    // Presses Exit on the control window and, when an error box shows on the way
    // out, answers it with OK; returns its message ("" when none showed).
    std::wstring ExitThroughErrorBox() const;

    // What the system does at log-off (or, with ENDSESSION_CLOSEAPP, what the
    // restart manager does for an installer that replaces the program's
    // files): every top-level window is asked, then told the session ends;
    // when that returns the process is ended with 0xDEAD if it has not ended
    // itself.
    void LogOff(LPARAM reason = ENDSESSION_LOGOFF);
    // Ends the process at once, as a crash or the task manager would.
    void Kill() const;
    // Exit code, or STILL_ACTIVE when the time ran out.
    DWORD WaitExit(DWORD timeoutMs = 15000) const;

    // How many input fences the program has handled.
    std::size_t InputFences() const;
    // Whether input (or, with posted, a posted message) waits in the queue
    // of the program's windows, asked of them; asking lets them handle the
    // display's events come so far.
    bool InputWaits(bool posted = false) const;
    // Returns once the program has handled every message posted to it and
    // input sent to it so far, and what they set off through the display.
    void Drain() const;

private:
    HWND Door() const;
    std::wstring log_;
    PROCESS_INFORMATION pi_{};
};

std::wstring Caption(HWND h);
std::wstring ClassOf(HWND h);
RECT WindowRect(HWND h);
SIZE ClientSize(HWND h);
bool Visible(HWND h);
bool Enabled(HWND h);
// A child whose caption is text (with its "&"), or null.
HWND Child(HWND parent, const std::wstring& text);
// The program's control of that id (base/ControlIds.h) at any depth inside
// a window, or null.
HWND Control(HWND window, int id);
// A word of the program's catalogue as its windows show it.
std::wstring WordText(TWord word);
// The text of a message box's message.
std::wstring MessageBoxText(HWND box);
// Presses a button as a click would, without waiting for what the click opens.
void Press(HWND button);
struct LayeredState {
    bool ok;
    COLORREF key;
    BYTE alpha;
    DWORD flags;
};
LayeredState Layered(HWND h);

// The program's settings key, removed when the guard is made and when it goes,
// so that each test starts and leaves without stored settings.
class SettingsKeyGuard {
public:
    SettingsKeyGuard() { Remove(); }
    ~SettingsKeyGuard() { Remove(); }
    SettingsKeyGuard(const SettingsKeyGuard&) = delete;
    SettingsKeyGuard& operator=(const SettingsKeyGuard&) = delete;
    static void Remove();
};
inline constexpr wchar_t kSettingsKey[] = L"Software\\Kelvara\\Tavimor";
struct RegistryValue {
    bool exists;
    DWORD type;
    std::string data;
};
RegistryValue ReadSettingsValue();
bool SettingsKeyExists();
void WriteSettingsValue(DWORD type, const std::string& data);

// Wine reads the screen resolution from the user's desktop settings at each
// process start; the value is removed again afterwards.
class ScreenResolution {
public:
    explicit ScreenResolution(DWORD dpi) {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                        sizeof dpi);
    }
    ~ScreenResolution() {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
    }
    ScreenResolution(const ScreenResolution&) = delete;
    ScreenResolution& operator=(const ScreenResolution&) = delete;
};

// A visible, focused window of the test itself: the program the user works in.
// Like any program it has a thread of its own that handles its messages as
// they come. (A window whose thread sleeps in the test meanwhile handles the
// X server's focus events late, after the foreground has moved on, and Wine
// then hands the foreground to its desktop.)
class UserWindow {
public:
    // Green, so that what lies behind the banner is told from its white and black.
    explicit UserWindow(RECT place = {300, 240, 1000, 440});
    ~UserWindow();
    UserWindow(const UserWindow&) = delete;
    UserWindow& operator=(const UserWindow&) = delete;
    HWND Handle() const { return hwnd_; }
    HWND Edit() const { return edit_; }
    // The control that has the keyboard focus in the window's thread, or null.
    HWND Focus() const;
    // Whether the window is in front with the focus in its field, where keys
    // reach it.
    bool HasTheKeys() const;

private:
    HWND hwnd_ = nullptr;
    HWND edit_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

// The screen as the user sees it, read pixel by pixel.
class ScreenShot {
public:
    explicit ScreenShot(const RECT& area);
    COLORREF At(int x, int y) const; // screen coordinates
    int Count(const RECT& within, bool (*match)(COLORREF)) const;
    const std::vector<COLORREF>& Pixels() const { return pixels_; }

private:
    RECT area_;
    std::vector<COLORREF> pixels_;
};

// Returns once every program of the test has handled the events that the
// display (Wine's X server) sent it so far, as a focus lost at a hide.
void Settle();

// Mouse input as a user's hand gives it.
void MouseMoveTo(int x, int y);
void MouseButton(bool left, bool down);
// A left click at the middle of a window, or at a point of its client area.
void Click(HWND window);
void ClickAt(HWND window, POINT client);
// Keys pressed and released one after the other; a chord holds the first keys
// down while the last is pressed.
void Type(std::initializer_list<WORD> keys);
void Chord(std::initializer_list<WORD> keys);
// Text typed letter by letter as an input method types it: each character
// (a surrogate pair as its two halves) whatever the keyboard layout.
void TypeText(std::wstring_view text);

// A click on the check box of a check list's item.
void ClickCheckBox(HWND listBox, int index);

// The children of a window of one class, in their order of creation.
std::vector<HWND> Children(HWND parent, const wchar_t* className);
// The place of a tab in its tab control's client area, read across processes.
RECT TabRect(const Program& program, HWND tab, int index);
// The value of one entry of a stored text form ("Interval" gives "4").
std::string Entry(const std::string& form, const std::string& name);

} // namespace e2e
