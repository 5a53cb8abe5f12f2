#pragma once
// The one gate of the show: whether it may run now, and when it may not, why
// and until when. Every rule is here; what the rules look at (the clock and
// its zone, the system's answer about the user, the idle time, the display,
// the presence, the camera and microphone records, a focus session, the
// pause) comes in as a value, read by whoever can reach the system, so the
// gate answers the same for the same inputs whenever it is asked: after a
// sleep, a change of the clock or a restart alike.

#include "banner/WallClock.h"
#include "banner/WorkingHours.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The answers of the system's question whether the user can be shown
// something now, as Windows numbers them.
enum TUserState : std::int32_t {
    usNotPresent = 1, // a locked screen or a screen saver
    usBusy = 2,       // a full-screen program that is not exclusive
    usFullScreen = 3, // an exclusive full-screen Direct3D program
    usPresenting = 4, // presentation settings on
    usAccepting = 5,  // nothing special
    usQuietTime = 6,  // the first hour after setting up the system
    usAppFocus = 7,   // a program of the Store in front
};

// The display's power as the console's display state reports it.
enum TDisplayPower : std::int32_t { dpOff = 0, dpOn = 1, dpDimmed = 2 };
// The user's presence as the session reports it, where the system sends it.
enum TUserPresence : std::int32_t { upPresent = 0, upNotPresent = 1, upInactive = 2 };

// Why the show waits. When several reasons hold, the first in this order is
// named: what the user chose (a pause, the working hours), which also has a
// known end, before what the moment brings, and among those the one that
// hides the screen from everyone before the ones that keep only the show away.
enum class TGateReason : std::int32_t {
    Paused,
    OutsideHours,
    Locked,     // a locked screen or a screen saver
    Presenting, // presentation settings on
    FullScreen, // an exclusive full-screen program
    Call,       // another program uses the camera or the microphone
    Focus,      // a focus session runs
    DisplayOff,
    Away, // no input for a while, or the system says the user is away
    Count
};

// The reason the system's answer gives, if any: a topmost window would be in
// the way or seen by no one. Over a borderless full-screen video or game the
// show goes on.
std::optional<TGateReason> UserStateReason(std::int32_t userState);

// A pause ends at a UTC instant (so a change of the zone or the clock moves
// nothing but the reading), or when the user resumes the show.
enum class TPauseKind { None, Until, UntilResumed };
struct TPause {
    TPauseKind kind = TPauseKind::None;
    TUtcMs end = 0; // Until only; a whole minute
    bool operator==(const TPause&) const = default;
};
// A pause of so many minutes, to the whole minute nearest its end, so that
// the end told as H:MM is the end kept (and the stored minute holds it all).
TPause PauseFor(TUtcMs now, std::int32_t minutes);
// Until the coming local midnight ("do zítřka"), also a minute before it.
TPause PauseUntilTomorrow(const TTimeZone& zone, TUtcMs now);
TPause PauseUntilResumed();
bool PauseHolds(const TPause& pause, TUtcMs now);
// The stored form, one whole number: 0 no pause, -1 until resumed, else the
// end in minutes since 1970-01-01 UTC. A stored number that is none of these
// is no pause.
std::int32_t StoredPause(const TPause& pause);
TPause PauseFromStored(std::int32_t stored);

// The settings the gate keeps to.
struct TGateSettings {
    THours hours;                 // always by default
    std::int32_t awayMinutes = 5; // 0: the desk is never taken as empty
    bool calls = true;            // wait while another program holds the camera or microphone
};

// What the system says at the moment of asking.
struct TGateInputs {
    TUtcMs now = 0;
    std::int32_t userState = usAccepting; // a TUserState
    std::uint32_t idleMs = 0;             // since the user's last input
    std::int32_t display = dpOn;          // a TDisplayPower
    std::int32_t presence = upPresent;    // a TUserPresence
    bool callInProgress = false;          // the records' verdict (DeviceInUse)
    bool focusSession = false;
    TPause pause;
};

struct TGateAnswer {
    std::uint32_t held = 0;            // a bit for each reason that holds
    std::optional<TGateReason> reason; // the one named; none: the show may run
    std::optional<TUtcMs> until;       // where the named reason's end is known
    TLocalMs localNow = 0;
    std::optional<TLocalMs> localUntil;

    bool MayShow() const { return !reason; }
    bool Holds(TGateReason r) const { return (held >> static_cast<std::int32_t>(r)) & 1u; }
};

TGateAnswer AskGate(const TGateSettings& settings, const TGateInputs& inputs,
                    const TTimeZone& zone);

// One record of the system's camera or microphone consent store: the key's
// name (a packaged program's name, or under NonPackaged a program's path with
// '#' for '\'), and the FILETIMEs of its last use.
struct TConsentRecord {
    std::string key; // UTF-8
    bool nonPackaged = false;
    std::uint64_t lastUsedStart = 0;
    std::uint64_t lastUsedStop = 0;
};
// Whether a program other than this one (its path, UTF-8) uses the device: a
// record started and not stopped. Paths are compared without regard to case,
// as Windows names files (for the Latin letters of Czech and its neighbours;
// other letters as they are).
bool DeviceInUse(std::span<const TConsentRecord> records, std::string_view ownPath);

// What holds the show back and until when, for the icon's tip: "pozastaveno
// do 14:30", "mimo pracovní dobu do zítřka 8:00"; empty when the show may run.
std::string GateNote(const TGateAnswer& answer);
// The same as a status line: "Pozastaveno do 14:30".
std::string GateStatus(const TGateAnswer& answer);
// The end as the user reads it: "14:30" within the coming day (the next time
// the clock shows it), "zítřka 8:00" tomorrow, "pondělí 8:00" on a later day
// (after "do", so the day names take their genitive).
std::string UntilText(TLocalMs now, TLocalMs until);
