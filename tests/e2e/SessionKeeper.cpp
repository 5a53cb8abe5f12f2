// Holds a Wine session's desktop open while the tests run in it.
//
// Wine closes a desktop, and ends its explorer (the desktop window and the
// notification area), about a second after the last program using it has
// ended. A test's program then brought up a new explorer, which took the
// test's output with it: the test counted as running until that explorer
// ended too, and the next one paid for another. This program brings the
// desktop up with nothing of a test's, keeps it up for the whole run, as the
// one shell of a Windows session is, and makes the file named on its command
// line once the desktop is there.
#include <windows.h>

#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Asking for the desktop window is what makes Wine start its explorer.
    if (!GetDesktopWindow())
        return 1;
    // A window, though one never shown or listed, makes this a program of
    // the desktop, which is what keeps it open.
    if (!CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
        return 2;
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args && count > 1) {
        HANDLE ready = CreateFileW(args[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready == INVALID_HANDLE_VALUE)
            return 3;
        CloseHandle(ready);
    }
    LocalFree(args);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
