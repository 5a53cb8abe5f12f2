#include "app/Program.h"

#include "app/TestHooks.h"
#include "banner/Banner.h"
#include "control/Main.h"
#include "library/Affirmations.h"
#include "settings/kvOptions.h"
#include "ui/Application.h"
#include "version/VersionInfo.h"

#include <commctrl.h>
#include <memory>
#include <string>

namespace {

// The code page, the screen's vertical resolution (read once) and the face a
// new font gets on this system.
void InitPlatformDefaults() {
    ui::InstallSystemCodePage();
    TFontDefaults& defaults = PlatformFontDefaults();
    {
        const ui::UniqueScreenDc dc(GetDC(nullptr));
        defaults.pixelsPerInch = GetDeviceCaps(dc.get(), LOGPIXELSY);
    }
    if (GetACP() == 932) {
        // Japanese systems give new fonts their proportional Gothic face at 9 points.
        defaults.name = ui::WideToAnsi(L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");
        defaults.points = 9;
        defaults.charset = SHIFTJIS_CHARSET_VALUE;
    }
}

class ProcessObjects {
public:
    void Create() {
        options_ = std::make_unique<TOptions>(ui::ExeNameAnsi(), ui::IsExistingFile);
        Options = options_.get();
        TAVIMOR_TEST_EVENT(("Options created, font height " +
                            std::to_string(Options->BannerFont().Height) + ", registry " +
                            (Options->UseRegistry ? "yes" : "no"))
                               .c_str());
        Options->Load();
        TAVIMOR_TEST_EVENT("Options loaded");
        version_ = std::make_unique<TVersionInfo>();
        AppVersion = version_.get();
        AppVersion->ReadFromFile("");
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
    std::unique_ptr<TOptions> options_;
    std::unique_ptr<TVersionInfo> version_;
};

} // namespace

int RunProgram(HINSTANCE instance, int showCommand) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    InitPlatformDefaults();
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
