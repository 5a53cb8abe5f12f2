// The file layer against the real file system: held files, refusals, the
// replacement, the rewrite in place and its journal, and what earlier
// processes left behind. The files live in a folder beside the test program.
#include "FileFaults.h"

#include "base/Files.h"
#include "base/Retry.h"
#include "base/TestEvents.h"
#include "base/WinApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>

namespace {

std::wstring TestFolder() {
    std::wstring exe = base::ExeNameWide();
    return exe.substr(0, exe.rfind(L'\\') + 1) + L"files-test-" +
           std::to_wstring(GetCurrentProcessId());
}

std::set<std::wstring> Names(const std::wstring& folder, const wchar_t* pattern = L"*") {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.insert(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::set<std::wstring> Journals() {
    return Names(RewriteJournalFolder(), L"*.rewrite");
}

// Bytes that differ from block to block, so that a file mixed from two
// versions never passes for either.
std::string Pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + (i * 7 + i / 65536) % 61);
    return bytes;
}

// A handle that another program would keep on a file.
class THold {
public:
    THold(const std::wstring& path, DWORD access, DWORD share, DWORD flags = 0)
        : h_(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr)) {}
    ~THold() { Release(); }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;
    bool Held() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return h_; }
    void Release() {
        if (Held())
            CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

class FilesTest : public ::testing::Test {
public:
    void SetUp() override {
        file_faults::Reset();
        file_faults::PauseFor(1); // the schedule's length is not what these cases are about
        folder_ = TestFolder();
        Clean();
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        journalsBefore_ = Journals();
    }
    void TearDown() override {
        SetFileRetryPause(nullptr);
        file_faults::Reset();
        // What a case left untold is not the next case's.
        while (TakeDroppedRewrite(Path(L"a.tvm")))
            ;
        Clean();
        for (const std::wstring& journal : Journals())
            if (!journalsBefore_.count(journal))
                DeleteFileW((RewriteJournalFolder() + L"\\" + journal).c_str());
    }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    void Put(const std::wstring& name, const std::string& bytes) const {
        HANDLE h = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
        CloseHandle(h);
    }
    // Read past the file layer, sharing everything.
    std::string Get(const std::wstring& name) const {
        HANDLE h = CreateFileW(Path(name).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes(GetFileSize(h, nullptr), '\0');
        DWORD got = 0;
        if (!bytes.empty())
            ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(h);
        return bytes;
    }
    std::set<std::wstring> Listing() const { return Names(folder_); }
    std::set<std::wstring> NewJournals() const {
        std::set<std::wstring> made;
        for (const std::wstring& journal : Journals())
            if (!journalsBefore_.count(journal))
                made.insert(journal);
        return made;
    }
    void Clean() const {
        for (const std::wstring& name : Names(folder_)) {
            SetFileAttributesW(Path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(Path(name).c_str());
        }
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                if (found.cFileName[0] != L'.')
                    RemoveDirectoryW(Path(found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder_.c_str());
    }
    // Calls fn at the first pause between two tries (on the waiting thread).
    void AtFirstWait(std::function<void()> fn) {
        auto once = std::make_shared<std::atomic<bool>>(false);
        file_faults::OnMark([fn = std::move(fn), once](const std::string& mark) {
            if (mark == events::kFileWait && !once->exchange(true))
                fn();
        });
    }
    static int Waits() { return file_faults::Count(events::kFileWait); }
    // A rewrite in place of a.tvm from old to fresh, stopped after its first
    // block as a process ended from outside would stop it; returns its journal.
    std::wstring StopRewriteHalfway(const std::string& old, const std::string& fresh) {
        file_faults::Reset();
        file_faults::RefuseAfter("temporary file", 0);
        file_faults::RefuseAfter("in-place block", 1);
        Put(L"a.tvm", old);
        EXPECT_THROW(WriteFileAtomically(Path(L"a.tvm"), fresh), EFileError);
        file_faults::Reset();
        file_faults::PauseFor(1);
        const std::set<std::wstring> journals = NewJournals();
        EXPECT_EQ(journals.size(), 1u);
        return journals.empty() ? std::wstring()
                                : RewriteJournalFolder() + L"\\" + *journals.begin();
    }

    std::wstring folder_;
    std::set<std::wstring> journalsBefore_;
};

TEST_F(FilesTest, AHeldFileIsReadOnceItsHolderLetsGo) {
    Put(L"a.tvm", "A\r\n");
    THold hold(Path(L"a.tvm"), GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(hold.Held());
    AtFirstWait([&] { hold.Release(); });
    EXPECT_EQ(ReadWholeFile(Path(L"a.tvm")), "A\r\n");
    EXPECT_EQ(Waits(), 1);
}

// Another program locked a range of the file: the read waits for the lock.
TEST_F(FilesTest, ALockedRangeIsReadOnceItsHolderUnlocksIt) {
    Put(L"a.tvm", "A\r\nB\r\n");
    THold hold(Path(L"a.tvm"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(hold.Held());
    OVERLAPPED at{};
    ASSERT_TRUE(LockFileEx(hold.Handle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 2,
                           0, &at));
    {
        const THold probe(Path(L"a.tvm"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        char c = 0;
        DWORD got = 0;
        if (ReadFile(probe.Handle(), &c, 1, &got, nullptr))
            GTEST_SKIP() << "this system reads a range that another handle locked (Wine does)";
    }
    AtFirstWait([&] { hold.Release(); });
    EXPECT_EQ(ReadWholeFile(Path(L"a.tvm")), "A\r\nB\r\n");
    EXPECT_EQ(Waits(), 1);
}

// Each refusal, on the real file system: is it waited for, and what is told.
TEST_F(FilesTest, RefusalsAreWaitedForOnlyWhileAWaitCanEndThem) {
    const std::size_t kAllPauses = RetryPauses().size();
    const struct {
        const char* what;
        bool write;
        std::function<std::unique_ptr<THold>(FilesTest&)> arrange;
        std::set<DWORD> errors; // what the system may answer
        bool waited;
    } cases[] = {
        {"held without sharing",
         false,
         [](FilesTest& t) {
             t.Put(L"x.tvm", "X");
             return std::make_unique<THold>(t.Path(L"x.tvm"), GENERIC_READ, 0);
         },
         {ERROR_SHARING_VIOLATION},
         true},
        {"held while it is replaced",
         true,
         [](FilesTest& t) {
             t.Put(L"x.tvm", "X");
             return std::make_unique<THold>(t.Path(L"x.tvm"), GENERIC_READ, FILE_SHARE_READ);
         },
         // Windows refuses to rename over an open file as "access denied",
         // which the layer then tells from rights by asking for the file.
         {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED},
         true},
        {"a folder of that name",
         false,
         [](FilesTest& t) {
             CreateDirectoryW(t.Path(L"x.tvm").c_str(), nullptr);
             return std::unique_ptr<THold>();
         },
         {ERROR_ACCESS_DENIED},
         false},
        {"read-only",
         true,
         [](FilesTest& t) {
             t.Put(L"x.tvm", "X");
             SetFileAttributesW(t.Path(L"x.tvm").c_str(), FILE_ATTRIBUTE_READONLY);
             return std::unique_ptr<THold>();
         },
         {ERROR_ACCESS_DENIED},
         false},
        {"missing",
         false,
         [](FilesTest&) { return std::unique_ptr<THold>(); },
         {ERROR_FILE_NOT_FOUND},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_faults::Reset();
        file_faults::PauseFor(1);
        std::unique_ptr<THold> hold = c.arrange(*this);
        const std::string before = hold ? "X" : Get(L"x.tvm");
        try {
            if (c.write)
                WriteFileAtomically(Path(L"x.tvm"), "new");
            else
                ReadWholeFile(Path(L"x.tvm"));
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(c.errors.count(e.SystemError())) << e.SystemError() << ": " << e.what();
            EXPECT_EQ(e.Path(), Path(L"x.tvm"));
        }
        EXPECT_EQ(static_cast<std::size_t>(Waits()), c.waited ? kAllPauses : 0u);
        hold.reset();
        EXPECT_EQ(Get(L"x.tvm"), before);
        EXPECT_LE(Listing().size(), 1u) << "no temporary file left";
        Clean();
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
}

// A file whose deletion waits for another program's handle: Windows refuses
// every open of it as "access denied" until that handle closes, and then the
// file is gone.
TEST_F(FilesTest, AFileBeingDeletedIsWaitedFor) {
    Put(L"x.tvm", "X");
    THold hold(Path(L"x.tvm"), GENERIC_READ,
               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(hold.Held());
    ASSERT_TRUE(DeleteFileW(Path(L"x.tvm").c_str()));
    {
        const THold probe(Path(L"x.tvm"), GENERIC_READ, FILE_SHARE_READ);
        if (probe.Held())
            GTEST_SKIP() << "this system opens a file whose deletion waits (Wine does)";
    }
    AtFirstWait([&] { hold.Release(); });
    try {
        ReadWholeFile(Path(L"x.tvm"));
        ADD_FAILURE() << "read a deleted file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.SystemError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << e.what();
    }
    // Where the system removes the name at once (Wine, and the newer
    // deletion of Windows 10), nothing was waited for.
    EXPECT_LE(Waits(), 1);
}

// The user-interface thread handles what is sent to its windows while it
// waits for a held file: the holder's message is answered before it lets go.
TEST_F(FilesTest, WindowsAnswerWhileAFileIsWaitedFor) {
    SetFileRetryPause(PauseHandlingMessages);
    file_faults::PauseFor(500); // time for the other thread to send and let go
    Put(L"a.tvm", "A");
    static std::atomic<int> answered;
    answered = 0;
    WNDCLASSW cls{};
    cls.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_APP) {
            ++answered;
            return 42;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    };
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"FilesTestWindow";
    RegisterClassW(&cls);
    const HWND window =
        CreateWindowW(L"FilesTestWindow", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    THold hold(Path(L"a.tvm"), GENERIC_READ, 0);
    std::thread holder;
    DWORD_PTR answer = 0;
    LRESULT sent = 0;
    AtFirstWait([&] {
        holder = std::thread([&] {
            sent = SendMessageTimeoutW(window, WM_APP, 0, 0, SMTO_NORMAL, 30000, &answer);
            hold.Release();
        });
    });
    EXPECT_EQ(ReadWholeFile(Path(L"a.tvm")), "A");
    holder.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(answer, 42u);
    EXPECT_EQ(answered, 1);
    DestroyWindow(window);
}

// A request to end the run loop that comes during a wait is left for the loop.
TEST_F(FilesTest, AnEndRequestedDuringAWaitReachesTheRunLoop) {
    SetFileRetryPause(PauseHandlingMessages);
    Put(L"a.tvm", "A");
    THold hold(Path(L"a.tvm"), GENERIC_READ, 0);
    AtFirstWait([&] {
        PostQuitMessage(7);
        hold.Release();
    });
    EXPECT_EQ(ReadWholeFile(Path(L"a.tvm")), "A");
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

// A save that starts while another save of the same file waits (a message
// handled during the wait) writes the newer bytes; the waiting one then ends
// without writing its older ones over them.
TEST_F(FilesTest, AWriteFromWithinAWaitWinsOverTheOneThatWaits) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a temporary file");
        file_faults::Reset();
        file_faults::PauseFor(1);
        if (inPlace)
            file_faults::RefuseAfter("temporary file", 0);
        Put(L"a.tvm", "old");
        auto hold = std::make_unique<THold>(Path(L"a.tvm"), GENERIC_READ, 0);
        bool nestedDone = false;
        SetFileRetryPause([&](unsigned) {
            if (nestedDone)
                return;
            nestedDone = true;
            hold.reset();
            WriteFileAtomically(Path(L"a.tvm"), "newer");
        });
        WriteFileAtomically(Path(L"a.tvm"), "older");
        EXPECT_TRUE(nestedDone);
        EXPECT_EQ(Get(L"a.tvm"), "newer");
        EXPECT_EQ(Listing(), std::set<std::wstring>{L"a.tvm"});
        EXPECT_TRUE(NewJournals().empty());
        SetFileRetryPause(nullptr);
    }
}

TEST_F(FilesTest, AReplacementKeepsTheUsersAttributesAndLeavesNothingBehind) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a temporary file");
        file_faults::Reset();
        if (inPlace)
            file_faults::RefuseAfter("temporary file", 0);
        Put(L"a.tvm", "old");
        SetFileAttributesW(Path(L"a.tvm").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        const std::string bytes = Pattern(200000, 'a');
        WriteFileAtomically(Path(L"a.tvm"), bytes);
        EXPECT_EQ(Get(L"a.tvm"), bytes);
        const DWORD attributes = GetFileAttributesW(Path(L"a.tvm").c_str());
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_SYSTEM);
        EXPECT_EQ(Listing(), std::set<std::wstring>{L"a.tvm"});
        EXPECT_TRUE(NewJournals().empty());
        // Shorter now: nothing of the longer old contents stays at the end.
        WriteFileAtomically(Path(L"a.tvm"), "short");
        EXPECT_EQ(Get(L"a.tvm"), "short");
        SetFileAttributesW(Path(L"a.tvm").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Whatever fails names the file and gives the system's reason after the
// message of its kind, and leaves the old file whole.
TEST_F(FilesTest, FailuresNameTheFileAndTheSystemsReason) {
    const struct {
        const char* what;
        std::vector<const char*> refusals;
        bool readOnly;
        std::string message;
        DWORD error;
    } cases[] = {
        {"read-only", {}, true, "Cannot create file ", ERROR_ACCESS_DENIED},
        {"disk full for a new file",
         {"temporary file, disk full"},
         false,
         "Cannot create file ",
         ERROR_DISK_FULL},
        {"disk full before a rewrite in place",
         {"temporary file", "growing the file"},
         false,
         "Stream write error in ",
         ERROR_DISK_FULL},
        {"disk full for the journal",
         {"temporary file", "journal block"},
         false,
         "Stream write error in ",
         ERROR_DISK_FULL},
    };
    const std::string old = Pattern(1000, 'o');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_faults::Reset();
        for (const char* call : c.refusals)
            file_faults::RefuseAfter(call, 0);
        Put(L"Jiří.tvm", old);
        if (c.readOnly)
            SetFileAttributesW(Path(L"Jiří.tvm").c_str(), FILE_ATTRIBUTE_READONLY);
        try {
            WriteFileAtomically(Path(L"Jiří.tvm"), Pattern(5000, 'n'));
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
            EXPECT_EQ(e.SystemError(), c.error);
            EXPECT_NE(text.find(SystemErrorText(c.error)), std::string::npos) << text;
            // The file named is the target, or the journal in its folder.
            EXPECT_NE(text.find(WideToWtf8(e.Path())), std::string::npos) << text;
            EXPECT_TRUE(e.Path() == Path(L"Jiří.tvm") ||
                        e.Path().rfind(RewriteJournalFolder(), 0) == 0)
                << WideToWtf8(e.Path());
        }
        EXPECT_EQ(Get(L"Jiří.tvm"), old);
        EXPECT_EQ(Listing(), std::set<std::wstring>{L"Jiří.tvm"});
        EXPECT_TRUE(NewJournals().empty());
        SetFileAttributesW(Path(L"Jiří.tvm").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_FALSE(SystemErrorText(ERROR_DISK_FULL).empty());
    EXPECT_NE(SystemErrorText(ERROR_DISK_FULL), SystemErrorText(ERROR_ACCESS_DENIED));
}

// A rewrite in place stopped at any block (as a process ended from outside
// would stop it) leaves, once the recovery ran, the old or the new file whole:
// the old while the journal was not whole yet, the new once it was.
TEST_F(FilesTest, AnInterruptedRewriteEndsWithTheOldOrTheNewFileWhole) {
    const struct {
        const char* stop;
        int passes;
        bool newWins;
    } stops[] = {
        {"journal block", 0, false}, {"journal block", 2, false}, {"growing the file", 0, false},
        {"in-place block", 0, true}, {"in-place block", 1, true}, {"in-place block", 2, true},
    };
    // Longer and shorter than the old file, three blocks at least.
    for (const std::size_t size : {std::size_t(300000), std::size_t(140000)}) {
        const std::string old = Pattern(200000, 'o');
        const std::string fresh = Pattern(size, 'n');
        for (const auto& s : stops) {
            SCOPED_TRACE(std::string(s.stop) + " after " + std::to_string(s.passes) +
                         " blocks, new size " + std::to_string(size));
            if (size < old.size() && std::string(s.stop) == "growing the file")
                continue; // a shorter file does not grow
            file_faults::Reset();
            file_faults::RefuseAfter("temporary file", 0);
            file_faults::RefuseAfter(s.stop, s.passes);
            Put(L"a.tvm", old);
            EXPECT_THROW(WriteFileAtomically(Path(L"a.tvm"), fresh), EFileError);
            EXPECT_EQ(NewJournals().size(), s.newWins ? 1u : 0u);
            file_faults::Reset();
            EXPECT_EQ(RecoverInterruptedRewrites(), s.newWins ? 1u : 0u);
            EXPECT_TRUE(Get(L"a.tvm") == (s.newWins ? fresh : old)) << "mixed";
            EXPECT_TRUE(NewJournals().empty());
            // Finished once, nothing is left to do.
            EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
            EXPECT_EQ(Listing(), std::set<std::wstring>{L"a.tvm"});
        }
    }
}

// A journal that another copy keeps open is a rewrite under way there; a
// journal whose file was replaced by another since has nothing to finish.
TEST_F(FilesTest, RecoveryLeavesRewritesUnderWayAndReplacedFilesAlone) {
    const std::string old = Pattern(200000, 'o');
    const std::string fresh = Pattern(200000, 'n');
    auto stopHalfway = [&] { return StopRewriteHalfway(old, fresh); };
    {
        const std::wstring journal = stopHalfway();
        const std::string mixed = Get(L"a.tvm");
        THold underWay(journal, GENERIC_READ | GENERIC_WRITE | DELETE, 0);
        ASSERT_TRUE(underWay.Held());
        EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
        EXPECT_EQ(Get(L"a.tvm"), mixed) << "not written beside its writer";
        underWay.Release();
        EXPECT_EQ(RecoverInterruptedRewrites(), 1u);
        EXPECT_EQ(Get(L"a.tvm"), fresh);
    }
    {
        stopHalfway();
        // Made while the old one still exists, so that it is surely another file.
        Put(L"b.tvm", "another file");
        ASSERT_TRUE(
            MoveFileExW(Path(L"b.tvm").c_str(), Path(L"a.tvm").c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
        EXPECT_EQ(Get(L"a.tvm"), "another file");
        EXPECT_TRUE(NewJournals().empty());
        EXPECT_TRUE(TakeDroppedRewrite(Path(L"a.tvm"))) << "another file is a file changed since";
    }
    {
        stopHalfway();
        ASSERT_TRUE(DeleteFileW(Path(L"a.tvm").c_str()));
        EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
        EXPECT_EQ(Get(L"a.tvm"), "<missing>") << "a file gone is not made again";
        EXPECT_TRUE(NewJournals().empty());
        EXPECT_FALSE(TakeDroppedRewrite(Path(L"a.tvm")));
    }
}

// A rewrite stopped halfway, and what became of its file since: only a file
// as the rewrite left it (cut, or whole with the new bytes) is finished; one
// changed since by hand, in an editor that keeps the file, keeps its bytes.
TEST_F(FilesTest, TheJournalFinishesOnlyAFileAsTheRewriteLeftIt) {
    const std::string old = Pattern(200000, 'o');
    const std::string fresh = Pattern(300000, 'n');
    const struct {
        const char* since;
        std::string bytes; // written over the cut file, or none
        bool finished;
    } cases[] = {
        {"nothing", "", true},
        {"the new bytes whole", fresh, true},
        {"a fix by hand", "fixed by hand\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("since the stop: ") + c.since);
        ASSERT_FALSE(StopRewriteHalfway(old, fresh).empty());
        if (!c.bytes.empty())
            Put(L"a.tvm", c.bytes); // the same file, its identity kept
        const std::string before = Get(L"a.tvm");
        EXPECT_EQ(RecoverInterruptedRewrites(), c.finished ? 1u : 0u);
        EXPECT_TRUE(Get(L"a.tvm") == (c.finished ? fresh : before)) << "the file changed";
        EXPECT_TRUE(NewJournals().empty());
        // Told once, for that file only.
        EXPECT_FALSE(TakeDroppedRewrite(Path(L"b.tvm")));
        EXPECT_EQ(TakeDroppedRewrite(Path(L"a.tvm")), !c.finished);
        EXPECT_FALSE(TakeDroppedRewrite(Path(L"a.tvm")));
        EXPECT_EQ(Listing(), std::set<std::wstring>{L"a.tvm"});
    }
}

void PutNumber(std::string& to, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        to.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A whole journal as the first make wrote it (the new bytes only, nothing to
// tell a cut file from one changed since) is dropped, never replayed; one of
// a later make is left to the version that reads it.
TEST_F(FilesTest, AJournalOfAnotherMakeIsNeverReplayed) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first make" : "a later make");
        Put(L"a.tvm", "as the user left it");
        base::FileId id;
        {
            THold file(Path(L"a.tvm"), GENERIC_READ, FILE_SHARE_READ);
            ASSERT_TRUE(file.Held());
            id = base::FileIdOf(file.Handle());
        }
        const std::wstring target = Path(L"a.tvm");
        const std::string bytes = "the journal's bytes";
        std::string journal = first ? "TVMRWJ01" : "TVMRWJ99";
        PutNumber(journal, id.volume, 8);
        PutNumber(journal, id.index, 8);
        PutNumber(journal, target.size(), 4);
        for (const wchar_t c : target)
            PutNumber(journal, static_cast<std::uint16_t>(c), 2);
        PutNumber(journal, bytes.size(), 8);
        journal += bytes;
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (const char c : journal) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001B3ull;
        }
        PutNumber(journal, hash, 8);
        const std::wstring folder = RewriteJournalFolder();
        CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring journalPath = folder + L"\\other-make.rewrite";
        HANDLE h =
            CreateFileW(journalPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(h, journal.data(), static_cast<DWORD>(journal.size()), &put, nullptr);
        CloseHandle(h);

        EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
        EXPECT_EQ(Get(L"a.tvm"), "as the user left it");
        EXPECT_EQ(NewJournals().empty(), first);
        EXPECT_EQ(TakeDroppedRewrite(Path(L"a.tvm")), first);
        DeleteFileW(journalPath.c_str());
    }
}

// Within the run, a file that a rewrite left cut is never read as it is: the
// read finishes the rewrite, and while it cannot (another program reads the
// file), the file is refused.
TEST_F(FilesTest, AFileLeftCutIsNotReadAsItIs) {
    const std::string old = Pattern(200000, 'o');
    const std::string fresh = Pattern(140000, 'n');
    ASSERT_FALSE(StopRewriteHalfway(old, fresh).empty());
    {
        THold reader(Path(L"a.tvm"), GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.Held());
        EXPECT_THROW(ReadWholeFile(Path(L"a.tvm")), EUnfinishedRewrite);
        EXPECT_EQ(NewJournals().size(), 1u);
    }
    EXPECT_TRUE(ReadWholeFile(Path(L"a.tvm")) == fresh) << "read as the rewrite left it";
    EXPECT_TRUE(NewJournals().empty());
    EXPECT_EQ(RecoverInterruptedRewrites(), 0u);
}

unsigned long long CreationTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return (static_cast<unsigned long long>(data.ftCreationTime.dwHighDateTime) << 32) |
           data.ftCreationTime.dwLowDateTime;
}

// A process that lives until the test ends it: this program, suspended.
class TOtherProcess {
public:
    TOtherProcess() {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring line = L"\"" + base::ExeNameWide() + L"\" --gtest_list_tests";
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                       nullptr, &si, &pi_);
    }
    ~TOtherProcess() { End(); }
    TOtherProcess(const TOtherProcess&) = delete;
    TOtherProcess& operator=(const TOtherProcess&) = delete;
    DWORD Pid() const { return pi_.dwProcessId; }
    void End() {
        if (!pi_.hProcess)
            return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, INFINITE);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        pi_.hProcess = nullptr;
    }

private:
    PROCESS_INFORMATION pi_{};
};

TEST_F(FilesTest, LeftoverTemporariesOfEndedProcessesGo) {
    TOtherProcess running;
    ASSERT_NE(running.Pid(), 0u);
    // A process number nobody has now: one of a process that has ended.
    DWORD ended = 0;
    {
        TOtherProcess gone;
        ended = gone.Pid();
    }
    ASSERT_NE(ended, 0u);
    const std::wstring e = std::to_wstring(ended), r = std::to_wstring(running.Pid());
    const struct {
        std::wstring name;
        bool removed;
    } older[] = {
        {L"a.tvm." + e + L"-1.tmp", true},  {L"Jiří.TVM." + e + L"-12.tmp", true},
        {L"a.tvm." + r + L"-1.tmp", false}, // the other copy writes it still
        {L"a.txt." + e + L"-1.tmp", false}, // not a category's
        {L"a.tvm." + e + L"-x.tmp", false}, // not our pattern
        {L"a.tvm." + e + L".tmp", false},   {L"a.tvm", false},
    };
    unsigned long long lastOlder = 0;
    for (const auto& f : older) {
        Put(f.name, "x");
        lastOlder = std::max(lastOlder, CreationTime(Path(f.name)));
    }
    // This process started after those files and before this one.
    const std::wstring younger = L"b.tvm." + e + L"-2.tmp";
    Put(younger, "x");
    const unsigned long long start = CreationTime(Path(younger));
    ASSERT_LT(lastOlder, start);
    EXPECT_EQ(RemoveLeftoverTemporaries(folder_, L"*.tvm", start), 2u);
    for (const auto& f : older)
        EXPECT_EQ(Listing().count(f.name), f.removed ? 0u : 1u) << WideToWtf8(f.name);
    EXPECT_EQ(Listing().count(younger), 1u);
    // Once the other copy has ended, its file is a leftover too.
    running.End();
    EXPECT_EQ(RemoveLeftoverTemporaries(folder_, L"*.tvm", start), 1u);
    EXPECT_EQ(Listing().count(L"a.tvm." + r + L"-1.tmp"), 0u);
    // Beside the settings, only the settings file's own.
    Put(L"Config.cfg." + e + L"-3.tmp", "x");
    Put(L"Other.cfg." + e + L"-3.tmp", "x");
    const unsigned long long later = CreationTime(Path(L"Other.cfg." + e + L"-3.tmp")) + 1;
    EXPECT_EQ(RemoveLeftoverTemporaries(folder_, L"Config.cfg", later), 1u);
    EXPECT_EQ(Listing().count(L"Config.cfg." + e + L"-3.tmp"), 0u);
    EXPECT_EQ(Listing().count(L"Other.cfg." + e + L"-3.tmp"), 1u);
}

} // namespace
