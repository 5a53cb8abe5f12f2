#include "app/Program.h"

#include "banner/Banner.h"
#include "base/TestHooks.h"
#include "control/Main.h"
#include "library/Affirmations.h"
#include "settings/OptionsStorage.h"
#include "ui/Application.h"
#include "ui/PreciseTimer.h"
#include "version/VersionInfo.h"

#include <commctrl.h>
#include <memory>
#include <string>

namespace {

// The code page, the screen's vertical resolution (read once) and the face a
// new font gets on this system.
void InitPlatformDefaults() {
    base::InstallSystemCodePage();
    TFontDefaults& defaults = PlatformFontDefaults();
    {
        const ui::UniqueScreenDc dc(GetDC(nullptr));
        defaults.pixelsPerInch = GetDeviceCaps(dc.get(), LOGPIXELSY);
    }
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
        TAVIMOR_TEST_EVENT(("Options created, font height " +
                            std::to_string(Options->BannerFont().Height) + ", registry " +
                            (Options->UseRegistry ? "yes" : "no"))
                               .c_str());
        Options->Load();
        TAVIMOR_TEST_EVENT("Options loaded");
        version_ = std::make_unique<TVersionInfo>();
        AppVersion = version_.get();
        AppVersion->ReadFromFile({});
        TAVIMOR_TEST_EVENT("AppVersion read");
    }

    // Reverse order of creation. Releasing the settings saves them; false when
    // that failed, which has been shown by then.
    bool Release() {
        AppVersion = nullptr;
        version_.reset();
        TAVIMOR_TEST_EVENT("AppVersion released");
        bool saved = true;
        try {
            options_->Save();
        } catch (const std::exception& e) {
            saved = false;
            ui::Application->ShowException(e);
        }
        Options = nullptr;
        options_.reset();
        TAVIMOR_TEST_EVENT("Options released");
        return saved;
    }

private:
    TSystemOptionsStore store_;
    std::unique_ptr<TOptions> options_;
    std::unique_ptr<TVersionInfo> version_;
};

// One running copy per executable file and user session: two copies would
// show two icons and each overwrite at its end what the other saved. Copies in
// other folders are other programs to the user and run side by side.
class TSingleInstance {
public:
    TSingleInstance() {
        std::wstring name = base::ExeNameWide();
        CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
        for (wchar_t& c : name)
            if (c == L'\\')
                c = L'/'; // an object name takes no "\" past its namespace
        mutex_.reset(CreateMutexW(nullptr, FALSE, (L"Local\\Tavimor:" + name).c_str()));
        first_ = !mutex_ || GetLastError() != ERROR_ALREADY_EXISTS;
    }

    bool First() const { return first_; }

    // Asks the copy that runs to show its control window, as its icon would.
    static void WakeTheFirst() {
        EnumWindows(
            [](HWND window, LPARAM) -> BOOL {
                wchar_t cls[16] = L"";
                GetClassNameW(window, cls, 16);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (lstrcmpW(cls, L"TfmMain") != 0 || pid == GetCurrentProcessId() ||
                    !SameExecutable(pid))
                    return TRUE;
                // This start came from the user, so it may pass the
                // foreground on to the copy that answers.
                AllowSetForegroundWindow(pid);
                PostMessageW(window, ShowControlWindowMessage(), 0, 0);
                return FALSE;
            },
            0);
    }

private:
    static bool SameExecutable(DWORD pid) {
        const base::UniqueHandle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        if (!process)
            return false;
        wchar_t path[MAX_PATH * 2] = L"";
        DWORD size = MAX_PATH * 2;
        const bool got = QueryFullProcessImageNameW(process.get(), 0, path, &size) != FALSE;
        const std::wstring own = base::ExeNameWide();
        return got && CompareStringOrdinal(path, static_cast<int>(size), own.c_str(),
                                           static_cast<int>(own.size()), TRUE) == CSTR_EQUAL;
    }

    base::UniqueHandle mutex_;
    bool first_ = true;
};

} // namespace

int RunProgram(HINSTANCE instance, int showCommand) {
    const TSingleInstance instanceGuard;
    if (!instanceGuard.First()) {
        TAVIMOR_TEST_EVENT("another copy runs");
        TSingleInstance::WakeTheFirst();
        return 0;
    }
    // An installer's restart manager that ends the program to replace its
    // files starts it again afterwards; a crash or a hang does not.
    RegisterApplicationRestart(nullptr, RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    InitPlatformDefaults();
    ui::KeepTimerResolutionWhileHidden();
    ui::TApplication app(instance);
    TAVIMOR_TEST_EVENT("Application created");

    ProcessObjects objects;
    objects.Create();

    app.CreateForm(fmMain);
    app.CreateForm(fmBanner);
    app.CreateForm(fmAffirmations);

    int exitCode = 0;
    bool shutDown = false;
    auto shutdown = [&] {
        if (shutDown)
            return;
        shutDown = true;
        app.DestroyForms();
        // A run whose settings could not be stored does not end as a success.
        if (!objects.Release())
            exitCode = 1;
    };
    app.SetEndSessionHandler([&] {
        shutdown();
        TAVIMOR_TEST_EVENT("process ending");
        ExitProcess(static_cast<UINT>(exitCode));
    });

    app.ShowMainForm(showCommand);
    TAVIMOR_TEST_EVENT("running");
    app.Run();
    TAVIMOR_TEST_EVENT("run loop ended");
    shutdown();
    return exitCode;
}
