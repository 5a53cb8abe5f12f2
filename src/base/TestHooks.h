#pragma once
// Marks in the life of the program that the end-to-end tests watch. The test
// build records each one in a log beside the executable and can be told to
// fail at one; the shipped program passes them by.

// The test build's back doors: messages (WM_APP + n) the end-to-end tests send
// to the program's windows. One list for the program and the tests.
enum TestDoor : unsigned {
    kDoorStartShow = 0x8000 + 1, // banner: a show of the lines of "active-list.txt"
    kDoorStopShow,               // banner
    kDoorPreview,                // banner: the opacity preview
    kDoorPlace,                  // banner: hand placement
    kDoorOpenList,               // list window: opens modally
    kDoorActiveList,             // list window: logs the active list
    kDoorListItems,              // list window: logs the items both lists show
    kDoorCheckLayout,            // control window: logs the layout check of every window
    kDoorFlashMany,              // banner: 200 flashes driven directly
    kDoorLayOutAt,               // any form: laid out as at the resolution in wParam
    kDoorSettle,                 // any form: handles the window system's events come so far
};

// The hooks are chosen when the program is linked: the shipped program links
// answers that do nothing ("app/ShippedHooks.cpp"), the test build the ones
// that record and refuse. Every caller asks TestBuild() first, so the shipped
// program builds no event text and opens no back door.
bool TestBuild();
void TestEvent(const char* what);
// True when the test asks the named system call to be refused ("refuse <call>"
// on a line of the same file), so that the program's answer to a refusal can be seen.
bool TestRefuses(const char* call);
// The length of the named wait: the given one, or another that the test asks
// for ("delay <name> <ms>" on a line of the same file).
unsigned TestDelayMs(const char* name, unsigned normal);
// The answer to a question about the system: the real one, or another that
// the test asks for ("answer <question> <n>" on a line of the same file).
unsigned TestAnswer(const char* question, unsigned real);
// Logs every fault of a window's layout at its resolution, then "layout
// checked <name>".
struct HWND__;
void TestCheckLayout(HWND__* window, const char* name, int dpi);

constexpr bool IsTestDoor(unsigned message) {
    return message >= kDoorStartShow && message <= kDoorSettle;
}

#define TAVIMOR_TEST_EVENT(what) (::TestBuild() ? ::TestEvent(what) : (void)0)
#define TAVIMOR_TEST_REFUSES(call) (::TestBuild() && ::TestRefuses(call))
