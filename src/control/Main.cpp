#include "control/Main.h"

#include "base/ControlIds.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/TextEncoding.h"
#include "base/Words.h"
#include "ui/Application.h"
#include "ui/Graphics.h"

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>

TfmMain* fmMain = nullptr;

namespace {
constexpr UINT kTrayMessage = WM_USER + 1;
// Posted at an activation: what a start without a window kept is told once
// the activation is done.
constexpr UINT kTellKeptErrors = WM_APP + 0x20;
constexpr UINT kTrayIconId = 0;
constexpr int kHotKeyId = 1;
constexpr WORD kShowItemId = ui::kFirstMenuCommand;
constexpr WORD kExitItemId = ui::kFirstMenuCommand + 1;
constexpr WORD kPauseQuarterId = ui::kFirstMenuCommand + 2;
constexpr WORD kPauseHourId = ui::kFirstMenuCommand + 3;
constexpr WORD kPauseTomorrowId = ui::kFirstMenuCommand + 4;
constexpr WORD kResumeItemId = ui::kFirstMenuCommand + 5;

// The rules name the system's codes without its headers.
static_assert(kHotKeyModAlt == MOD_ALT && kHotKeyModWin == MOD_WIN && kHotKeySpace == VK_SPACE);
static_assert(kTraySelect == NIN_SELECT && kTrayKeySelect == NIN_KEYSELECT &&
              kTrayContextMenu == WM_CONTEXTMENU && kTrayLeftDown == WM_LBUTTONDOWN &&
              kTrayRightDown == WM_RBUTTONDOWN);
// The icon's menu: the default first, as every notification menu has it.
const char* const kShowItem = Word(TWord::ShowItem);
const char* const kNothingChosen = Word(TWord::NothingChosen);

const ui::TFormSpec kFrame{
    L"TfmMain",
    "fmMain",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
    WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
    413,
    168,
    281,
    279,
    COLOR_BTNFACE,
};

// The bottom strip with the three buttons; the pages fill the rest.
const ui::TControlSpec kPanel2{0, 220, 281, 41, "", idButtonStrip};
const ui::TControlSpec kPageControl{0, 0, 281, 220, "", idMainPages};
const ui::TControlSpec kStart{10, 10, 75, 25, Word(TWord::Start), idStart};
const ui::TControlSpec kStop{86, 10, 75, 25, Word(TWord::Stop), idStop};
const ui::TControlSpec kExit{163, 10, 89, 25, Word(TWord::Exit), idExit};
// The font page. The button and the flash field stand a little wider and further
// right than the classic bitmap face needed: the scalable dialog face that
// draws every Czech letter on every system runs a few pixels longer.
const ui::TControlSpec kFont{10, 23, 85, 25, Word(TWord::ChangeFont), idChangeFont};
const ui::TControlSpec kPanel1{8, 56, 249, 41, "", idSamplePanel};
// The sample fills the panel inside its bevel.
const ui::TControlSpec kTestLabel{1, 1, 247, 39, Word(TWord::SampleText), idSampleText};
// The position page.
const ui::TControlSpec kPosition{8, 8, 185, 89, Word(TWord::PositionGroup), idPosition};
const ui::TControlSpec kSetPosition{8, 104, 185, 25, Word(TWord::SetPosition), idSetPosition};
// The interval page; a label is sized to its text.
const ui::TControlSpec kLabel1{7, 13, 0, 0, Word(TWord::IntervalLabel), idIntervalLabel};
const ui::TControlSpec kInterval{120, 8, 41, 22, "", idInterval};
const ui::TControlSpec kLabel2{7, 55, 0, 0, Word(TWord::FlashLabel), idFlashLabel};
const ui::TControlSpec kFlash{166, 50, 49, 22, "", idFlash};
// The list page.
const ui::TControlSpec kList{8, 16, 169, 25, Word(TWord::ChooseList), idChooseList};
const ui::TControlSpec kSelect{8, 48, 169, 49, Word(TWord::SelectGroup), idSelect};
// The method page.
const ui::TControlSpec kMethod{8, 2, 241, 47, Word(TWord::MethodGroup), idMethod};
const ui::TControlSpec kLabel3{9, 56, 0, 0, Word(TWord::OpacityLabel), idOpacityLabel};
const ui::TControlSpec kOpacity{3, 75, 255, 30, "", idOpacity};
// The away minutes and the calls stand on the interval page, below the
// flash: the working hours' rows fill their own page.
const ui::TControlSpec kLabel4{7, 97, 0, 0, Word(TWord::AwayLabel), idAwayLabel};
const ui::TControlSpec kAway{166, 92, 49, 22, "", idAway};
const ui::TControlSpec kCalls{8, 128, 200, 19, Word(TWord::CallsCheck), idCalls};
// The working hours' page: the tick, then a row for each weekday, its tick
// as high as its time fields, so that Tab walks each row from its tick on.
const ui::TControlSpec kLimited{8, 6, 200, 17, Word(TWord::HoursLimited), idHoursLimited};
constexpr int kHoursTop = 28;
constexpr int kHoursPitch = 20;
constexpr int kHoursHeight = 19;
constexpr int kDayLeft = 10;
constexpr int kDayWidth = 38;
constexpr int kTimeWidth = 40;
constexpr int kDashWidth = 8;
// The left edges of a row's four time fields and of its two dashes.
constexpr int kTimeLeft[kTimeFields] = {52, 104, 156, 208};
constexpr int kDashLeft[kRangesPerDay] = {94, 198};
constexpr TWord kDayWords[kDaysOfWeek] = {
    TWord::DayMonday, TWord::DayTuesday,  TWord::DayWednesday, TWord::DayThursday,
    TWord::DayFriday, TWord::DaySaturday, TWord::DaySunday};
constexpr TWord kFieldNames[kTimeFields] = {TWord::HoursFieldFrom, TWord::HoursFieldTo,
                                            TWord::HoursFieldFromSecond, TWord::HoursFieldToSecond};

// A day's name as a screen reader says it: its caption without the access key's mark.
std::string DayName(std::int32_t day) {
    std::string name = Word(kDayWords[day]);
    std::erase(name, '&');
    return name;
}

// Below the buttons: what holds the show back, a line the screen reader reads
// as the window's text; empty while nothing does.
const ui::TControlSpec kGateStatus{10, 261, 261, 15, "", idGateStatus};
} // namespace

