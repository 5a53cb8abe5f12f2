#pragma once
// The banner: a borderless, always-on-top, colour-keyed window on which the
// affirmations appear, and which the user can place by hand.

#include "banner/DisplayCycle.h"
#include "banner/FocusSessions.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Graphics.h"
#include "ui/PreciseTimer.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TfmBanner : public ui::TForm, public IBannerControl, private TBannerWindow {
public:
    TfmBanner();
    ~TfmBanner() override;

    // Only the ordinary visibility of hand placement gives the program its
    // taskbar button; the cycle's showing does not.
    bool CountsForTaskbar() const override { return placementOpen_; }

    // The window the display cycle acts on, and the cycle this window shows:
    // made by whoever creates both, and given before the window exists.
    TBannerWindow& CycleWindow() { return *this; }
    void Connect(TDisplayCycle& cycle) { cycle_ = &cycle; }

    // A show with these settings and its own copy of the list.
    void StartShow(const TCycleSettings& settings, const TAffirmationList& list) override {
        Cycle().StartShow(settings, list);
    }
    void StopShow() override { Cycle().StopShow(); }
    // Shows the banner at this opacity, as a preview.
    void ApplyOpacity(std::int32_t opacity) override { Cycle().ApplyOpacity(opacity); }
    void SetPause(const TPause& pause) override { Cycle().SetPause(pause); }
    // The clock jumped (a resume from sleep, a change of the time).
    void ClockMoved() { Cycle().AskAgain(); }
    // The lettering the banner shows until a show brings its own.
    void ShowFont(const TFont& font) { ApplyFont(font); }
    // Each change of what holds the show back, for whoever tells the user.
    std::function<void(const TGateAnswer&)> OnGateChanged;

    void BeginPlacement() override;
    void btnOKClick();
    void PanelMoveMouseDown(int x, int y);
    void PanelMoveMouseMove(int x, int y);
    void PanelMoveMouseUp();

    ui::TButton btnOK;
    ui::TPaintedLabel lShadow{1, 1};
    ui::TPaintedLabel lBanner{0, 0};

    std::int32_t DragX = 0;
    std::int32_t DragY = 0;
    bool Dragging = false;

protected:
    void CreateControls() override;
    void FormCreate() override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ApplyFont(const TFont& font) override;
    void ShowOnTopWithoutActivation() override;
    void HideWithoutActivation() override;
    void OrdinaryHide() override;
    void HidePlacementControls() override;
    void MoveTo(TPoint topLeft) override;
    void SetAlpha(bool on, std::uint8_t alpha) override;
    bool CursorPosition(TPoint& hotSpot) override;
    TMonitorArea CursorMonitor() override;
    void KeepOnMonitor() override;
    void SetTexts(const std::string& text) override;
    TPoint TextSize() override;
    TPoint WindowSize() override { return size_; }
    std::uint32_t UtcMillisecondOfDay() override;
    void StartTimer(TCycleTimer timer, unsigned milliseconds) override;
    void StopTimer(TCycleTimer timer) override;
    TTicks Now() override;
    std::optional<TFrameTiming> FrameTiming() override;
    void WakeAt(TTicks due, std::uint32_t arming) override;
    void CancelWake() override;
    TGateInputs GateInputs() override;
    const TTimeZone& TimeZone() override;
    void GateChanged(const TGateAnswer& answer) override;
    std::int32_t UserState();
    TUtcMs AnsweredClock();
    std::uint32_t IdleMs();
    bool CallInProgress();
    bool FocusSessionActive();
    void PowerSettingChanged(const void* setting);
    void FlashEnded(const TFlashRecord& record) override;

    ui::TTimer& TimerOf(TCycleTimer timer);
    void Paint(HDC dc);
    bool OverHandle(POINT p) const;
    void SetHandleVisible(bool visible);
    void SetPlacementOpen(bool open);

    ui::UniqueIcon handleIcon_; // at the size for the banner's resolution
    int handleSide_ = 32;
    RECT handle_{}; // the drag handle's place in the window
    bool handleVisible_ = false;
    bool ordinaryVisible_ = false;
    bool placementOpen_ = false; // hand placement open and not yet taken over by the cycle
    // The cursor's last known place, the last input then, and when it was asked.
    struct TCursorAnswer {
        TPoint hotSpot;
        DWORD input;
        DWORD asked;
    };
    std::optional<TCursorAnswer> cursor_;
    // The monitor that held the cursor at that place; forgotten when the
    // displays change.
    std::optional<std::pair<TPoint, TMonitorArea>> monitor_;
    // The camera and microphone records as last read: the watch reads them
    // once a second, and the ask before a flash takes that reading.
    std::optional<ULONGLONG> callReadAt_;
    bool call_ = false;
    // The system's focus sessions, asked as the records are.
    TFocusSessions focusSessions_;
    std::optional<ULONGLONG> focusReadAt_;
    bool focus_ = false;
    bool unpainted_ = true; // a text or font set that the screen does not show yet
    TDisplayCycle& Cycle();
    TDisplayCycle* cycle_ = nullptr;
    ui::TTimer textTimer_;
    ui::TTimer beatTimer_;
    ui::TTimer watchTimer_;
    ui::TPreciseTimer wake_;     // the cycle's precise wake: the changes of a flash
    TPoint position_{357, 264};  // where the window stands, as its last move left it
    TPoint size_{579, 105};      // and its size
    std::int32_t userState_ = 0; // the last answer logged, in the test build
    // The test build's answers of the clock and of the idle time: the clock
    // as last read, and the tick of the first ask for the idle time.
    std::optional<TUtcMs> answeredClock_;
    std::optional<DWORD> idleAsked_;
    // The system's zone, read again at each ask of the gate.
    class TSystemZone final : public TTimeZone {
    public:
        void Refresh();
        std::int32_t UtcOffsetMinutes(TUtcMs utc) const override;

    private:
        DYNAMIC_TIME_ZONE_INFORMATION zone_{};
        bool known_ = false;
    };
    TSystemZone zone_;
    // The display's power and the user's presence as the system last sent
    // them; each console and session display state counts on its own.
    std::int32_t consoleDisplay_ = dpOn;
    std::int32_t sessionDisplay_ = dpOn;
    std::int32_t presence_ = upPresent;
    struct TPowerNotifyCloser {
        void operator()(HPOWERNOTIFY notify) const noexcept;
    };
    using UniquePowerNotify = std::unique_ptr<void, TPowerNotifyCloser>;
    std::vector<UniquePowerNotify> powerNotifications_;
    std::optional<std::pair<bool, std::uint8_t>> alpha_; // as last set, alpha on and value
    COLORREF key_ = RGB(255, 255, 255);                  // the background's colour, keyed out
    void SetLayered(bool on, std::uint8_t alpha);
    std::string paintedText_; // the text of the last paint, in the test build
    void TestDoor(unsigned command) override;
    HWND InitialFocus() const override;
    void DialogKey(ui::TDialogKey key) override;
    bool PreTranslateMessage(MSG& msg) override;
    // The drag handle grows with the resolution; the texts keep their pixels.
    void DpiChanged() override;
};

extern TfmBanner* fmBanner;
