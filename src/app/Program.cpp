#include "app/Program.h"

#include "banner/Banner.h"
#include "base/Files.h"
#include "base/ShellFiles.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "control/Main.h"
#include "library/Affirmations.h"
#include "library/Categories.h"
#include "library/CategoryFiles.h"
#include "library/ListKeeper.h"
#include "settings/OptionsStorage.h"
#include "ui/Application.h"
#include "ui/CheckListAccessible.h"
#include "ui/PreciseTimer.h"
#include "version/VersionInfo.h"

#include <commctrl.h>
#include <memory>
#include <optional>
#include <shellapi.h>
#include <string>

namespace {

// The code page, the screen's vertical resolution (read once) and the face a
// new font gets on this system.
void InitPlatformDefaults() {
    base::InstallSystemCodePage();
    TFontDefaults& defaults = PlatformFontDefaults();
    defaults.pixelsPerInch = ui::ScreenDpi();
    if (GetACP() == 932) {
        // Japanese systems give new fonts their proportional Gothic face at 9 points.
        defaults.name = base::WideToAnsi(L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");
        defaults.points = 9;
        defaults.charset = SHIFTJIS_CHARSET_VALUE;
    }
}

class ProcessObjects {
public:
    void Create() {
        options_ = std::make_unique<TOptions>(base::ExeNameWide(), store_);
        Options = options_.get();
        TAVIMOR_TEST_EVENT((events::kOptionsCreated + std::to_string(Options->BannerFont().Height) +
                            ", registry " + (Options->UseRegistry ? "yes" : "no"))
                               .c_str());
        Options->Load();
        TAVIMOR_TEST_EVENT(events::kOptionsLoaded);
        version_ = std::make_unique<TVersionInfo>();
        AppVersion = version_.get();
        AppVersion->ReadFromFile({});
        TAVIMOR_TEST_EVENT(events::kAppVersionRead);
    }

    // Reverse order of creation. Releasing the settings saves them; false when
    // that failed, which has been shown by then.
    bool Release() {
        AppVersion = nullptr;
        version_.reset();
        TAVIMOR_TEST_EVENT(events::kAppVersionReleased);
        bool saved = true;
        // A failure that a save of the run has told already is not told again.
        const std::string told = options_->LastFailure();
        try {
            options_->Save();
        } catch (const std::exception& e) {
            saved = false;
            if (told != e.what())
                ui::Application->ShowException(e);
        }
        Options = nullptr;
        options_.reset();
        TAVIMOR_TEST_EVENT(events::kOptionsReleased);
        return saved;
    }

private:
    TSystemOptionsStore store_;
    std::unique_ptr<TOptions> options_;
    std::unique_ptr<TVersionInfo> version_;
};

// The cores of the run and the store they read. Made before the windows that
// show them and report to them, and gone after those: the application
// destroys its forms at the latest when it goes.
struct TCores {
    TCategoryFolder folder;
    TLibrary library;
    std::unique_ptr<TDisplayCycle> cycle;
    std::unique_ptr<TListKeeper> keeper;
    std::unique_ptr<TControlPanel> panel;
};

// One running copy per executable file and user session: two copies would
// show two icons and each overwrite at its end what the other saved. The
// file is known by its identity (volume and file index), not by the text of
// its path, which a mapped drive, "subst" or a junction make different for
// one file. Copies in other folders are other programs to the user and run
// side by side.
class TSingleInstance {
public:
    TSingleInstance() {
        if (TAVIMOR_TEST_REFUSES("CreateMutex"))
            SetLastError(ERROR_ACCESS_DENIED); // as when an elevated copy made it
        else
            mutex_.reset(
                CreateMutexW(nullptr, FALSE, (L"Local\\Tavimor:" + ExecutableIdentity()).c_str()));
        // A copy with administrator rights made the mutex so that this one
        // may not open it: that copy runs.
        first_ =
            mutex_ ? GetLastError() != ERROR_ALREADY_EXISTS : GetLastError() != ERROR_ACCESS_DENIED;
    }

    bool First() const { return first_; }

    // Asks the copy that runs to show its control window, as its icon would.
    static void WakeTheFirst() {
        DWORD pid = 0;
        if (const HWND window = FindTheFirst(pid)) {
            // This start came from the user, so it may pass the foreground
            // on to the copy that answers.
            AllowSetForegroundWindow(pid);
            PostMessageW(window, ShowControlWindowMessage(), 0, 0);
        }
    }

    // "/exit": asks the copy that runs to end, storing everything, through a
    // message of its own that processes with fewer rights cannot send, and
    // waits a bounded time for its process to be gone. Its exit code (0: it
    // stored every tick and setting), or why it could not be ended.
    static DWORD EndTheFirst() {
        const ULONGLONG deadline = GetTickCount64() + kWaitMs;
        DWORD pid = 0;
        const HWND window = WaitForTheFirst(deadline, pid);
        if (!window)
            return ERROR_TIMEOUT;
        // Opened before it is asked, so its exit code is read from it and
        // not from a process that took its id afterwards.
        const base::UniqueHandle process(
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        if (!process)
            return GetLastError();
        if (!PostMessageW(window, EndRequestMessage(), 0, 0))
            return GetLastError();
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (WaitForSingleObject(process.get(), left) != WAIT_OBJECT_0)
            return ERROR_TIMEOUT;
        DWORD code = ERROR_TIMEOUT;
        GetExitCodeProcess(process.get(), &code);
        return code;
    }

    // "/pause" and "/resume": asks the copy that runs, through a message of
    // its own that processes with fewer rights cannot send, and waits for its
    // answer. 0 once it has done so, or why it could not.
    static DWORD TellTheFirst(UINT message, WPARAM wp) {
        const ULONGLONG deadline = GetTickCount64() + kWaitMs;
        DWORD pid = 0;
        const HWND window = WaitForTheFirst(deadline, pid);
        if (!window)
            return ERROR_TIMEOUT;
        const ULONGLONG now = GetTickCount64();
        const UINT left = now < deadline ? static_cast<UINT>(deadline - now) : 0;
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(window, message, wp, 0, SMTO_ABORTIFHUNG, left, &answer))
            return GetLastError() ? GetLastError() : ERROR_TIMEOUT;
        return static_cast<LRESULT>(answer) == kRequestDone ? ERROR_SUCCESS : ERROR_TIMEOUT;
    }

private:
    static constexpr ULONGLONG kWaitMs = 30000;

    // A copy that is starting holds its mutex before its window exists.
    static HWND WaitForTheFirst(ULONGLONG deadline, DWORD& pid) {
        HWND window = FindTheFirst(pid);
        while (!window && GetTickCount64() < deadline) {
            Sleep(50);
            window = FindTheFirst(pid);
        }
        return window;
    }

    static std::wstring ExecutableIdentity() { return base::FileIdentityText(base::ExeNameWide()); }

    // The control window of the other copy of this executable file.
    static HWND FindTheFirst(DWORD& pid) {
        struct TFound {
            HWND window = nullptr;
            DWORD pid = 0;
        } found;
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                wchar_t cls[16] = L"";
                GetClassNameW(window, cls, 16);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (lstrcmpW(cls, L"TfmMain") != 0 || owner == GetCurrentProcessId() ||
                    !SameExecutable(owner))
                    return TRUE;
                *reinterpret_cast<TFound*>(param) = {window, owner};
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        pid = found.pid;
        return found.window;
    }

    static bool SameExecutable(DWORD pid) {
        const base::UniqueHandle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        if (!process)
            return false;
        std::wstring path(32768, L'\0');
        DWORD size = static_cast<DWORD>(path.size());
        if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size))
            return false;
        path.resize(size);
        return base::FileIdentityText(path) == ExecutableIdentity();
    }

