#include "base/Files.h"

#include "base/Paths.h"
#include "base/Retry.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/WinApi.h"
#include "base/Words.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

std::string Message(const std::string& what, unsigned long error) {
    return error == 0 ? what : what + ". " + SystemErrorText(error);
}

} // namespace

EFileError::EFileError(const std::string& message, std::wstring path, unsigned long error)
    : Exception(message), path_(std::move(path)), error_(error) {}

EFOpenError::EFOpenError(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::CannotOpenFile, {WideToWtf8(path)}), error), path, error) {}

EFCreateError::EFCreateError(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::CannotCreateFile, {WideToWtf8(path)}), error), path, error) {
}

EStreamError::EStreamError(const char* what, const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::StreamErrorIn, {what, WideToWtf8(path)}), error), path,
                 error) {}

std::string SystemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring sentence(text ? text : L"", text ? length : 0);
    LocalFree(text);
    while (!sentence.empty() &&
           (sentence.back() == L'\r' || sentence.back() == L'\n' || sentence.back() == L' '))
        sentence.pop_back();
    if (sentence.empty())
        return "System error " + std::to_string(error) + ".";
    return WideToWtf8(sentence);
}

namespace {

class UniqueFile {
public:
    explicit UniqueFile(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~UniqueFile() { Close(); }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;
    UniqueFile(UniqueFile&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
    UniqueFile& operator=(UniqueFile&& other) noexcept {
        if (this != &other) {
            Close();
            h_ = other.h_;
            other.h_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

// ------------------------------------------------------------ waiting

struct TPauseSetting {
    std::function<void(unsigned)> pause;
    DWORD thread = 0;
};

TPauseSetting& PauseSetting() {
    static TPauseSetting setting;
    return setting;
}

void PauseBetweenTries(unsigned ms) {
    if (TestBuild()) {
        TestEvent(events::kFileWait);
        ms = TestDelayMs("file pause", ms);
    }
    const TPauseSetting& setting = PauseSetting();
    if (setting.pause && setting.thread == GetCurrentThreadId())
        setting.pause(ms);
    else
        Sleep(ms);
}

// The writes under way on this thread, outermost first. Only a wait between
// tries lets another one start (from a message handled meanwhile); the newer
// bytes of the same file then win, and the older write ends as soon as its
// wait does.
class TWriting {
public:
    explicit TWriting(std::wstring path) : path_(std::move(path)) { Stack().push_back(this); }
    ~TWriting() { Stack().erase(std::find(Stack().begin(), Stack().end(), this)); }
    TWriting(const TWriting&) = delete;
    TWriting& operator=(const TWriting&) = delete;

    bool Superseded() const { return superseded_; }
    // The file holds this write's bytes: the writes of the same file that
    // wait further out have nothing left to do.
    void Succeeded() {
        for (TWriting* outer : Stack())
            if (outer != this && SamePath(outer->path_, path_))
                outer->superseded_ = true;
    }

private:
    static std::vector<TWriting*>& Stack() {
        thread_local std::vector<TWriting*> stack;
        return stack;
    }
    static bool SamePath(const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
    }

    std::wstring path_;
    bool superseded_ = false;
};

constexpr LONG kStatusAccessDenied = static_cast<LONG>(0xC0000022);

// The status of the last native call of this thread, which tells apart the
// refusals that the system reports alike as "access denied"; 0 where the
// system does not keep it.
LONG LastNtStatus() {
    using Fn = LONG(WINAPI*)();
    static const Fn fn = base::SystemFunctionAs<Fn>(L"ntdll.dll", "RtlGetLastNtStatus");
    return fn ? fn() : 0;
}

// A file whose deletion waits for its last handle refuses every new open,
// even one that asks for nothing but its attributes, which rights that deny
// reading or writing still grant (through the folder's listing right).
bool DeletePending(const std::wstring& path) {
    const UniqueFile probe(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (probe.Valid() || GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    return LastNtStatus() != kStatusAccessDenied;
}

// A rename over a file that another program has open is refused as "access
// denied" too. The rights to replace it are there when the file could be
// opened for deletion with everything shared, or when only another handle's
// sharing stood in the way.
bool HeldOpen(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const UniqueFile probe(CreateFileW(path.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    return probe.Valid() || GetLastError() == ERROR_SHARING_VIOLATION;
}

TFileRefusal RefusalOf(const std::wstring& path, DWORD error, bool replacing) {
    TFileRefusal refusal;
    refusal.error = error;
    if (error == ERROR_ACCESS_DENIED) {
        refusal.deletePending = DeletePending(path);
        refusal.heldOpen = replacing && !refusal.deletePending && HeldOpen(path);
    }
    return refusal;
}

// Tries call() until it succeeds, fails for good, or a newer write of the same
// file made it needless. Returns 0, or the error of the last try.
DWORD Retrying(const std::wstring& path, bool replacing, const TWriting* writing,
               const std::function<bool()>& call) {
    DWORD error = 0;
    const bool done = WithRetries(
        [&] {
            if (writing && writing->Superseded())
                return true;
            if (call())
                return true;
            error = GetLastError();
            return false;
        },
        [&] { return WorthAnotherTry(RefusalOf(path, error, replacing)); }, PauseBetweenTries);
    return done ? 0 : error;
}

UniqueFile OpenRetrying(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                        const TWriting* writing, DWORD& error) {
    UniqueFile file;
    error = Retrying(path, false, writing, [&] {
        file = UniqueFile(CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.Valid();
    });
    return file;
}

} // namespace

std::function<void(unsigned)> SetFileRetryPause(std::function<void(unsigned)> pause) {
    TPauseSetting& setting = PauseSetting();
    std::function<void(unsigned)> before = std::move(setting.pause);
    setting.pause = std::move(pause);
    setting.thread = GetCurrentThreadId();
    return before;
}

void PauseHandlingMessages(unsigned milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The run loop ends once the file is done with; until then
                // nothing more is handled here.
                const ULONGLONG at = GetTickCount64();
                if (at < end)
                    Sleep(static_cast<DWORD>(end - at));
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

namespace {

// The bytes the file holds, read from its start straight into their string;
// where no size is known (a device, say), chunks until the end. False with
// the system's error when a read fails.
bool ReadAll(HANDLE file, std::string& bytes, DWORD& error) {
    const LARGE_INTEGER start{};
    LARGE_INTEGER size{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        error = GetLastError();
        return false;
    }
    const bool sized =
        GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31);
    bytes.resize(sized ? static_cast<std::size_t>(size.QuadPart) : 0);
    std::size_t have = 0;
    for (;;) {
        if (!sized && have == bytes.size())
            bytes.resize(have + (1u << 16));
        if (have == bytes.size())
            break;
        DWORD got = 0;
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1u << 30));
        if (!ReadFile(file, bytes.data() + have, room, &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(have); // a file that shrank meanwhile, or the last chunk
    return true;
}

} // namespace

std::string ReadWholeFile(const std::wstring& path) {
    DWORD error = 0;
    UniqueFile file =
        OpenRetrying(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, nullptr, error);
    if (!file.Valid())
        throw EFOpenError(path, error);
    // A program that locked a range of the file (a database, a sync client)
    // lets it go as another holds the whole file.
    std::string bytes;
    if (!WithRetries([&] { return ReadAll(file.Get(), bytes, error); },
                     [&] { return WorthAnotherTry(RefusalOf(path, error, false)); },
                     PauseBetweenTries))
        throw EStreamError(Word(TWord::StreamReadError), path, error);
    return bytes;
}

namespace {

// Writes go in blocks of this size, so that the test build can stop a
// rewrite between two of them as a process ended from outside would.
constexpr std::size_t kBlock = 1u << 16;

// Writes every byte at the file's position; the test build may refuse a
// block by its name, as a full disk would.
bool WriteAll(HANDLE file, std::string_view bytes, const char* blockName = nullptr) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (blockName && TAVIMOR_TEST_REFUSES(blockName)) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        const DWORD part = static_cast<DWORD>(std::min(bytes.size() - done, kBlock));
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, part, &put, nullptr))
            return false;
        if (put != part) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += put;
    }
    return true;
}

bool MarkForDeletion(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// ------------------------------------------------------------ the journal

// A journal holds, in this order: the mark, the volume's serial number and
// the file's index (its identity: the rewrite goes into that file only), the
// path's length in UTF-16 units and the path, the length of the new bytes and
// the bytes, and a hash of everything before it. A journal whose hash does
// not match was never finished, and its file never touched.
constexpr char kJournalMark[8] = {'T', 'V', 'M', 'R', 'W', 'J', '0', '1'};
constexpr wchar_t kJournalExtension[] = L".rewrite";

using TIdentity = base::FileId;

class THash {
public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            value_ ^= static_cast<unsigned char>(c);
            value_ *= 0x100000001B3ull;
        }
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

void PutNumber(std::string& to, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        to.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t GetNumber(std::string_view from, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(from[at + i])) << (8 * i);
    return value;
}

std::string JournalHead(const std::wstring& target, const TIdentity& id, std::size_t length) {
    std::string head(kJournalMark, sizeof kJournalMark);
    PutNumber(head, id.volume, 8);
    PutNumber(head, id.index, 8);
    PutNumber(head, target.size(), 4);
    for (const wchar_t c : target)
        PutNumber(head, static_cast<std::uint16_t>(c), 2);
    PutNumber(head, length, 8);
    return head;
}

struct TJournal {
    std::wstring target;
    TIdentity id;
    std::string_view bytes;
};

// A journal's contents, or nothing for one that was never finished.
bool ParseJournal(std::string_view all, TJournal& journal) {
    std::size_t at = sizeof kJournalMark;
    if (all.size() < at + 8 + 8 + 4 + 8 + 8 ||
        all.substr(0, at) != std::string_view(kJournalMark, at))
        return false;
    journal.id.volume = GetNumber(all, at, 8);
    journal.id.index = GetNumber(all, at + 8, 8);
    const std::uint64_t pathLength = GetNumber(all, at + 16, 4);
    at += 20;
    if (pathLength == 0 || pathLength > (all.size() - at) / 2)
        return false;
    journal.target.clear();
    for (std::uint64_t i = 0; i < pathLength; ++i, at += 2)
        journal.target.push_back(static_cast<wchar_t>(GetNumber(all, at, 2)));
    if (all.size() - at < 16)
        return false;
    const std::uint64_t length = GetNumber(all, at, 8);
    at += 8;
    if (length != all.size() - at - 8)
        return false;
    journal.bytes = all.substr(at, length);
    THash hash;
    hash.Add(all.substr(0, all.size() - 8));
    return hash.Value() == GetNumber(all, all.size() - 8, 8);
}

std::wstring JournalPath(const std::wstring& folder, const std::wstring& target,
                         const TIdentity& id) {
    wchar_t name[48];
    if (id.index != 0) {
        wsprintfW(name, L"%08X-%08X%08X", static_cast<unsigned>(id.volume),
                  static_cast<unsigned>(id.index >> 32), static_cast<unsigned>(id.index));
    } else {
        // No identity from this file system: the path, its letter case ignored.
        std::wstring upper = target;
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        THash hash;
        hash.Add(std::string_view(reinterpret_cast<const char*>(upper.data()),
                                  upper.size() * sizeof(wchar_t)));
        wsprintfW(name, L"path-%08X%08X", static_cast<unsigned>(hash.Value() >> 32),
                  static_cast<unsigned>(hash.Value()));
    }
    return Joined(folder, std::wstring(name) + kJournalExtension);
}

// The journal of one rewrite, kept open without sharing while the rewrite
// runs, so that no other copy takes it for an abandoned one. It goes when the
// file is whole; ended any other way (an error in the middle, a process
// ended from outside) it stays, for the next start to finish the rewrite.
class TRewriteJournal {
public:
    TRewriteJournal(const std::wstring& target, const TIdentity& id, std::string_view bytes) {
        const std::wstring folder = RewriteJournalFolder();
        if (folder.empty())
            throw EFCreateError(target, ERROR_PATH_NOT_FOUND);
        // Made at the first rewrite in place, not at every start.
        CreateDirectoryW(ExtractFilePath(folder).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        path_ = JournalPath(folder, target, id);
        DWORD error = 0;
        file_ = OpenRetrying(path_, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_ALWAYS,
                             nullptr, error);
        if (!file_.Valid())
            throw EFCreateError(path_, error);
        const std::string head = JournalHead(target, id, bytes.size());
        THash hash;
        hash.Add(head);
        hash.Add(bytes);
        std::string tail;
        PutNumber(tail, hash.Value(), 8);
        if (!WriteAll(file_.Get(), head) || !WriteAll(file_.Get(), bytes, "journal block") ||
            !WriteAll(file_.Get(), tail) || !FlushFileBuffers(file_.Get())) {
            error = GetLastError();
            Remove();
            throw EStreamError(Word(TWord::StreamWriteError), path_, error);
        }
    }
    ~TRewriteJournal() = default;
    TRewriteJournal(const TRewriteJournal&) = delete;
    TRewriteJournal& operator=(const TRewriteJournal&) = delete;

    // The file is whole again, old or new.
    void Remove() {
        if (!MarkForDeletion(file_.Get())) {
            file_.Close();
            DeleteFileW(path_.c_str());
        }
        file_.Close();
    }

private:
    std::wstring path_;
    UniqueFile file_;
};

// The target itself rewritten: for a folder that takes no new file but lets
// the user edit the files in it. Opened, not created, so that a hidden file
// stays hidden and keeps its other attributes. The new bytes reach the
// journal before the file changes; the file then grows to its final size and
// that reaches the disk, so a full disk fails before a single old byte is
// overwritten (the file then gets its old size back).
void WriteInPlace(const std::wstring& path, std::string_view bytes, const TWriting& writing) {
    DWORD error = 0;
    UniqueFile file =
        OpenRetrying(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, &writing, error);
    if (writing.Superseded())
        return;
    if (!file.Valid())
        throw EFCreateError(path, error);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        throw EStreamError(Word(TWord::StreamWriteError), path, GetLastError());
    TRewriteJournal journal(path, base::FileIdOf(file.Get()), bytes);
    LARGE_INTEGER final{};
    final.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (size.QuadPart < final.QuadPart) {
        bool grown = false;
        if (TAVIMOR_TEST_REFUSES("growing the file"))
            SetLastError(ERROR_DISK_FULL);
        else
            grown = SetFilePointerEx(file.Get(), final, nullptr, FILE_BEGIN) &&
                    SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get());
        if (!grown) {
            error = GetLastError();
            SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN);
            SetEndOfFile(file.Get());
            FlushFileBuffers(file.Get());
            journal.Remove();
            throw EStreamError(Word(TWord::StreamWriteError), path, error);
        }
    }
    const LARGE_INTEGER start{};
    bool written = SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) &&
                   WriteAll(file.Get(), bytes, "in-place block") && SetEndOfFile(file.Get()) &&
                   FlushFileBuffers(file.Get());
    error = written ? 0 : GetLastError();
    if (!file.Close() && written) {
        written = false;
        error = GetLastError();
    }
    if (!written)
        throw EStreamError(Word(TWord::StreamWriteError), path, error); // the journal finishes it
    journal.Remove();
}

// A new file beside the target, under a name no other file has: this
// process's number and a count, created only where nothing is (a file left by
// an earlier process of the same number is passed over, not overwritten).
UniqueFile CreateTemporary(const std::wstring& path, DWORD attributes, std::wstring& name) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter) + L".tmp";
        if (TAVIMOR_TEST_REFUSES("temporary file")) {
            SetLastError(ERROR_ACCESS_DENIED);
            return UniqueFile();
        }
        if (TAVIMOR_TEST_REFUSES("temporary file, disk full")) {
            SetLastError(ERROR_DISK_FULL);
            return UniqueFile();
        }
        UniqueFile file(
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
        if (file.Valid() || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return UniqueFile();
}

} // namespace

void WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
    TWriting writing(path);
    // A read-only file is not to be replaced, as opening it for writing would fail.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(path, ERROR_ACCESS_DENIED);
    // The new file is born with the attributes a user sets on the old one
    // (hidden, say), so the replacement has them from its first moment.
    constexpr DWORD kUsers =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kUsers;
    std::wstring tempPath;
    DWORD error = 0;
    {
        UniqueFile file = CreateTemporary(path, kept ? kept : FILE_ATTRIBUTE_NORMAL, tempPath);
        if (!file.Valid()) {
            error = GetLastError();
            // Only a folder that refuses new files is written in place; a full
            // disk or a name too long leaves the old file as it is.
            if (error != ERROR_ACCESS_DENIED)
                throw EFCreateError(path, error);
            WriteInPlace(path, bytes, writing);
            if (!writing.Superseded())
                writing.Succeeded();
            return;
        }
        // On disk before it takes the old file's place, so a crash never leaves
        // an empty file where a whole one stood.
        bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
        if (!written)
            error = GetLastError();
        if (!file.Close() && written)
            error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(tempPath.c_str());
        throw EStreamError(Word(TWord::StreamWriteError), path, error);
    }
    // A program that holds the old file for a moment (without letting others
    // delete it) makes the replacement fail until it lets go.
    error = Retrying(path, true, &writing, [&] {
        return MoveFileExW(tempPath.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
    if (writing.Superseded()) {
        DeleteFileW(tempPath.c_str());
        return;
    }
    if (error != 0) {
        DeleteFileW(tempPath.c_str());
        throw EFCreateError(path, error);
    }
    writing.Succeeded();
}

// ------------------------------------------------------------ after an ending

std::wstring RewriteJournalFolder() {
    wchar_t local[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
        return {};
    return Joined(Joined(local, L"Tavimor"), L"Rewrites");
}

namespace {

// Finishes the rewrite of one journal; true when its file is whole with the
// new bytes. A journal whose file is gone, or is another file now, has
// nothing left to finish.
bool FinishRewrite(const std::wstring& journalPath) {
    const UniqueFile journal(CreateFileW(journalPath.c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!journal.Valid())
        return false; // a rewrite under way in another copy, or gone already
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(journal.Get(), &size) || size.QuadPart >= (1LL << 31))
        return false;
    std::string all(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!all.empty() &&
        (!ReadFile(journal.Get(), all.data(), static_cast<DWORD>(all.size()), &got, nullptr) ||
         got != all.size()))
        return false;
    TJournal parsed;
    if (!ParseJournal(all, parsed)) {
        MarkForDeletion(journal.Get());
        return false;
    }
    DWORD error = 0;
    UniqueFile target =
        OpenRetrying(parsed.target, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, nullptr, error);
    if (!target.Valid()) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            MarkForDeletion(journal.Get());
        return false; // held still, or refused: the next start tries again
    }
    if (base::FileIdOf(target.Get()) != parsed.id) {
        MarkForDeletion(journal.Get());
        return false;
    }
    const LARGE_INTEGER start{};
    const bool written = SetFilePointerEx(target.Get(), start, nullptr, FILE_BEGIN) &&
                         WriteAll(target.Get(), parsed.bytes) && SetEndOfFile(target.Get()) &&
                         FlushFileBuffers(target.Get()) && target.Close();
    if (written)
        MarkForDeletion(journal.Get());
    return written;
}

} // namespace

unsigned RecoverInterruptedRewrites() noexcept {
    try {
        const std::wstring folder = RewriteJournalFolder();
        if (folder.empty())
            return 0;
        std::vector<std::wstring> journals;
        WIN32_FIND_DATAW found;
        {
            const base::UniqueFind search(FindFirstFileW(
                Joined(folder, std::wstring(L"*") + kJournalExtension).c_str(), &found));
            if (search.get() == INVALID_HANDLE_VALUE)
                return 0;
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    journals.push_back(Joined(folder, found.cFileName));
            } while (FindNextFileW(search.get(), &found));
        }
        unsigned finished = 0;
        for (const std::wstring& journal : journals)
            finished += FinishRewrite(journal) ? 1 : 0;
        return finished;
    } catch (...) {
        return 0; // out of memory: the journals wait for the next start
    }
}

unsigned long long ProcessStartTime() noexcept {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

namespace {

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool AllDigits(std::wstring_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The process number of a temporary file of ours for a matching target, or 0.
DWORD TemporaryOwner(std::wstring_view name, std::wstring_view targets) {
    constexpr std::wstring_view kTmp = L".tmp";
    if (name.size() <= kTmp.size() || !EqualIgnoringCase(name.substr(name.size() - 4), kTmp))
        return 0;
    name.remove_suffix(kTmp.size());
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return 0;
    const std::wstring_view target = name.substr(0, dot);
    const std::wstring_view mark = name.substr(dot + 1);
    const std::size_t dash = mark.find(L'-');
    if (dash == std::wstring_view::npos || !AllDigits(mark.substr(0, dash)) ||
        !AllDigits(mark.substr(dash + 1)) || dash > 10)
        return 0;
    const bool matches =
        !targets.empty() && targets[0] == L'*'
            ? target.size() > targets.size() - 1 &&
                  EqualIgnoringCase(target.substr(target.size() - (targets.size() - 1)),
                                    targets.substr(1))
            : EqualIgnoringCase(target, targets);
    if (!matches)
        return 0;
    const unsigned long long pid = std::stoull(std::wstring(mark.substr(0, dash)));
    return pid == 0 || pid > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(pid);
}

// Whether the process of that number may still be writing a file created at
// that time: it runs and started before it. A process that cannot be asked
// (another user's, a copy with higher rights) is taken to be the writer.
bool MayStillWrite(DWORD pid, unsigned long long fileCreated) {
    const base::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE)
        return false;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return true;
    const unsigned long long started =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return started <= fileCreated;
}

} // namespace

unsigned RemoveLeftoverTemporaries(const std::wstring& folder, const std::wstring& targets,
                                   unsigned long long startTime) noexcept {
    try {
        struct TLeftover {
            std::wstring path;
            DWORD pid;
            unsigned long long created;
        };
        std::vector<TLeftover> leftovers;
        WIN32_FIND_DATAW found;
        {
            const base::UniqueFind search(
                FindFirstFileW(Joined(folder, targets + L".*-*.tmp").c_str(), &found));
            if (search.get() == INVALID_HANDLE_VALUE)
                return 0;
            do {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                const DWORD pid = TemporaryOwner(found.cFileName, targets);
                const unsigned long long created =
                    (static_cast<unsigned long long>(found.ftCreationTime.dwHighDateTime) << 32) |
                    found.ftCreationTime.dwLowDateTime;
                if (pid != 0 && created < startTime)
                    leftovers.push_back({Joined(folder, found.cFileName), pid, created});
            } while (FindNextFileW(search.get(), &found));
        }
        unsigned removed = 0;
        for (const TLeftover& leftover : leftovers)
            if (!MayStillWrite(leftover.pid, leftover.created) &&
                DeleteFileW(leftover.path.c_str()))
                ++removed;
        return removed;
    } catch (...) {
        return 0;
    }
}