UINT ShowControlWindowMessage() {
    static const UINT message = RegisterWindowMessageW(L"Tavimor.ShowControlWindow");
    return message;
}

UINT EndRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"Tavimor.End");
    return message;
}

UINT PauseRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"Tavimor.Pause");
    return message;
}

UINT ResumeRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"Tavimor.Resume");
    return message;
}

TfmMain::TfmMain()
    : TForm(kFrame), TrayRetry(*this), TrayIcon(kTrayIconId, kTrayMessage, TrayRetry),
      saveTimer_(*this), pauseTimer_(*this) {
    aExit = {Word(TWord::Exit), 0, [this] { aExitExecute(); }};
    aHide = {"", VK_ESCAPE, [this] { aHideExecute(); }};
}

void TfmMain::Connect(TControlPanel& panel, std::function<void()> checkOtherLayouts) {
    panel_ = &panel;
    checkOtherLayouts_ = std::move(checkOtherLayouts);
}

void TfmMain::CreateControls() {
    PageControl.Create(*this, kPageControl,
                       {{&TabSheet1, Word(TWord::PageFont), idFontPage},
                        {&TabSheet2, Word(TWord::PagePosition), idPositionPage},
                        {&TabSheet3, Word(TWord::PageInterval), idIntervalPage},
                        {&TabSheet4, Word(TWord::PageList), idListPage},
                        {&TabSheet5, Word(TWord::PageMethod), idMethodPage},
                        {&TabSheet6, Word(TWord::PageWhen), idWhenPage}},
                       1);
    Panel2.Create(*this, kPanel2, false);

    struct ButtonLayout {
        ui::TWinParent& parent;
        ui::TButton& button;
        const ui::TControlSpec& spec;
        const wchar_t* glyph;
        std::function<void()> click;
        bool enabled;
    };
    const ButtonLayout buttons[] = {
        {TabSheet1, btnFont, kFont, nullptr, [this] { btnFontClick(); }, true},
        {TabSheet2, btnSetPosition, kSetPosition, nullptr, [this] { btnSetPositionClick(); },
         false},
        {TabSheet4, btnAffirmationList, kList, L"BTN_LIST", [this] { Button1Click(); }, true},
        {Panel2, btnStart, kStart, L"BTN_START", [this] { btnStartClick(); }, true},
        {Panel2, btnStop, kStop, L"BTN_STOP", [this] { btnStopClick(); }, false},
        {Panel2, btnExit, kExit, L"BTN_EXIT", [this] { aExit.Execute(); }, true},
    };
    for (const ButtonLayout& b : buttons) {
        b.button.Create(b.parent, b.spec);
        if (b.glyph)
            b.button.SetGlyph(b.glyph);
        b.button.OnClick = b.click;
        b.button.SetEnabled(b.enabled);
    }

    Panel1.Create(TabSheet1, kPanel1, true);
    labelTestLabel.Create(Panel1, kTestLabel, SS_CENTER);
    SetSampleFont(sampleFont_);

    // The controls of the settings, each where its page has it; a radio
    // group's items in the order of the setting's values.
    rgPosition.Create(
        TabSheet2, kPosition,
        {Word(TWord::PositionAtCursor), Word(TWord::PositionCentre), Word(TWord::PositionStored)},
        -1);
    Label1.Create(TabSheet3, kLabel1);
    SpinOf(seInterval, TabSheet3, kInterval, TSetting::Interval);
    Label2.Create(TabSheet3, kLabel2);
    SpinOf(seFlash, TabSheet3, kFlash, TSetting::Flash);
    rgAffirmationSelect.Create(TabSheet4, kSelect,
                               {Word(TWord::SelectSequential), Word(TWord::SelectRandom)}, -1);
    rgMethod.Create(TabSheet5, kMethod, {Word(TWord::MethodFlash), Word(TWord::MethodPermanent)},
                    0);
    Label3.Create(TabSheet5, kLabel3);
    Label4.Create(TabSheet3, kLabel4);
    SpinOf(seAway, TabSheet3, kAway, TSetting::Away);
    ui::LabelFor(Label4, seAway);
    chkCalls.Create(TabSheet3, kCalls);
    CreateHoursPage();
    lGateStatus.Create(*this, kGateStatus, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS);
    const TSettingRow& opacity = SettingRow(TSetting::Opacity);
    trackOpacity.Create(TabSheet5, kOpacity, opacity.min, opacity.max, 1);
    for (const TSettingPlace& place : SettingPlaces()) {
        const TSetting setting = place.setting;
        if (place.spin)
            (this->*place.spin).OnChange = [this, setting] { SettingChanged(setting); };
        if (place.radio)
            (this->*place.radio).OnClick = [this, setting] { SettingChanged(setting); };
        if (place.slider)
            (this->*place.slider).OnChange = [this, setting] { SettingChanged(setting); };
        if (place.check)
            (this->*place.check).OnClick = [this, setting] { SettingChanged(setting); };
    }

    exitPicture_ = ui::LoadGlyph(L"BTN_EXIT", COLOR_MENU);
    PopupMenu.AddItem(kShowItemId, kShowItem, nullptr);
    PopupMenu.AddSubmenu(Word(TWord::PauseItem), {{kPauseQuarterId, Word(TWord::PauseQuarter)},
                                                  {kPauseHourId, Word(TWord::PauseHour)},
                                                  {kPauseTomorrowId, Word(TWord::PauseTomorrow)}});
    // Only while a pause holds.
    PopupMenu.AddItem(kResumeItemId, Word(TWord::ResumeItem), nullptr);
    PopupMenu.SetItemShown(kResumeItemId, false);
    PopupMenu.AddSeparator();
    PopupMenu.AddItem(kExitItemId, aExit.caption, exitPicture_.get());
    PopupMenu.SetDefaultItem(kShowItemId);
}

