#pragma once
// Every word the program says in its own voice: captions, menu items, tips,
// boxes and the messages of its errors, in one table (UTF-8, Czech). A window
// or a message asks for its word here and never spells it, so the texts can be
// read, checked and, some day, translated in one place.
//
// A word with "%s" in it is a pattern: Format puts the given texts in its
// places, in order.

#include <initializer_list>
#include <string>
#include <string_view>

enum class TWord {
    // The control window: its title, its pages and its buttons.
    TitlePrefix,
    CreditSuffix,
    PageFont,
    PagePosition,
    PageInterval,
    PageList,
    PageMethod,
    PageWhen,
    Start,
    Stop,
    Exit,
    ChangeFont,
    SampleText,
    PositionGroup,
    PositionAtCursor,
    PositionCentre,
    PositionStored,
    SetPosition,
    IntervalLabel,
    FlashLabel,
    ChooseList,
    SelectGroup,
    SelectSequential,
    SelectRandom,
    MethodGroup,
    MethodFlash,
    MethodPermanent,
    OpacityLabel,
    NothingChosen,
    WarningCaption,
    HotKeyTaken,
    // The "Kdy" page: the tick of the working hours, the days of its rows,
    // the dash between a range's times, each time field's name for a screen
    // reader (after its day), what a refused time is told, the calls and the
    // away minutes.
    HoursLimited,
    DayMonday,
    DayTuesday,
    DayWednesday,
    DayThursday,
    DayFriday,
    DaySaturday,
    DaySunday,
    HoursDash,
    HoursFieldFrom,
    HoursFieldTo,
    HoursFieldFromSecond,
    HoursFieldToSecond,
    HoursFaultTitle,
    HoursTimeChars,
    HoursNotATime,
    HoursNoStartAt24,
    HoursMissingTime,
    HoursNoRange,
    HoursSameTimes,
    CallsCheck,
    AwayLabel,
    // The notification icon: its menu and its tip.
    ShowItem,
    PauseItem,
    PauseQuarter,
    PauseHour,
    PauseTomorrow,
    ResumeItem,
    SomethingToSee,
    TrayKeyWinSpace,
    TrayKeyWinAltSpace,
    TrayKeyNone,
    // The list window.
    ListTitle,
    Close,
    CategoriesLabel,
    EntriesLabel,
    // The list window's edits: its buttons and menu items, its dialogs and
    // questions, and why a text or a name is refused.
    AddEntry,
    EditEntry,
    RemoveEntry,
    AddCategory,
    RemoveCategory,
    OpenFolder,
    NewEntryTitle,
    EditEntryTitle,
    NewCategoryTitle,
    EntryPrompt,
    CategoryPrompt,
    AskRemoveEntry,
    AskRemoveCategory,
    EntryEmpty,
    EntryDash,
    EntryLineBreak,
    EntryNotInCp1250,
    EntryNotInUtf8,
    CategoryNameEmpty,
    CategoryNameChars,
    CategoryNameReserved,
    CategoryNameEnd,
    CategoryNameLong,
    CategoryNameTaken,
    CategoryAppeared,
    EntryGone,
    EntryGoneMeanwhile,
    EntryReadAsUtf8,
    // The banner.
    BannerOk,
    // A check list's items as the accessibility tools name their action.
    Check,
    Uncheck,
    // A dialog's answers, and what a one-line text dialog refuses by itself.
    Ok,
    Cancel,
    TextOnOneLine,
    // What the shell's file services could not do.
    CannotRecycle,
    CannotOpenFolder,
    // What the saving of the check marks tells.
    Quoted,
    AndMore,
    CategoryGone,
    CategoryReadInPart,
    CategoryChangedMeanwhile,
    CategoriesReadInPart,
    // The settings.
    SettingsNotStored,
    SettingsNotHeld,
    // Errors.
    UnknownError,
    EmptyKey,
    KeyNotFound,
    CannotOpenFile,
    CannotCreateFile,
    StreamReadError,
    StreamWriteError,
    StreamErrorIn,
    // What holds the show back, for the icon's tip and the status line (the
    // status line gives the first letter as a capital), and the day its end
    // falls on, after "do".
    GatePaused,
    GatePausedUntil,
    GateOutsideHours,
    GateOutsideHoursUntil,
    GateLocked,
    GatePresenting,
    GateFullScreen,
    GateCall,
    GateFocus,
    GateDisplayOff,
    GateAway,
    GateTomorrowAt,
    GateMondayAt,
    GateTuesdayAt,
    GateWednesdayAt,
    GateThursdayAt,
    GateFridayAt,
    GateSaturdayAt,
    GateSundayAt,
    // The stored working hours could not be read: told once, then always.
    HoursUnreadable,
    // What the file layer tells of a rewrite in place that did not end.
    RewriteUnfinished,
    RewriteDropped,
    Count
};

// The word's text, UTF-8; stays valid for the whole run.
const char* Word(TWord word);

// The pattern's "%s" places filled with the texts in order; a place without a
// text stays empty, and a text is never read for places of its own.
std::string Format(TWord pattern, std::initializer_list<std::string_view> texts);
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> texts);
