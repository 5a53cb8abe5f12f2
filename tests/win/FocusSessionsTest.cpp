#include "banner/FocusSessions.h"
#include "base/WinApi.h"

#include <objbase.h>
#include <roapi.h>
#include <winstring.h>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Whether the Windows Runtime of this system has the focus sessions' class:
// Wine's does not, which is what the probe is tried against here.
bool SystemHasFocusSessions() {
    using CreateStringFn = HRESULT(WINAPI*)(const wchar_t*, UINT32, HSTRING*);
    using DeleteStringFn = HRESULT(WINAPI*)(HSTRING);
    using GetFactoryFn = HRESULT(WINAPI*)(HSTRING, REFIID, void**);
    const auto create =
        base::SystemFunctionAs<CreateStringFn>(L"combase.dll", "WindowsCreateString");
    const auto remove =
        base::SystemFunctionAs<DeleteStringFn>(L"combase.dll", "WindowsDeleteString");
    const auto getFactory =
        base::SystemFunctionAs<GetFactoryFn>(L"combase.dll", "RoGetActivationFactory");
    if (!create || !remove || !getFactory)
        return false;
    constexpr wchar_t kName[] = L"Windows.UI.Shell.FocusSessionManager";
    HSTRING name = nullptr;
    if (FAILED(create(kName, static_cast<UINT32>(std::size(kName) - 1), &name)))
        return false;
    IUnknown* factory = nullptr;
    const HRESULT hr = getFactory(name, __uuidof(IUnknown), reinterpret_cast<void**>(&factory));
    remove(name);
    if (factory)
        factory->Release();
    return SUCCEEDED(hr);
}

// Where the system has no focus sessions (Windows before 11, and Wine), the
// probe answers at every ask that none runs, and never fails: in a COM
// apartment, where the question reaches the Windows Runtime, and outside one,
// where the Runtime refuses it.
TEST(FocusSessionsTest, WithoutTheSystemsClassNoSessionRuns) {
    for (const bool apartment : {true, false}) {
        if (apartment) {
            ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
            ASSERT_FALSE(SystemHasFocusSessions()) << "the test bed lacks the class";
        }
        {
            TFocusSessions sessions;
            for (int ask = 0; ask < 3; ++ask) {
                EXPECT_FALSE(sessions.Active()) << apartment << " " << ask;
                EXPECT_FALSE(sessions.Found()) << apartment << " " << ask;
            }
        }
        if (apartment)
            CoUninitialize();
    }
}

} // namespace
