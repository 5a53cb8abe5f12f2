#include "ui/Win32.h"

#include "settings/CodePage.h"

#include <vector>

namespace ui {

void SetCloaked(HWND window, bool cloaked) {
    using SetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    constexpr DWORD kCloak = 13; // DWMWA_CLOAK
    // Loaded at the first use; a system without it has no compositor to fool.
    static const auto set = [] {
        const HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm ? reinterpret_cast<SetAttributeFn>(
                         reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))
                   : nullptr;
    }();
    if (!set)
        return;
    const BOOL value = cloaked ? TRUE : FALSE;
    set(window, kCloak, &value, sizeof value);
}

int ScreenDpi() {
    static const int dpi = [] {
        const UniqueScreenDc dc(GetDC(nullptr));
        const int read = GetDeviceCaps(dc.get(), LOGPIXELSY);
        return read > 0 ? read : 96;
    }();
    return dpi;
}

int Scaled(int value96) {
    return MulDiv(value96, ScreenDpi(), 96);
}

RECT Scaled(const RECT& rect96) {
    return {Scaled(rect96.left), Scaled(rect96.top), Scaled(rect96.right), Scaled(rect96.bottom)};
}

namespace {
std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty())
        return {};
    const int n =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}
} // namespace

std::wstring Utf8ToWide(std::string_view text) {
    return ToWide(CP_UTF8, text);
}
std::wstring AnsiToWide(std::string_view text) {
    return ToWide(CP_ACP, text);
}

std::string WideToAnsi(std::wstring_view text) {
    if (text.empty())
        return {};
    // Without best fit, a letter the code page lacks becomes "?" rather than a look-alike.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        out.data(), n, nullptr, nullptr);
    return out;
}

namespace {
class TWin32CodePage : public TAnsiCodePage {
public:
    std::u16string ToUnicode(std::string_view bytes) const override {
        const std::wstring w = AnsiToWide(bytes);
        return std::u16string(w.begin(), w.end());
    }
    std::string FromUnicode(std::u16string_view text) const override {
        return WideToAnsi(std::wstring(text.begin(), text.end()));
    }
};
} // namespace

void InstallSystemCodePage() {
    static const TWin32CodePage system;
    SetSystemCodePage(&system);
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ExeNameWide() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n < buf.size())
            return std::wstring(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

std::string ExeNameAnsi() {
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n < buf.size())
            return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

bool IsExistingFile(const std::string& ansiPath) {
    const DWORD attributes = GetFileAttributesA(ansiPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace ui