void TfmMain::SpinOf(ui::TSpinEdit& spin, ui::TWinParent& page, const ui::TControlSpec& spec,
                     TSetting setting) {
    spin.Create(page, spec, TControlPanel::RangeOf(setting), SettingRow(setting).defaultValue);
}

// Which control shows each setting.
std::span<const TfmMain::TSettingPlace> TfmMain::SettingPlaces() {
    static constexpr TSettingPlace places[] = {
        {TSetting::Interval, &TfmMain::seInterval, nullptr, nullptr, nullptr},
        {TSetting::Flash, &TfmMain::seFlash, nullptr, nullptr, nullptr},
        {TSetting::Method, nullptr, &TfmMain::rgMethod, nullptr, nullptr},
        {TSetting::Select, nullptr, &TfmMain::rgAffirmationSelect, nullptr, nullptr},
        {TSetting::Opacity, nullptr, nullptr, &TfmMain::trackOpacity, nullptr},
        {TSetting::Position, nullptr, &TfmMain::rgPosition, nullptr, nullptr},
        {TSetting::Away, &TfmMain::seAway, nullptr, nullptr, nullptr},
        {TSetting::Calls, nullptr, nullptr, nullptr, &TfmMain::chkCalls},
    };
    return places;
}

const TfmMain::TSettingPlace& TfmMain::PlaceOf(TSetting setting) {
    for (const TSettingPlace& place : SettingPlaces())
        if (place.setting == setting)
            return place;
    throw Exception("The setting has no control");
}

