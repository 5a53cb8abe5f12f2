#pragma once
// Marks in the life of the program that the end-to-end tests watch. The shipped
// program compiles them away; the test build records each one in a log beside
// the executable and can be told to fail at one.

#ifdef TAVIMOR_TEST_BUILD
void TestEvent(const char* what);
// True when the test asks the named system call to be refused ("refuse <call>"
// on a line of the same file), so that the program's answer to a refusal can be seen.
bool TestRefuses(const char* call);
// Logs every fault of a window's layout, then "layout checked <name>".
struct HWND__;
void TestCheckLayout(HWND__* window, const char* name);
#define TAVIMOR_TEST_EVENT(what) ::TestEvent(what)
#define TAVIMOR_TEST_REFUSES(call) ::TestRefuses(call)
#else
#define TAVIMOR_TEST_EVENT(what) ((void)0)
#define TAVIMOR_TEST_REFUSES(call) false
#endif
