#include "banner/FocusSessions.h"

#include "base/WinApi.h"

#include <inspectable.h>

#include <iterator>
#include <memory>

namespace {
// The system's focus sessions, as the Windows Runtime lays them out: the
// statics of Windows.UI.Shell.FocusSessionManager (GetDefault, then
// IsSupported) and the manager's first method (IsFocusActive). Only the
// methods asked for are declared.
constexpr wchar_t kClassName[] = L"Windows.UI.Shell.FocusSessionManager";
constexpr GUID kStaticsIid = {
    0x834df764, 0xcb9a, 0x5d0a, {0xaa, 0x9f, 0x73, 0xdf, 0x4f, 0x24, 0x93, 0x95}};

struct IFocusManager : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_IsFocusActive(boolean* active) = 0;
};
struct IFocusManagerStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetDefault(IFocusManager** manager) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSupported(boolean* supported) = 0;
};

// combase.dll is Windows 8's: taken at run time, so that Windows 7 starts.
using CreateStringFn = HRESULT(WINAPI*)(const wchar_t*, UINT32, HSTRING*);
using DeleteStringFn = HRESULT(WINAPI*)(HSTRING);
using GetFactoryFn = HRESULT(WINAPI*)(HSTRING, REFIID, void**);

struct TStringDeleter {
    DeleteStringFn remove;
    void operator()(HSTRING__* text) const noexcept { remove(text); }
};
using UniqueString = std::unique_ptr<HSTRING__, TStringDeleter>;

template <class T> struct TComRelease {
    void operator()(T* object) const noexcept { object->Release(); }
};
template <class T> using UniqueCom = std::unique_ptr<T, TComRelease<T>>;

// The manager where the system has one and supports it; null otherwise.
IFocusManager* FindManager() {
    static const auto create =
        base::SystemFunctionAs<CreateStringFn>(L"combase.dll", "WindowsCreateString");
    static const auto remove =
        base::SystemFunctionAs<DeleteStringFn>(L"combase.dll", "WindowsDeleteString");
    static const auto getFactory =
        base::SystemFunctionAs<GetFactoryFn>(L"combase.dll", "RoGetActivationFactory");
    if (!create || !remove || !getFactory)
        return nullptr;
    HSTRING raw = nullptr;
    if (FAILED(create(kClassName, static_cast<UINT32>(std::size(kClassName) - 1), &raw)) || !raw)
        return nullptr;
    const UniqueString name(raw, TStringDeleter{remove});
    void* factory = nullptr;
    if (FAILED(getFactory(name.get(), kStaticsIid, &factory)) || !factory)
        return nullptr;
    const UniqueCom<IFocusManagerStatics> statics(static_cast<IFocusManagerStatics*>(factory));
    boolean supported = 0;
    if (FAILED(statics->get_IsSupported(&supported)) || !supported)
        return nullptr;
    IFocusManager* manager = nullptr;
    if (FAILED(statics->GetDefault(&manager)))
        return nullptr;
    return manager;
}
} // namespace

void TFocusSessions::TRelease::operator()(void* object) const noexcept {
    static_cast<IFocusManager*>(object)->Release();
}

TFocusSessions::TFocusSessions() = default;

TFocusSessions::~TFocusSessions() = default;

bool TFocusSessions::Active() {
    // The system is asked for its manager once: where it has none, or does
    // not support the sessions, it will not have them later in the run.
    if (!sought_) {
        sought_ = true;
        manager_.reset(FindManager());
    }
    if (!manager_)
        return false;
    boolean active = 0;
    if (SUCCEEDED(static_cast<IFocusManager*>(manager_.get())->get_IsFocusActive(&active)))
        return active != 0;
    // A manager that stopped answering (its service went with a restart of
    // the shell) is let go and sought again at the next ask.
    manager_.reset();
    sought_ = false;
    return false;
}