void TfmMain::SetSampleFont(const TFont& font) {
    sampleFont_.Assign(font);
    labelTestLabel.SetFont(ui::CreateFontFrom(DrawableFont(sampleFont_)),
                           ui::ColorToRGB(sampleFont_.Color));
}

// ------------------------------------------------------------ working hours

void TfmMain::CreateHoursPage() {
    chkLimited.Create(TabSheet6, kLimited);
    chkLimited.OnClick = [this] {
        if (fillingHours_)
            return;
        THoursPage page = HoursShown();
        TickLimited(page, page.limited);
        ShowHoursPage(page);
        HoursEdited();
    };
    for (std::int32_t day = 0; day < kDaysOfWeek; ++day) {
        THoursRowControls& row = hoursRows[static_cast<std::size_t>(day)];
        const int top = kHoursTop + day * kHoursPitch;
        row.day.Create(TabSheet6, {kDayLeft, top, kDayWidth, kHoursHeight, Word(kDayWords[day]),
                                   idHoursDay + day});
        row.day.OnClick = [this, day] { DayTicked(day); };
        for (std::int32_t range = 0; range < kRangesPerDay; ++range)
            row.dashes[static_cast<std::size_t>(range)].Create(
                TabSheet6,
                {kDashLeft[range], top + 3, kDashWidth, kHoursHeight - 3, Word(TWord::HoursDash)},
                SS_CENTER | SS_NOPREFIX);
        for (std::int32_t field = 0; field < kTimeFields; ++field) {
            ui::TEdit& edit = row.times[static_cast<std::size_t>(field)];
            edit.Create(TabSheet6,
                        {kTimeLeft[field], top, kTimeWidth, kHoursHeight, "",
                         idHoursTime + day * kTimeFields + field},
                        Format(kFieldNames[field], {DayName(day)}));
            edit.AcceptsChar = [](wchar_t c) { return IsTimeChar(static_cast<char16_t>(c)); };
            edit.OnRefusedChar = [this, &edit] { TellTimeFault(edit, TWord::HoursTimeChars); };
            edit.OnChange = [this] { HoursEdited(); };
            edit.OnExit = [this, day, field] { TimeLeft(day, field); };
        }
    }
    ShowHoursPage(HoursPageOf(""));
}

THoursPage TfmMain::HoursShown() const {
    THoursPage page;
    page.limited = chkLimited.Checked();
    for (std::size_t day = 0; day < hoursRows.size(); ++day) {
        page.rows[day].on = hoursRows[day].day.Checked();
        for (std::size_t field = 0; field < page.rows[day].times.size(); ++field)
            page.rows[day].times[field] = WideToWtf8(hoursRows[day].times[field].Text());
    }
    return page;
}

void TfmMain::ShowHoursPage(const THoursPage& page) {
    fillingHours_ = true;
    chkLimited.SetChecked(page.limited);
    for (std::size_t day = 0; day < hoursRows.size(); ++day) {
        hoursRows[day].day.SetChecked(page.rows[day].on);
        for (std::size_t field = 0; field < page.rows[day].times.size(); ++field) {
            const std::wstring text = base::Utf8ToWide(page.rows[day].times[field]);
            if (hoursRows[day].times[field].Text() != text)
                hoursRows[day].times[field].SetText(text);
        }
    }
    fillingHours_ = false;
    EnableHoursRows();
}

void TfmMain::ShowHours(const std::string& hours) {
    ShowHoursPage(HoursPageOf(hours));
}

