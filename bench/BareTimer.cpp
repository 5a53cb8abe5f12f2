// The floor for the permanent banner's beat: a hidden window whose 20 ms
// timer does nothing, run until it is ended.
#include <windows.h>

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"BareTimer";
    RegisterClassW(&wc);
    HWND h = CreateWindowExW(0, L"BareTimer", L"BareTimer", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, instance, nullptr);
    SetTimer(h, 1, 20, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