    base::UniqueHandle mutex_;
    bool first_ = true;
};

// The switches of the command line: "/tray", which the installer's sign-in
// entry gives (into the notification area only: no window, no focus taken, no
// box), and "/exit", which the installer gives before it replaces or removes
// the program.
// "/pause [MINUTES]": the minutes (0: until "/resume"), or none when the word
// after the switch is not a whole number from 1 to a day's minutes.
std::optional<std::int32_t> PauseMinutes() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::int32_t> minutes = 0;
    for (int i = 1; args && i < count; ++i) {
        if (CompareStringOrdinal(args[i], -1, L"/pause", -1, TRUE) != CSTR_EQUAL || i + 1 >= count)
            continue;
        const std::wstring_view word = args[i + 1];
        std::int32_t value = 0;
        bool number = !word.empty() && word.size() <= 4;
        for (const wchar_t c : word) {
            number = number && c >= L'0' && c <= L'9';
            value = value * 10 + (c - L'0');
        }
        minutes = number && value >= 1 && value <= kMaxPauseMinutes
                      ? std::optional<std::int32_t>(value)
                      : std::nullopt;
        break;
    }
    LocalFree(args);
    return minutes;
}

bool HasSwitch(const wchar_t* name) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool found = false;
    for (int i = 1; args && i < count; ++i)
        found = found || CompareStringOrdinal(args[i], -1, name, -1, TRUE) == CSTR_EQUAL;
    LocalFree(args);
    return found;
}

} // namespace