// The rows answer only while the tick limits the show to them, and a day's
// times only while its own tick is on.
void TfmMain::EnableHoursRows() {
    const bool limited = chkLimited.Checked();
    for (THoursRowControls& row : hoursRows) {
        row.day.SetEnabled(limited);
        for (ui::TEdit& edit : row.times)
            edit.SetEnabled(limited && row.day.Checked());
    }
}

// Every change on the page: the text it makes goes to the core, unless a
// time cannot be read yet; the last text read stays stored meanwhile.
void TfmMain::HoursEdited() {
    if (fillingHours_)
        return;
    EnableHoursRows();
    if (const std::optional<std::string> text = HoursText(HoursShown()))
        Panel().HoursChanged(*text);
}

void TfmMain::DayTicked(std::int32_t day) {
    if (fillingHours_)
        return;
    THoursPage page = HoursShown();
    TickDay(page, day, page.rows[static_cast<std::size_t>(day)].on);
    ShowHoursPage(page);
    HoursEdited();
}

// A time left wrong is told at its field at once; what was stored stays.
void TfmMain::TimeLeft(std::int32_t day, std::int32_t field) {
    const TTimeFault fault = FieldFault(HoursShown(), day, field);
    if (fault != TTimeFault::None)
        TellTimeFault(
            hoursRows[static_cast<std::size_t>(day)].times[static_cast<std::size_t>(field)],
            FaultWord(fault));
}

void TfmMain::TellTimeFault(ui::TEdit& edit, TWord why) {
    MessageBeep(MB_ICONWARNING);
    edit.ShowBalloon(base::Utf8ToWide(Word(TWord::HoursFaultTitle)), base::Utf8ToWide(Word(why)));
    TAVIMOR_TEST_EVENT(
        (events::kTimeRefused + std::to_string(GetDlgCtrlID(edit.Handle())) + " " + Word(why))
            .c_str());
}

// ------------------------------------------------------------ life and title

