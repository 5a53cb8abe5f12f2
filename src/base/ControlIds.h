#pragma once
// The id of every control of the program's windows, in one table: a window
// creates its controls with these, and whoever drives or reads a window from
// outside (the accessibility tools, the end-to-end tests) finds a control by
// its id rather than by its caption, which may change with the words.
//
// The ids start above those the dialog manager gives a meaning (IDOK, IDCANCEL
// and the other answers of a box stay below 100) and above those a form hands
// out to its unnamed parts, and stay below the commands of the menus.
// A radio group's buttons take the ids right after the group's, one for each
// item in the order of its items.

enum TControlId : int {
    kFirstControlId = 1000,

    // The control window.
    idMainPages = kFirstControlId,
    idFontPage,
    idPositionPage,
    idIntervalPage,
    idListPage,
    idMethodPage,
    idButtonStrip,
    idStart,
    idStop,
    idExit,
    idChangeFont,
    idSamplePanel,
    idSampleText,
    idPosition,
    idPositionAtCursor,
    idPositionCentre,
    idPositionStored,
    idSetPosition,
    idIntervalLabel,
    idInterval,
    idFlashLabel,
    idFlash,
    idChooseList,
    idSelect,
    idSelectSequential,
    idSelectRandom,
    idMethod,
    idMethodFlash,
    idMethodPermanent,
    idOpacityLabel,
    idOpacity,
    idGateStatus,
    // The working hours' page: its tick, a tick for each weekday from Monday
    // (idHoursDay + day), and the four time fields of each day, a range's
    // start and end, then the second's (idHoursTime + day * 4 + field).
    idWhenPage,
    idHoursLimited,
    idHoursDay,
    idHoursTime = idHoursDay + 7,
    idAwayLabel = idHoursTime + 7 * 4,
    idAway,
    idCalls,

    // The list window.
    idClose = 1100,
    idEntries,
    idCategories,
    idCategoriesLabel,
    idEntriesLabel,
    idAddEntry,
    idEditEntry,
    idRemoveEntry,
    idAddCategory,
    idRemoveCategory,
    idOpenFolder,

    // The banner.
    idBannerOk = 1200,

    // The one-line text dialog.
    idPromptLabel = 1300,
    idPromptText,
    idPromptOk,
    idPromptCancel,

    kLastControlId
};

// The first id a form hands out to a control without a name: the parts of a
// control (a page's sheet created by its page control has a name; the arrows
// of a spin edit are no control of their own) and controls of tests.
inline constexpr int kFirstUnnamedControlId = 100;