int RunProgram(HINSTANCE instance, int showCommand) {
    base::LoadLibrariesFromSystemFolderOnly();
    const TSingleInstance instanceGuard;
    if (HasSwitch(L"/exit"))
        return static_cast<int>(instanceGuard.First() ? ERROR_NOT_FOUND
                                                      : TSingleInstance::EndTheFirst());
    // A script's pause and its end never start a copy nor show a window.
    if (HasSwitch(L"/pause")) {
        const std::optional<std::int32_t> minutes = PauseMinutes();
        if (!minutes)
            return ERROR_INVALID_PARAMETER;
        return static_cast<int>(instanceGuard.First()
                                    ? ERROR_NOT_FOUND
                                    : TSingleInstance::TellTheFirst(PauseRequestMessage(),
                                                                    static_cast<WPARAM>(*minutes)));
    }
    if (HasSwitch(L"/resume"))
        return static_cast<int>(instanceGuard.First()
                                    ? ERROR_NOT_FOUND
                                    : TSingleInstance::TellTheFirst(ResumeRequestMessage(), 0));
    if (!instanceGuard.First()) {
        TAVIMOR_TEST_EVENT(events::kAnotherCopyRuns);
        TSingleInstance::WakeTheFirst();
        return 0;
    }
    // An installer's restart manager that ends the program to replace its
    // files starts it again afterwards; a crash or a hang does not.
    RegisterApplicationRestart(L"/tray", RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    InitPlatformDefaults();
    ui::KeepTimerResolutionWhileHidden();
    TCores cores;
    // Whether the end's save of the ticks was done; outlives the list window.
    bool listStored = false;
    // Before the first window and after the last.
    const ui::TAccessibleApartment apartment;
    ui::TApplication app(instance);
    TAVIMOR_TEST_EVENT(events::kApplicationCreated);
    // A file that another program holds for a moment does not stop the
    // windows: they answer while the file layer waits for it, and what would
    // read or write a store waits for that write to end.
    SetFileRetryPause([&app](unsigned milliseconds) { app.PauseForFile(milliseconds); });
    // What an earlier run left when it was ended in the middle of a write:
    // a rewrite in place is finished, temporary files go.
    RecoverInterruptedRewrites();
    const std::wstring folder = ExeFolderOf(base::ExeNameWide());
    RemoveLeftoverTemporaries(folder, L"Config.cfg", ProcessStartTime());
    RemoveLeftoverTemporaries(JoinPath(folder, L"Afirmace"), L"*.tvm", ProcessStartTime());

    ProcessObjects objects;
    objects.Create();

    // The windows are made first and their windows created last, so that the
    // cores they report to exist before any message reaches them. The
    // windows report what happened; what follows is decided here and in the
    // cores.
    auto main = std::make_unique<TfmMain>();
    auto banner = std::make_unique<TfmBanner>();
    auto list = std::make_unique<TfmAffirmations>(cores.library);
    cores.cycle = std::make_unique<TDisplayCycle>(banner->CycleWindow());
    banner->Connect(*cores.cycle);
    TListKeeper& keeper =
        *(cores.keeper = std::make_unique<TListKeeper>(cores.library, cores.folder, *list));
    cores.panel = std::make_unique<TControlPanel>(*main, *Options, *banner, *list, keeper,
                                                  AppVersion->VersionText(),
                                                  TestDelayMs("save", TControlPanel::kSaveDelayMs));
    main->Connect(*cores.panel, [] {
        TestCheckLayout(fmAffirmations->Handle(), "fmAffirmations", fmAffirmations->Dpi());
        TestCheckLayout(fmBanner->Handle(), "fmBanner", fmBanner->Dpi());
    });
    // The show's gate tells the control window's core what holds the show back.
    banner->OnGateChanged = [&cores](const TGateAnswer& answer) {
        cores.panel->GateChanged(answer);
    };
    list->Connect(keeper);
    list->OnOpenFolder = [&cores] {
        base::OpenFolderInExplorer(cores.folder.Folder(), fmAffirmations->Handle());
    };
    list->OnOpening = [&keeper] { return keeper.Opening(); };
    // What the user just ticked is on disk as soon as the list closes: a
    // crash, a killed process or a power cut keeps it. An error is shown,
    // and the program runs on.
    list->OnClosed = [&app, &keeper] { app.Guarded([&keeper] { keeper.Closed(); }); };
    // The list's going stores this run's ticks. A session that ends within
    // that write's wait for a file stores them itself (below): the going
    // never comes back.
    list->OnDestroyed = [&keeper, &listStored] {
        const struct TDone {
            bool& done;
            ~TDone() { done = true; }
        } done{listStored};
        keeper.Ending();
    };
    list->OnActiveListAsked = [&keeper]() -> const TAffirmationList& {
        return keeper.ActiveList();
    };

    app.CreateForm(std::move(main), fmMain);
    app.CreateForm(std::move(banner), fmBanner).ShowFont(DrawableFont(Options->BannerFont()));
    app.CreateForm(std::move(list), fmAffirmations);
    keeper.ReadAtStart();

    // The steps of the shutdown, each done once. The session may end while
    // one of them waits in an error box: the session end then runs the steps
    // that are left, settings included, before the process ends. A run
    // whose ticks or settings could not be stored does not end as a success.
    int exitCode = 0;
    bool formsGone = false, released = false;
    auto shutdown = [&] {
        if (!formsGone) {
            formsGone = true;
            app.DestroyForms();
        }
        if (!listStored) {
            listStored = true;
            app.Guarded([&keeper] { keeper.Ending(); });
        }
        if (cores.library.HasUnsavedChanges())
            exitCode = 1;
        // Noted when done: a session that ends within the settings' wait for
        // a file saves them itself.
        if (!released) {
            if (!objects.Release())
                exitCode = 1;
            released = true;
        }
    };
    app.SetEndSessionHandler([&] {
        // The system may end the process once this message is handled, so
        // nothing returns before everything is stored: a file is waited for
        // without handling messages. A write that waits below this message
        // never resumes; the library's save at the end goes ahead over it.
        SetFileRetryPause([](unsigned milliseconds) { Sleep(milliseconds); });
        // Forms destroyed already are passed over; one whose destruction was
        // interrupted by the box finishes here.
        formsGone = false;
        shutdown();
        TAVIMOR_TEST_EVENT(events::kProcessEnding);
        ExitProcess(static_cast<UINT>(exitCode));
    });

    if (HasSwitch(L"/tray"))
        cores.panel->StartInNotificationArea();
    else
        app.ShowMainForm(showCommand);
    // Every start, at sign-in, after an upgrade or as the user's, finds the
    // show as it was when the program last ended.
    cores.panel->TakeUpLeftShow(base::SystemUtcMs());
    TAVIMOR_TEST_EVENT(events::kRunning);
    app.Run();
    TAVIMOR_TEST_EVENT(events::kRunLoopEnded);
    shutdown();
    return exitCode;
}