void TfmMain::FormCreate() {
    TAVIMOR_TEST_EVENT(events::kMainCreated);
    // A copy started with administrator rights still hears the shell (the
    // icon's messages, a new taskbar) and a second start of the program,
    // which all come from processes with fewer rights. The end request is
    // not among them: a process with fewer rights may wake the program, not
    // end it.
    for (const UINT message :
         {kTrayMessage, ui::TNotifyIcon::TaskbarCreatedMessage(), ShowControlWindowMessage()})
        ChangeWindowMessageFilterEx(Handle(), message, MSGFLT_ALLOW, nullptr);
    // The notification area shows small icons: the small image, not the
    // large one shrunk by the shell.
    const auto smallIcon = [](const wchar_t* name) {
        return static_cast<HICON>(LoadImageW(ui::Application->Instance(), name, IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    };
    usualIcon_ = smallIcon(L"MAINICON");
    waitingIcon_ = smallIcon(L"WAITICON");
    TrayIcon.SetIcon(usualIcon_);
    Panel().TakeHotKey();
    // The settings are not saved from within another store's wait for a file.
    saveTimer_.OnTimer = [this] { ui::Application->AfterFileWaits([this] { Panel().SaveDue(); }); };
    pauseTimer_.OnTimer = [this] { Panel().PauseDue(base::SystemUtcMs()); };
    TrayIcon.Add(Handle());
    const NOTIFYICONDATAW& icon = TrayIcon.Data();
    TAVIMOR_TEST_EVENT((events::kTrayIconRecord + std::to_string(icon.cbSize) + " flags " +
                        std::to_string(icon.uFlags) + " message " +
                        std::to_string(icon.uCallbackMessage) + " id " + std::to_string(icon.uID) +
                        " version " + (TrayIcon.SpeaksVersion4() ? "4" : "1") + " tip " +
                        WideToWtf8(icon.szTip))
                           .c_str());
}

bool TfmMain::RegisterHotKey(const THotKey& key) {
    return ::RegisterHotKey(Handle(), kHotKeyId, key.modifiers, key.key);
}

void TfmMain::ShowTrayNote(const std::string& note) {
    const std::wstring title = ui::Application->Title();
    const std::wstring wide = base::Utf8ToWide(note);
    const std::u16string tip =
        TrayTip(std::u16string(title.begin(), title.end()),
                std::u16string(wide.begin(), wide.end()), ui::TNotifyIcon::kTipRoom);
    const std::wstring text(tip.begin(), tip.end());
    TrayIcon.ShowTip(text);
    TAVIMOR_TEST_EVENT((events::kTrayTip + WideToWtf8(text)).c_str());
}

void TfmMain::ShowGateStatus(const std::string& status, bool waiting) {
    lGateStatus.SetText(base::Utf8ToWide(status));
    TAVIMOR_TEST_EVENT((events::kGateStatus + status + (waiting ? " (waiting)" : "")).c_str());
    const HICON picture = waiting && waitingIcon_ ? waitingIcon_ : usualIcon_;
    if (TrayIcon.Data().hIcon == picture)
        return;
    TrayIcon.ShowIcon(picture);
    TAVIMOR_TEST_EVENT(
        (std::string(events::kTrayPicture) + (waiting ? "waiting" : "usual")).c_str());
}

void TfmMain::Tell(const std::string& text) {
    ui::Application->ShowMessageBox(base::Utf8ToWide(text), ui::Application->Title(), MB_OK);
}

void TfmMain::TellError(const std::string& text) {
    ui::Application->ShowException(Exception(text));
}

void TfmMain::WaitToSave(unsigned milliseconds) {
    saveTimer_.SetEnabled(false);
    if (milliseconds == 0)
        return;
    saveTimer_.SetInterval(milliseconds);
    saveTimer_.SetEnabled(true);
}

void TfmMain::WaitForPauseEnd(unsigned milliseconds) {
    pauseTimer_.SetEnabled(false);
    if (milliseconds == 0)
        return;
    pauseTimer_.SetInterval(milliseconds);
    pauseTimer_.SetEnabled(true);
}

void TfmMain::FormDestroy() {
    TAVIMOR_TEST_EVENT(events::kMainDestroyed);
    // A hot key never registered cannot be released: that failure means nothing.
    TrayIcon.Remove();
    UnregisterHotKey(Handle(), kHotKeyId);
}

void TfmMain::FormActivate() {
    Panel().Activated();
    ui::Application->AfterFileWaits([this] { Panel().Shown(); });
    // What a start without a window kept is told once the activation is done.
    if (Panel().HasKeptErrors())
        PostMessageW(Handle(), kTellKeptErrors, 0, 0);
}

void TfmMain::ShowTitle(const std::string& title) {
    SetCaption(base::Utf8ToWide(title));
}

void TfmMain::ShowSetting(TSetting setting, std::int32_t value) {
    const TSettingPlace& place = PlaceOf(setting);
    if (place.spin)
        (this->*place.spin).SetValue(value);
    else if (place.radio)
        (this->*place.radio).SetItemIndex(value);
    else if (place.slider)
        (this->*place.slider).SetPosition(value);
    else if (place.check)
        (this->*place.check).SetChecked(value != 0);
}

void TfmMain::SettingChanged(TSetting setting) {
    const TSettingPlace& place = PlaceOf(setting);
    if (place.spin)
        Panel().ValueChanged(setting, (this->*place.spin).Value());
    else if (place.radio)
        Panel().ValueChanged(setting, (this->*place.radio).ItemIndex());
    else if (place.slider)
        Panel().OpacityMoved((this->*place.slider).Position(), (this->*place.slider).Focused());
    else if (place.check)
        Panel().ValueChanged(setting, (this->*place.check).Checked() ? 1 : 0);
}

void TfmMain::ShowSampleFont(const TFont& font) {
    SetSampleFont(font);
}

void TfmMain::ShowRunState(bool showing) {
    if (showing) {
        // Stop first, so that the focus leaving Start lands on it.
        btnStop.SetEnabled(true);
        btnStart.SetEnabled(false);
        PageControl.SetEnabled(false);
        return;
    }
    btnStart.SetEnabled(true);
    PageControl.SetEnabled(true);
    // Start, not Exit, takes the focus from Stop: an Enter after Stop starts
    // the show again and never ends the program.
    if (GetFocus() == btnStop.Handle())
        SetFocus(btnStart.Handle());
    btnStop.SetEnabled(false);
}

void TfmMain::EnablePlacement(bool enabled) {
    btnSetPosition.SetEnabled(enabled);
}

void TfmMain::WarnNothingChosen() {
    ui::Application->ShowMessageBox(base::Utf8ToWide(kNothingChosen),
                                    base::Utf8ToWide(Word(TWord::WarningCaption)),
                                    MB_OK | MB_ICONWARNING);
}

void TfmMain::HideWindow() {
    Close();
}

TControlPanel& TfmMain::Panel() {
    if (!panel_)
        throw Exception("The control window was created before its core was given");
    return *panel_;
}

void TfmMain::FormClose(ui::TCloseAction& action) {
    // Closing never ends the program; the window only goes out of sight.
    action = ui::TCloseAction::caNone;
    Hide();
}

bool TfmMain::PreTranslateMessage(MSG& msg) {
    // The short cuts of the actions come before whichever control has the focus.
    if (ui::IsPlainKeyDown(msg, aHide.shortCut) && GetKeyState(VK_SHIFT) >= 0) {
        aHide.Execute();
        return true;
    }
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp turn the page,
    // as in every property sheet.
    if (msg.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
        (msg.wParam == VK_TAB || msg.wParam == VK_NEXT || msg.wParam == VK_PRIOR)) {
        const bool back =
            msg.wParam == VK_PRIOR || (msg.wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        TurnPage(back);
        return true;
    }
    return TForm::PreTranslateMessage(msg);
}

void TfmMain::TurnPage(bool back) {
    // The pages are greyed during a show; a greyed sheet does not turn.
    if (!PageControl.Enabled())
        return;
    const int count = PageControl.PageCount();
    PageControl.SetActivePageIndex((PageControl.ActivePageIndex() + (back ? count - 1 : 1)) %
                                   count);
    // The focus stays on the tabs when it was there, or goes to the new
    // page's first control.
    if (GetFocus() == PageControl.Handle())
        return;
    const HWND first = ui::NextTabStop(PageControl.ActiveSheet(), nullptr, false);
    SetFocus(first ? first : PageControl.Handle());
}

HWND TfmMain::InitialFocus() const {
    // The shown page's first control, as a property sheet gives it.
    if (PageControl.Enabled())
        if (const HWND first = ui::NextTabStop(PageControl.ActiveSheet(), nullptr, false))
            return first;
    return TForm::InitialFocus();
}

LRESULT TfmMain::WindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (TrayIcon.TaskbarCreated(msg))
        return 0;
    if (msg == ShowControlWindowMessage()) {
        // The program was started once more: this copy answers for it.
        Panel().Called();
        return 0;
    }
    if (msg == EndRequestMessage()) {
        // An installer about to replace the program, or a script, asks it to
        // end and store everything: as Exit does, the run loop ends once a
        // write under way is done, and the shutdown stores the rest.
        ui::Application->EndQuietly();
        aExitExecute();
        return 0;
    }
    if (msg == PauseRequestMessage()) {
        // A script's pause, as the icon's menu gives one.
        if (wp > static_cast<WPARAM>(kMaxPauseMinutes))
            return 0;
        const auto minutes = static_cast<std::int32_t>(wp);
        const TUtcMs now = base::SystemUtcMs();
        Panel().Pause(minutes > 0 ? PauseFor(now, minutes) : PauseUntilResumed(), now);
        return kRequestDone;
    }
    if (msg == ResumeRequestMessage()) {
        Panel().Resume();
        return kRequestDone;
    }
    switch (msg) {
    case kTrayMessage:
        TrayMessage(wp, lp);
        return 0;
    case WM_HOTKEY:
        WMHotkey(wp);
        return 0;
    case kTellKeptErrors:
        Panel().TellKeptErrors();
        return 0;
    case WM_TIMECHANGE:
        // The wait for a pause's end counts the time that passes, not the
        // clock's reading: a clock set anew is looked at now.
        Panel().PauseDue(base::SystemUtcMs());
        break;
    case WM_POWERBROADCAST:
        if (wp == PBT_APMRESUMEAUTOMATIC)
            Panel().PauseDue(base::SystemUtcMs());
        break;
    default:
        break;
    }
    return TForm::WindowMessage(msg, wp, lp);
}

// ------------------------------------------------------ icon, hot key, exit

// The layout check of every page with the fields at their widest values, and
// of the list window and the banner as they stand.
void TfmMain::TestDoor(unsigned door) {
    if (door != kDoorCheckLayout)
        return;
    for (const TSettingPlace& place : SettingPlaces())
        if (place.spin)
            (this->*place.spin).SetValue(TControlPanel::RangeOf(place.setting).max);
    THoursPage widest;
    widest.limited = true;
    for (THoursRow& row : widest.rows)
        row = {true, {"00:00", "00:00", "00:00", "00:00"}};
    ShowHoursPage(widest);
    const HWND tabs = PageControl.Handle();
    const int pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < pages; ++i) {
        SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
        NMHDR change{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)),
                     static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(Handle(), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
        TestCheckLayout(Handle(), ("fmMain page " + std::to_string(i)).c_str(), Dpi());
    }
    if (checkOtherLayouts_)
        checkOtherLayouts_();
}

void TfmMain::ComeForward() {
    const HWND own = Handle();
    const HWND waiting = GetLastActivePopup(own);
    const TFrontState state{IsWindowEnabled(own) != FALSE, IsWindowVisible(own) != FALSE,
                            waiting == own, IsWindowVisible(waiting) != FALSE,
                            IsWindowEnabled(waiting) != FALSE};
    if (FrontWindowOf(state) == TFront::Waiting) {
        SetForegroundWindow(waiting);
        BringWindowToTop(waiting);
        return;
    }
    Show();
    BringWindowToTop(own);
}

void TfmMain::TrayMessage(WPARAM wp, LPARAM lp) {
    switch (TrayActionOf(ui::TNotifyIcon::EventOf(lp), TrayIcon.SpeaksVersion4())) {
    case TTrayAction::Select:
        Panel().Called();
        break;
    case TTrayAction::MenuAtIcon:
        OpenTrayMenu(ui::TNotifyIcon::PointOf(wp));
        break;
    case TTrayAction::MenuAtCursor: {
        POINT at{};
        GetCursorPos(&at);
        OpenTrayMenu(at);
        break;
    }
    case TTrayAction::None:
        break;
    }
}

void TfmMain::OpenTrayMenu(POINT at) {
    PopupMenu.SetItemShown(kResumeItemId, Panel().PauseRuns(base::SystemUtcMs()));
    // The menu brings this window to the foreground first, so that its keys
    // work and a click elsewhere closes it.
    PopupMenu.Popup(Handle(), at);
    // The chosen item arrives as a posted command; this lets the menu's own
    // loop see that it is over.
    PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TfmMain::WMHotkey(WPARAM id) {
    if (id == kHotKeyId)
        Panel().Called();
}

void TfmMain::MenuCommand(WORD id) {
    // The menu's pauses take the path of a script's: stored, and the banner asked again.
    switch (id) {
    case kShowItemId:
        Panel().Called();
        break;
    case kPauseQuarterId:
        Panel().PauseChosen(TPauseChoice::Quarter, base::SystemUtcMs());
        break;
    case kPauseHourId:
        Panel().PauseChosen(TPauseChoice::Hour, base::SystemUtcMs());
        break;
    case kPauseTomorrowId:
        Panel().PauseChosen(TPauseChoice::Tomorrow, base::SystemUtcMs());
        break;
    case kResumeItemId:
        Panel().Resume();
        break;
    case kExitItemId:
        aExit.Execute();
        break;
    default:
        break;
    }
}

void TfmMain::DialogKey(ui::TDialogKey key) {
    // Only Exit ends the program: Enter that no button takes does nothing.
    if (key == ui::TDialogKey::dkEscape)
        aHide.Execute();
}

void TfmMain::aExitExecute() {
    TrayIcon.Remove();
    ui::Application->ProcessMessages();
    ui::Application->Terminate();
}

void TfmMain::aHideExecute() {
    Close();
}

// ---------------------------------------------------------------- the pages

void TfmMain::btnStartClick() {
    // A show reads the categories: not from within another store's wait.
    ui::Application->AfterFileWaits([this] { Panel().Start(); });
}

void TfmMain::btnStopClick() {
    Panel().Stop();
}

void TfmMain::btnFontClick() {
    TFont chosen;
    chosen.Assign(sampleFont_);
    if (!ui::ExecuteFontDialog(Handle(), chosen))
        return;
    Panel().FontChosen(chosen);
}

void TfmMain::btnSetPositionClick() {
    Panel().PlaceBanner();
}

void TfmMain::Button1Click() {
    Panel().ChooseList();
}
