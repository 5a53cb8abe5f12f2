#include "base/FileRewrite.h"

#include "base/FileErrors.h"
#include "base/FileHandles.h"
#include "base/Paths.h"
#include "base/TestHooks.h"
#include "base/Words.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using files::Opened;
using files::WriteAll;

// A journal holds, in this order: the mark with the make's number, the
// volume's serial number and the file's index (its identity: the rewrite goes
// into that file only), the path's length in UTF-16 units and the path, the
// length of the old bytes and the bytes, the length of the new bytes and the
// bytes, and a hash of everything before it. A journal whose hash does not
// match was never finished, and its file never touched. The old bytes tell a
// file the rewrite left cut (the old bytes with a prefix of the new over
// them) from one changed since; the first make kept only the new ones.
constexpr char kJournalMark[6] = {'T', 'V', 'M', 'R', 'W', 'J'};
constexpr char kFirstMake[2] = {'0', '1'};
constexpr char kMake[2] = {'0', '2'};
constexpr wchar_t kJournalExtension[] = L".rewrite";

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

std::string JournalHead(const std::wstring& target, const base::FileId& id) {
    std::string head(kJournalMark, sizeof kJournalMark);
    head.append(kMake, sizeof kMake);
    PutNumber(head, id.volume, 8);
    PutNumber(head, id.index, 8);
    PutNumber(head, target.size(), 4);
    for (const wchar_t c : target)
        PutNumber(head, static_cast<std::uint16_t>(c), 2);
    return head;
}

std::string Counted(std::string_view bytes) {
    std::string length;
    PutNumber(length, bytes.size(), 8);
    return length;
}

enum class TJournalKind {
    Unfinished, // never whole, or not a journal: the file was not touched
    Later,      // of a later make: left to the version that reads it
    FirstMake,  // whole, of the make that kept no old bytes
    Whole,
};

struct TJournal {
    std::wstring target;
    base::FileId id;
    std::string_view old;
    std::string_view bytes;
};

// A counted run of bytes at at, moved past; false where it overruns.
bool TakeCounted(std::string_view all, std::size_t& at, std::string_view& bytes) {
    if (all.size() - at < 8)
        return false;
    const std::uint64_t length = GetNumber(all, at, 8);
    at += 8;
    if (length > all.size() - at)
        return false;
    bytes = all.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return true;
}

TJournalKind ParseJournal(std::string_view all, TJournal& journal) {
    constexpr std::size_t kMarked = sizeof kJournalMark + sizeof kMake;
    if (all.size() < kMarked + 8 + 8 + 4 + 8 + 8 ||
        all.substr(0, sizeof kJournalMark) != std::string_view(kJournalMark, sizeof kJournalMark))
        return TJournalKind::Unfinished;
    const std::string_view make = all.substr(sizeof kJournalMark, sizeof kMake);
    const bool first = make == std::string_view(kFirstMake, sizeof kFirstMake);
    if (!first && make != std::string_view(kMake, sizeof kMake))
        return TJournalKind::Later;
    THash hash;
    hash.Add(all.substr(0, all.size() - 8));
    if (hash.Value() != GetNumber(all, all.size() - 8, 8))
        return TJournalKind::Unfinished;
    const std::string_view body = all.substr(0, all.size() - 8);
    std::size_t at = kMarked;
    journal.id.volume = GetNumber(body, at, 8);
    journal.id.index = GetNumber(body, at + 8, 8);
    const std::uint64_t pathLength = GetNumber(body, at + 16, 4);
    at += 20;
    if (pathLength == 0 || pathLength > (body.size() - at) / 2)
        return TJournalKind::Unfinished;
    journal.target.clear();
    for (std::uint64_t i = 0; i < pathLength; ++i, at += 2)
        journal.target.push_back(static_cast<wchar_t>(GetNumber(body, at, 2)));
    if ((!first && !TakeCounted(body, at, journal.old)) || !TakeCounted(body, at, journal.bytes) ||
        at != body.size())
        return TJournalKind::Unfinished;
    return first ? TJournalKind::FirstMake : TJournalKind::Whole;
}

// Whether the file is what a rewrite from old to fresh may have left: the new
// bytes whole, or the old ones (grown with zeros to the new length, where the
// new is longer) with a prefix of the new written over them.
bool LeftByTheRewrite(std::string_view file, std::string_view old, std::string_view fresh) {
    if (file == fresh)
        return true;
    if (file.size() != old.size() && file.size() != std::max(old.size(), fresh.size()))
        return false;
    const std::size_t shorter = std::min(file.size(), fresh.size());
    const std::size_t written = static_cast<std::size_t>(
        std::mismatch(file.begin(), file.begin() + shorter, fresh.begin()).first - file.begin());
    for (std::size_t i = written; i < file.size(); ++i)
        if (file[i] != (i < old.size() ? old[i] : '\0'))
            return false;
    return true;
}

