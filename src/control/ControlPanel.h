#pragma once
// The control window's rules, apart from its controls: which setting each
// control binds and within which bounds, the one-time copy of the stored
// settings into the controls, which changes are the user's, the save a moment
// after the last of them, the run state that Start and Stop switch, the hot
// key and the icon's tip, the title, and what a call for the program does.
// The window is its view: it lays out the controls and hands their events here.

#include "banner/DisplayCycle.h"
#include "control/ControlRules.h"
#include "library/Library.h"
#include "library/ListKeeper.h"
#include "settings/kvOptions.h"
#include "ui/Font.h"
#include "ui/SpinRules.h"

#include <cstdint>
#include <optional>
#include <string>

class IControlPanelView {
public:
    // The control of a setting (each row of kSettingRows with a control other
    // than the font dialog) shows the value (-1: a radio group with no item
    // selected). Its own change behaviour may report back, as a program change.
    virtual void ShowSetting(TSetting setting, std::int32_t value) = 0;
    virtual void ShowSampleFont(const TFont& font) = 0;
    // The working hours' page shows the rows of the stored text, without
    // reporting them back as the user's.
    virtual void ShowHours(const std::string& hours) = 0;
    // Idle: Start usable, Stop not, the pages usable; Showing the reverse.
    virtual void ShowRunState(bool showing) = 0;
    virtual void EnablePlacement(bool enabled) = 0;
    // Registers the key for the window; false when the system refuses it.
    virtual bool RegisterHotKey(const THotKey& key) = 0;
    // The window's title and the icon's tip after the program's title (UTF-8).
    virtual void ShowTitle(const std::string& title) = 0;
    virtual void ShowTrayNote(const std::string& note) = 0;
    // What holds the show back, as the window's status line says it ("" when
    // nothing does), and whether the icon shows the waiting picture.
    virtual void ShowGateStatus(const std::string& status, bool waiting) = 0;
    // A box the user answers: a notice, or an error.
    virtual void Tell(const std::string& text) = 0;
    virtual void TellError(const std::string& text) = 0;
    // The window comes forward, or the one of ours that waits for an answer.
    virtual void ComeForward() = 0;
    virtual void WarnNothingChosen() = 0;
    virtual void HideWindow() = 0;
    // (Re)starts the wait after which SaveDue is to be called; 0 stops it.
    virtual void WaitToSave(unsigned milliseconds) = 0;
    // (Re)starts the wait after which PauseDue is to be called; 0 stops it.
    virtual void WaitForPauseEnd(unsigned milliseconds) = 0;

protected:
    ~IControlPanelView() = default;
};

// The pauses the icon's menu offers.
enum class TPauseChoice { Quarter, Hour, Tomorrow };

class TControlPanel {
public:
    static constexpr unsigned kSaveDelayMs = 1000;
    // The longest wait for a pause's end before the clock is looked at again.
    static constexpr unsigned kPauseLookMs = 60 * 60 * 1000;
    // The range a spin edit of the setting keeps to.
    static constexpr ui::TSpinRange RangeOf(TSetting setting) {
        const TSettingRow& row = SettingRow(setting);
        return {row.min, row.max, row.step};
    }

    TControlPanel(IControlPanelView& view, TOptions& options, IBannerControl& banner,
                  IListChooser& chooser, IListSource& library, std::string version,
                  unsigned saveDelayMs = kSaveDelayMs);

    // As the window is created: the first key of kHotKeys that the system
    // gives, taken before the icon is added, so that its first tip already
    // names the key that brings the window back.
    void TakeHotKey();
    // At every activation; the set-up runs at the first only.
    void Activated();
    // The start at sign-in: what the first activation does, without showing
    // the window, and the icon's tip instead of a box.
    void StartInNotificationArea();
    // What a start without a window kept, told once the window is up: in the
    // icon's tip and in a box. Working hours that cannot be read are kept so
    // too when a show was taken up without the window.
    bool HasKeptErrors() const { return library_.HasKeptErrors() || !hoursKept_.empty(); }
    void TellKeptErrors();
    // The show's gate answered otherwise: the status line and the icon's tip
    // say what holds the show back and until when.
    void GateChanged(const TGateAnswer& answer);
    // The user calls the program: the hot key, the icon or its menu, a second start.
    void Called() { view_.ComeForward(); }
    TTrayKey HotKey() const { return hotKey_; }
    // The window came into sight: a store that could not be read at start is
    // read again, once, and what it holds is shown.
    void Shown();

    // A control's value changed, by the user or by the program's copy.
    void ValueChanged(TSetting setting, std::int32_t value);
    // The opacity slider counts only while it has the keyboard focus.
    void OpacityMoved(std::int32_t position, bool focused);
    void FontChosen(const TFont& font);
    // The working hours' page made a text that can be read ("" for always).
    void HoursChanged(const std::string& hours);
    // The wait after the last change is over.
    void SaveDue();

    // Start and Stop note in the settings whether the show is on.
    void Start();
    void Stop();
    // At every start, once the window is up or the icon is in place: a show
    // that was on when the program last ended goes on, without taking the
    // focus or hiding the window. With nothing to show it stays off and no
    // box asks the user, who may not be there.
    // A pause stored and not yet over goes to the banner first; one that
    // ended while the program was not running leaves the store.
    void TakeUpLeftShow(TUtcMs now);
    // A pause asked for by the icon's menu or a script: the banner waits, and
    // the store keeps it for a restart. Start ends it too.
    void Pause(const TPause& pause, TUtcMs now);
    void Resume();
    // A pause from the icon's menu; "until tomorrow" ends at the coming
    // midnight of the system's zone.
    void PauseChosen(TPauseChoice choice, TUtcMs now);
    TPause CurrentPause() const { return PauseFromStored(options_.PauseEnd); }
    // Whether the stored pause holds: the menu offers to end it only then.
    bool PauseRuns(TUtcMs now) const { return PauseHolds(CurrentPause(), now); }
    // The wait for the pause's end is over, or the clock moved: a timed
    // pause that has ended leaves the store with the next save, and one that
    // holds is waited for again.
    void PauseDue(TUtcMs now);
    void ChooseList() { chooser_.Execute(); }
    void PlaceBanner() { banner_.BeginPlacement(); }
    bool Showing() const { return showing_; }

private:
    void CopyAll();
    void Copy(const TSettingRow& row);
    void Store(const TSettingRow& row, std::int32_t value);
    void UserChanged();
    void GateSettingChanged();
    void ShowTrayNote();
    void RunShow(const TAffirmationList& list);
    void NoteRunning(bool running);
    void StorePause(const TPause& pause);
    void WaitForPauseEnd(TUtcMs now);
    void TellHoursProblem(bool windowUp);

    IControlPanelView& view_;
    TOptions& options_;
    IBannerControl& banner_;
    IListChooser& chooser_;
    IListSource& library_;
    const std::string version_;
    const unsigned saveDelayMs_;
    TTrayKey hotKey_ = TTrayKey::None;
    std::string gateNote_;                 // the icon's words of what holds the show back
    std::optional<std::string> hoursTold_; // the `Hours` text last told as unreadable
    std::string hoursKept_;                // what to tell of it once the window is up
    // Started at sign-in: nobody waits for a box.
    bool quietStart_ = false;
    bool firstActivationDone_ = false;
    bool readAgainDone_ = false;
    // The program copies the stored settings in: the values it shows are
    // stored back bounded, but ask for no save.
    bool copying_ = false;
    bool showing_ = false;
};
