#pragma once
// The control window: the program's main window, always on top, hidden rather
// than closed; its settings pages write every change straight into the options.
// It also keeps the notification icon and the Win+Space hot key.

#include "control/ControlPanel.h"
#include "control/HoursPage.h"
#include "ui/Controls.h"
#include "ui/ExtCtrls.h"
#include "ui/Font.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/NotifyIcon.h"

#include <shellapi.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

class TfmMain : public ui::TForm, public IControlPanelView {
public:
    TfmMain();

    ui::TPanel Panel2;
    ui::TButton btnStart;
    ui::TButton btnStop;
    ui::TButton btnExit;
    ui::TPageControl PageControl;
    ui::TTabSheet TabSheet1;
    ui::TTabSheet TabSheet2;
    ui::TTabSheet TabSheet3;
    ui::TTabSheet TabSheet4;
    ui::TTabSheet TabSheet5;
    ui::TTabSheet TabSheet6;
    ui::TButton btnFont;
    ui::TPanel Panel1;
    ui::TLabel labelTestLabel;
    ui::TRadioGroup rgPosition;
    ui::TButton btnSetPosition;
    ui::TLabel Label1;
    ui::TSpinEdit seInterval;
    ui::TLabel Label2;
    ui::TSpinEdit seFlash;
    ui::TButton btnAffirmationList;
    ui::TRadioGroup rgAffirmationSelect;
    ui::TRadioGroup rgMethod;
    ui::TLabel Label3;
    ui::TTrackBar trackOpacity;
    ui::TLabel lGateStatus;
    ui::TLabel Label4;
    ui::TSpinEdit seAway;
    ui::TCheckBox chkCalls;
    // The working hours' page: the tick that limits the show to them, and a
    // row for each weekday: its tick, its two ranges' times and their dashes.
    struct THoursRowControls {
        ui::TCheckBox day;
        std::array<ui::TEdit, kTimeFields> times;
        std::array<ui::TLabel, kRangesPerDay> dashes;
    };
    ui::TCheckBox chkLimited;
    std::array<THoursRowControls, kDaysOfWeek> hoursRows;

    // The core this window is the view of, given by whoever creates both
    // before the window exists, so that no message finds the window without
    // it. The check of the others' layouts is the test build's.
    void Connect(TControlPanel& panel, std::function<void()> checkOtherLayouts);

    ui::TAction aExit;
    ui::TAction aHide;
    ui::TPopupMenu PopupMenu;

    ui::TTimer TrayRetry; // before the icon, which uses it to its end
    ui::TNotifyIcon TrayIcon;

    void btnStartClick();
    void btnStopClick();
    void btnFontClick();
    void btnSetPositionClick();
    void Button1Click();
    // A setting's control changed, by the user or by the program.
    void SettingChanged(TSetting setting);
    void aExitExecute();
    void aHideExecute();

protected:
    void CreateControls() override;
    void FormCreate() override;
    void FormDestroy() override;
    void FormActivate() override;
    void FormClose(ui::TCloseAction& action) override;
    bool PreTranslateMessage(MSG& msg) override;
    void DialogKey(ui::TDialogKey key) override;
    void MenuCommand(WORD id) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The control that shows a setting: a spin edit, a radio group, a slider
    // or a check box.
    struct TSettingPlace {
        TSetting setting;
        ui::TSpinEdit TfmMain::*spin;
        ui::TRadioGroup TfmMain::*radio;
        ui::TTrackBar TfmMain::*slider;
        ui::TCheckBox TfmMain::*check;
    };
    static std::span<const TSettingPlace> SettingPlaces();
    static const TSettingPlace& PlaceOf(TSetting setting);
    static void SpinOf(ui::TSpinEdit& spin, ui::TWinParent& page, const ui::TControlSpec& spec,
                       TSetting setting);
    HWND InitialFocus() const override;
    void TurnPage(bool back);
    void TrayMessage(WPARAM wp, LPARAM lp);
    void OpenTrayMenu(POINT at);
    void WMHotkey(WPARAM id);
    void SetSampleFont(const TFont& font);
    void CreateHoursPage();
    THoursPage HoursShown() const;
    void ShowHoursPage(const THoursPage& page);
    void EnableHoursRows();
    void HoursEdited();
    void DayTicked(std::int32_t day);
    void TimeLeft(std::int32_t day, std::int32_t field);
    void TellTimeFault(ui::TEdit& edit, TWord why);
    void ShowHours(const std::string& hours) override;
    TControlPanel& Panel();
    void ShowSetting(TSetting setting, std::int32_t value) override;
    void ShowSampleFont(const TFont& font) override;
    void ShowRunState(bool showing) override;
    void EnablePlacement(bool enabled) override;
    bool RegisterHotKey(const THotKey& key) override;
    void ShowTitle(const std::string& title) override;
    void ShowTrayNote(const std::string& note) override;
    void ShowGateStatus(const std::string& status, bool waiting) override;
    void Tell(const std::string& text) override;
    void TellError(const std::string& text) override;
    void ComeForward() override;
    void WarnNothingChosen() override;
    void HideWindow() override;
    void WaitToSave(unsigned milliseconds) override;
    void WaitForPauseEnd(unsigned milliseconds) override;
    void TestDoor(unsigned door) override;

    TFont sampleFont_;
    ui::UniqueBitmap exitPicture_;
    // The icon's pictures, the system's shared copies at the notification
    // area's size: as usual, and while the show waits.
    HICON usualIcon_ = nullptr;
    HICON waitingIcon_ = nullptr;
    ui::TTimer saveTimer_;
    ui::TTimer pauseTimer_;
    TControlPanel* panel_ = nullptr;
    // The page is being filled by the program: its changes are not the user's.
    bool fillingHours_ = false;
    std::function<void()> checkOtherLayouts_;
};

extern TfmMain* fmMain;

// Asks a running copy of the program to bring its control window to the front;
// let through from processes with fewer rights.
UINT ShowControlWindowMessage();
// Asks a running copy to end and store everything ("/exit"); only from
// processes with at least its rights.
UINT EndRequestMessage();
// Ask a running copy to pause the show for wParam minutes (0: until resumed)
// and to go on with it ("/pause", "/resume"); only from processes with at
// least its rights. The copy answers kRequestDone once it has done so.
UINT PauseRequestMessage();
UINT ResumeRequestMessage();
inline constexpr LRESULT kRequestDone = 1;
// The longest pause a script may ask for: a day.
inline constexpr std::int32_t kMaxPauseMinutes = 24 * 60;
