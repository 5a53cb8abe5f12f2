#pragma once
// Marks in the life of the program that the end-to-end tests watch. The shipped
// program compiles them away; the test build records each one in a log beside
// the executable and can be told to fail at one.

#ifdef TAVIMOR_TEST_BUILD
void TestEvent(const char* what);
#define TAVIMOR_TEST_EVENT(what) ::TestEvent(what)
#else
#define TAVIMOR_TEST_EVENT(what) ((void)0)
#endif