std::wstring JournalPath(const std::wstring& folder, const std::wstring& target,
                         const base::FileId& id) {
    if (id.Known())
        return JoinPath(folder, base::FileIdText(id) + kJournalExtension);
    // No identity from this file system: the path, its letter case ignored.
    std::wstring upper = target;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    THash hash;
    hash.Add(std::string_view(reinterpret_cast<const char*>(upper.data()),
                              upper.size() * sizeof(wchar_t)));
    wchar_t name[32];
    wsprintfW(name, L"path-%08X%08X", static_cast<unsigned>(hash.Value() >> 32),
              static_cast<unsigned>(hash.Value()));
    return JoinPath(folder, std::wstring(name) + kJournalExtension);
}

// The journal folder, asked of the system once: every read looks there.
const std::wstring& JournalFolder() {
    static const std::wstring folder = RewriteJournalFolder();
    return folder;
}

// The files whose journal was dropped, each told once at its next reading.
// The file layer runs on the window thread alone, so nothing guards it.
std::vector<std::wstring>& Dropped() {
    static std::vector<std::wstring> paths;
    return paths;
}

void NoteDropped(const std::wstring& path) {
    Dropped().push_back(path);
}

// The journal of one rewrite, kept open without sharing while the rewrite
// runs, so that no other copy takes it for an abandoned one. It goes when the
// file is whole; ended any other way (an error in the middle, a process
// ended from outside) it stays, for the next reader or start to finish the
// rewrite.
class TRewriteJournal {
public:
    TRewriteJournal(const std::wstring& target, const base::FileId& id, std::string_view old,
                    std::string_view bytes) {
        const std::wstring folder = JournalFolder();
        if (folder.empty())
            throw EFCreateError(target, ERROR_PATH_NOT_FOUND);
        // Made at the first rewrite in place, not at every start.
        CreateDirectoryW(ExtractFilePath(folder).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        path_ = JournalPath(folder, target, id);
        DWORD error = 0;
        file_ = files::OpenRetrying(path_, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_ALWAYS,
                                    nullptr, error);
        if (!Opened(file_))
            throw EFCreateError(path_, error);
        const std::string head = JournalHead(target, id) + Counted(old);
        const std::string middle = Counted(bytes);
        THash hash;
        hash.Add(head);
        hash.Add(old);
        hash.Add(middle);
        hash.Add(bytes);
        std::string tail;
        PutNumber(tail, hash.Value(), 8);
        if (!WriteAll(file_.get(), head) || !WriteAll(file_.get(), old) ||
            !WriteAll(file_.get(), middle) || !WriteAll(file_.get(), bytes, "journal block") ||
            !WriteAll(file_.get(), tail) || !FlushFileBuffers(file_.get())) {
            error = GetLastError();
            Remove();
            throw EStreamError(Word(TWord::StreamWriteError), path_, error);
        }
    }
    TRewriteJournal(const TRewriteJournal&) = delete;
    TRewriteJournal& operator=(const TRewriteJournal&) = delete;

    // The file is whole again, old or new.
    void Remove() {
        if (!files::MarkForDeletion(file_.get())) {
            file_.reset();
            DeleteFileW(path_.c_str());
        }
        file_.reset();
    }

private:
    std::wstring path_;
    base::UniqueHandle file_;
};

enum class TFinish {
    Finished, // the file holds the new bytes whole
    Dropped,  // the file is kept as it is, and that is told
    Gone,     // nothing left to finish: no journal, or no file
    Left,     // still to do: held, refused, or under way in another copy
};

// Finishes the rewrite of one journal. A journal whose file is gone has
// nothing left to finish; one whose file is another file now, or was
// changed since the rewrite stopped, is dropped.
TFinish FinishRewrite(const std::wstring& journalPath, DWORD& error) {
    error = 0;
    base::UniqueHandle journal(CreateFileW(journalPath.c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!Opened(journal)) {
        error = GetLastError();
        // A rewrite under way in another copy, or gone already.
        return error == ERROR_FILE_NOT_FOUND ? TFinish::Gone : TFinish::Left;
    }
    std::string all;
    if (!files::ReadAll(journal.get(), all, error))
        return TFinish::Left;
    TJournal parsed;
    const TJournalKind kind = ParseJournal(all, parsed);
    if (kind == TJournalKind::Unfinished) {
        files::MarkForDeletion(journal.get());
        return TFinish::Gone;
    }
    if (kind == TJournalKind::Later)
        return TFinish::Left;
    base::UniqueHandle target = files::OpenRetrying(parsed.target, GENERIC_READ | GENERIC_WRITE, 0,
                                                    OPEN_EXISTING, nullptr, error);
    if (!Opened(target)) {
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return TFinish::Left; // held still, or refused: tried again later
        files::MarkForDeletion(journal.get());
        return TFinish::Gone;
    }
    std::string now;
    const bool same = kind == TJournalKind::Whole && base::FileIdOf(target.get()) == parsed.id;
    if (same && !files::ReadAll(target.get(), now, error))
        return TFinish::Left;
    if (!same || !LeftByTheRewrite(now, parsed.old, parsed.bytes)) {
        files::MarkForDeletion(journal.get());
        NoteDropped(parsed.target);
        return TFinish::Dropped;
    }
    const LARGE_INTEGER start{};
    const bool written =
        now == parsed.bytes || (SetFilePointerEx(target.get(), start, nullptr, FILE_BEGIN) &&
                                WriteAll(target.get(), parsed.bytes) &&
                                SetEndOfFile(target.get()) && FlushFileBuffers(target.get()));
    if (!written || !files::CloseChecked(target)) {
        error = GetLastError();
        return TFinish::Left;
    }
    files::MarkForDeletion(journal.get());
    return TFinish::Finished;
}

} // namespace

std::wstring RewriteJournalFolder() {
    wchar_t local[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
        return {};
    return JoinPath(JoinPath(local, L"Tavimor"), L"Rewrites");
}

unsigned RecoverInterruptedRewrites() noexcept {
    try {
        const std::wstring& folder = JournalFolder();
        if (folder.empty())
            return 0;
        std::vector<std::wstring> journals;
        WIN32_FIND_DATAW found;
        {
            const base::UniqueFind search(FindFirstFileW(
                JoinPath(folder, std::wstring(L"*") + kJournalExtension).c_str(), &found));
            if (search.get() == INVALID_HANDLE_VALUE)
                return 0;
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    journals.push_back(JoinPath(folder, found.cFileName));
            } while (FindNextFileW(search.get(), &found));
        }
        unsigned finished = 0;
        for (const std::wstring& journal : journals) {
            DWORD error = 0;
            finished += FinishRewrite(journal, error) == TFinish::Finished ? 1 : 0;
        }
        return finished;
    } catch (...) {
        return 0; // out of memory: the journals wait for the next start
    }
}

bool TakeDroppedRewrite(const std::wstring& path) {
    std::vector<std::wstring>& dropped = Dropped();
    const auto at = std::find_if(dropped.begin(), dropped.end(), [&](const std::wstring& p) {
        return files::EqualIgnoringCase(p, path);
    });
    if (at == dropped.end())
        return false;
    dropped.erase(at);
    return true;
}

namespace files {

// For a folder that takes no new file but lets the user edit the files in
// it. Opened, not created, so that a hidden file stays hidden and keeps its
// other attributes. The old and the new bytes reach the journal before the
// file changes; the file then grows to its final size and that reaches the
// disk, so a full disk fails before a single old byte is overwritten (the
// file then gets its old size back).
void WriteInPlace(const std::wstring& path, std::string_view bytes, bool mayCreate,
                  const TWriting& writing) {
    DWORD error = 0;
    base::UniqueHandle file =
        OpenRetrying(path, GENERIC_READ | GENERIC_WRITE, 0, mayCreate ? OPEN_ALWAYS : OPEN_EXISTING,
                     &writing, error);
    if (writing.Superseded())
        return;
    if (!Opened(file)) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw EFOpenError(path, error);
        throw EFCreateError(path, error);
    }
    std::string old;
    if (!ReadAll(file.get(), old, error))
        throw EStreamError(Word(TWord::StreamReadError), path, error);
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(old.size());
    TRewriteJournal journal(path, base::FileIdOf(file.get()), old, bytes);
    old = {};
    LARGE_INTEGER final{};
    final.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (size.QuadPart < final.QuadPart) {
        bool grown = false;
        if (TAVIMOR_TEST_REFUSES("growing the file"))
            SetLastError(ERROR_DISK_FULL);
        else
            grown = SetFilePointerEx(file.get(), final, nullptr, FILE_BEGIN) &&
                    SetEndOfFile(file.get()) && FlushFileBuffers(file.get());
        if (!grown) {
            error = GetLastError();
            SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN);
            SetEndOfFile(file.get());
            FlushFileBuffers(file.get());
            journal.Remove();
            throw EStreamError(Word(TWord::StreamWriteError), path, error);
        }
    }
    const LARGE_INTEGER start{};
    bool written = SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) &&
                   WriteAll(file.get(), bytes, "in-place block") && SetEndOfFile(file.get()) &&
                   FlushFileBuffers(file.get());
    error = written ? 0 : GetLastError();
    if (!CloseChecked(file) && written) {
        written = false;
        error = GetLastError();
    }
    if (!written) // the journal lets the next reader or the next start finish it
        throw EStreamError(Word(TWord::StreamWriteError), path, error);
    journal.Remove();
}

TPendingRewrite::TPendingRewrite(const std::wstring& path, HANDLE file) {
    const std::wstring& folder = JournalFolder();
    if (folder.empty())
        return;
    std::wstring journal = JournalPath(folder, path, base::FileIdOf(file));
    if (GetFileAttributesW(journal.c_str()) != INVALID_FILE_ATTRIBUTES)
        journal_ = std::move(journal);
}

bool TPendingRewrite::Settle(DWORD& error) const {
    return !Found() || FinishRewrite(journal_, error) != TFinish::Left;
}

} // namespace files
