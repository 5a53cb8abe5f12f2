// The shipped program's answers to the test hooks: nothing is recorded,
// refused or opened.
#include "base/TestHooks.h"

bool TestBuild() {
    return false;
}
void TestEvent(const char*) {}
bool TestRefuses(const char*) {
    return false;
}
unsigned TestDelayMs(const char*, unsigned normal) {
    return normal;
}
unsigned TestAnswer(const char*, unsigned real) {
    return real;
}
void TestCheckLayout(HWND__*, const char*, int) {}
