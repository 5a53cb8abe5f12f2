#include "base/ShellFiles.h"

#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>

namespace base {

namespace {

// The shell's file operation object, as the platform's headers name it
// (CLSID_FileOperation), spelt here so that no GUID library is linked.
constexpr CLSID kFileOperationClass = {
    0x3ad05575, 0x8857, 0x4850, {0x92, 0x77, 0x11, 0xb8, 0x5b, 0xdb, 0x8e, 0x09}};

// A COM interface held for a scope.
template <class T> class TComHeld {
public:
    TComHeld() = default;
    ~TComHeld() {
        if (p_)
            p_->Release();
    }
    TComHeld(const TComHeld&) = delete;
    TComHeld& operator=(const TComHeld&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    void** out() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

// The error number an HRESULT carries: the system's own where it wraps one,
// else the HRESULT itself, which the system's messages know as well.
unsigned long ErrorOf(HRESULT result) {
    return HRESULT_FACILITY(result) == FACILITY_WIN32
               ? static_cast<unsigned long>(HRESULT_CODE(result))
               : static_cast<unsigned long>(result);
}

// An undo record is kept only for a full path.
std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        throw ERecycleError(path, GetLastError());
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        throw ERecycleError(path, GetLastError());
    full.resize(length);
    return full;
}

// Recycled, undoable, without a window of the shell's, except the question
// before a file that cannot be recycled is deleted for good.
constexpr DWORD kRecycleQuietly = FOF_ALLOWUNDO | FOF_NO_UI | FOF_WANTNUKEWARNING;

// The operation object of Windows Vista and later. E_NOTIMPL when the system
// has the object without its work (Wine 8 answers so to every call).
HRESULT RecycleThroughOperation(const std::wstring& path, HWND owner) {
    using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    // ole32 is taken from the system folder, as the accessible lists take it.
    static const auto create =
        SystemFunctionAs<CoCreateInstanceFn>(L"ole32.dll", "CoCreateInstance");
    if (!create)
        return E_NOTIMPL;
    TComHeld<IFileOperation> operation;
    HRESULT result =
        create(kFileOperationClass, nullptr, CLSCTX_ALL, __uuidof(IFileOperation), operation.out());
    if (FAILED(result))
        return result;
    // Windows 8 and later ask for the bin by a flag of their own, which
    // Windows 7 (where the undo flag alone recycles) may refuse.
    result =
        operation->SetOperationFlags(kRecycleQuietly | FOFX_EARLYFAILURE | FOFX_RECYCLEONDELETE);
    if (result == E_INVALIDARG)
        result = operation->SetOperationFlags(kRecycleQuietly | FOFX_EARLYFAILURE);
    if (FAILED(result))
        return result;
    if (owner && FAILED(result = operation->SetOwnerWindow(owner)))
        return result;
    TComHeld<IShellItem> item;
    result = SHCreateItemFromParsingName(path.c_str(), nullptr, __uuidof(IShellItem), item.out());
    if (FAILED(result))
        return result;
    if (FAILED(result = operation->DeleteItem(item.get(), nullptr)))
        return result;
    if (FAILED(result = operation->PerformOperations()))
        return result;
    BOOL aborted = FALSE;
    if (FAILED(result = operation->GetAnyOperationsAborted(&aborted)))
        return result;
    return aborted ? HRESULT_FROM_WIN32(ERROR_CANCELLED) : S_OK;
}

// The older shell call, which recycles under the same flags on every Windows:
// only where the operation object has no work behind it.
void RecycleThroughFileOperation(const std::wstring& path, HWND owner) {
    std::wstring from = path;
    from.push_back(L'\0'); // a list of names, ended by an empty one
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = static_cast<FILEOP_FLAGS>(kRecycleQuietly);
    if (const int error = SHFileOperationW(&operation); error != 0)
        throw ERecycleError(path, static_cast<unsigned long>(error));
    if (operation.fAnyOperationsAborted)
        throw ERecycleError(path, ERROR_CANCELLED);
}

} // namespace

void MoveToRecycleBin(const std::wstring& path, HWND owner) {
    const std::wstring full = FullPath(path);
    // A name that is not there is told as such, not as whatever the shell
    // makes of it (the older call reads a missing name past).
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw ERecycleError(path, GetLastError());
    const HRESULT result = RecycleThroughOperation(full, owner);
    if (result == E_NOTIMPL)
        return RecycleThroughFileOperation(full, owner);
    if (FAILED(result))
        throw ERecycleError(path, ErrorOf(result));
    // The bin has it: a file still in its place was not moved, whatever the
    // shell answered.
    if (GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES)
        throw ERecycleError(path, ERROR_CANCELLED);
}

void OpenFolderInExplorer(const std::wstring& folder, HWND owner) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw EFolderOpenError(folder, GetLastError());
    // "open" on a file would run it or open it in its program.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw EFolderOpenError(folder, ERROR_DIRECTORY);
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    // No box of the shell's: the failure is told by the program's own.
    run.fMask = SEE_MASK_FLAG_NO_UI;
    run.hwnd = owner;
    run.lpVerb = L"open";
    run.lpFile = folder.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&run))
        throw EFolderOpenError(folder, GetLastError());
}

} // namespace base
