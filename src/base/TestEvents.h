#pragma once
// The marks the test build records in its log, one name each for the program
// that records them and the tests that look for them, as the test doors are
// in "base/TestHooks.h".

namespace events {

// Start-up and shutdown, in their order.
inline constexpr char kOptionsCreated[] = "Options created, font height "; // + height, registry
inline constexpr char kOptionsLoaded[] = "Options loaded";
inline constexpr char kAppVersionRead[] = "AppVersion read";
inline constexpr char kApplicationCreated[] = "Application created";
inline constexpr char kMainCreated[] = "fmMain.FormCreate";
inline constexpr char kBannerCreated[] = "fmBanner.FormCreate";
inline constexpr char kListCreated[] = "fmAffirmations.FormCreate";
inline constexpr char kRunning[] = "running";
inline constexpr char kMainFirstActivate[] = "fmMain.FirstActivate";
inline constexpr char kStartedInNotificationArea[] = "started in the notification area";
inline constexpr char kRunLoopEnded[] = "run loop ended";
inline constexpr char kSessionEnding[] = "session ending";
// Another process asked the run to end ("/exit").
inline constexpr char kEndAsked[] = "end asked";
inline constexpr char kListDestroyed[] = "fmAffirmations.FormDestroy";
inline constexpr char kMainDestroyed[] = "fmMain.FormDestroy";
inline constexpr char kAppVersionReleased[] = "AppVersion released";
inline constexpr char kOptionsReleased[] = "Options released";
inline constexpr char kProcessEnding[] = "process ending";
// A second start that woke the first copy and ends.
inline constexpr char kAnotherCopyRuns[] = "another copy runs";

// Input handled: every key and click the test sent before its fence key.
inline constexpr char kInputFence[] = "input fence";

// Errors shown, and what was stored.
inline constexpr char kErrorBox[] = "error box";
inline constexpr char kErrorDuringSessionEnd[] = "error during session end";
inline constexpr char kSettingsSaved[] = "settings saved";
inline constexpr char kCategoriesSaved[] = "categories saved";
// A pause between two tries of a file that another program holds.
inline constexpr char kFileWait[] = "file wait";
// A request that would read or write a store, held until the file wait ends.
inline constexpr char kHeldUntilFileWaitEnds[] = "held until the file wait ends";
// A read of the settings' store; a save that found the store held by
// another copy's save and waited for it.
inline constexpr char kSettingsRead[] = "settings read";
inline constexpr char kSettingsStoreWaited[] = "settings store waited";

// The notification icon and the hot key; each name ending in a space is
// followed by the detail.
inline constexpr char kTrayIconAdded[] = "tray icon added";
inline constexpr char kTrayIconRefused[] = "tray icon refused";
inline constexpr char kTrayIconRecord[] = "tray icon size ";
inline constexpr char kTrayTip[] = "tray tip ";
inline constexpr char kHotKey[] = "hot key ";

// The banner. "shown " and "hidden " go on with the trace time in
// milliseconds ("shown " then with the text); a show is shown again only when
// it was raised or repainted. "first frame " gives the text painted before
// the banner was seen.
inline constexpr char kShowStarted[] = "show started";
// A show that was on when the program last ended, going on at this start.
inline constexpr char kShowTakenUp[] = "show taken up";
// A pause asked for, in its stored form: 0 none, -1 until resumed, else its
// end in minutes since 1970 UTC.
inline constexpr char kPauseSet[] = "pause ";
inline constexpr char kShown[] = "shown ";
inline constexpr char kHidden[] = "hidden ";
inline constexpr char kFirstFrame[] = "first frame ";
inline constexpr char kUserPresents[] = "user presents";
// The answer to whether the user can be shown something, when it changes.
inline constexpr char kUserState[] = "user state "; // + the number
// The test build's answered wall clock when it changes: milliseconds since
// 1970 UTC.
inline constexpr char kClockAnswered[] = "clock ";
// The gate's answer when it changes: the number of the reason that holds the
// show back, or "free".
inline constexpr char kGateAnswer[] = "gate ";
// The control window's status line as it changes, then " (waiting)" while the
// show waits.
inline constexpr char kGateStatus[] = "status line ";
// One flash: frames, period, vblank, planned and actual show, planned hide,
// the hide aimed at once it showed, actual hide (all in 100 ns of the
// performance counter), and 1 when late.
inline constexpr char kFlash[] = "flash ";
inline constexpr char kLeftOutOfCapture[] = "left out of capture";
inline constexpr char kCaptureExclusionNotAsked[] = "capture exclusion not asked";
inline constexpr char kCaptureExclusionRefused[] = "capture exclusion refused";
inline constexpr char kActiveList[] = "active list ";
inline constexpr char kCategoriesShown[] = "categories shown "; // + the texts, "|" between
inline constexpr char kEntriesShown[] = "entries shown ";       // + the texts, "|" between

// Layout, and what follows a window class name.
inline constexpr char kLayoutFault[] = "layout fault ";
inline constexpr char kLayoutChecked[] = "layout checked ";
inline constexpr char kDestroyed[] = " destroyed";
inline constexpr char kDisplayChanged[] = " display changed";
inline constexpr char kLaidOutAt[] = " laid out at "; // + dpi + " dpi"
// A form took the system colours anew: + "high contrast" or "ordinary".
inline constexpr char kColorsTaken[] = " colours taken, ";

} // namespace events
