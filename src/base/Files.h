#pragma once
// Whole-file reading and writing with the sharing the program's files need, and
// the file layer's errors. Paths are UTF-16 from end to end.

#include "base/Exception.h"
#include "base/TextEncoding.h"

#include <functional>
#include <string>
#include <string_view>

// A file the system refused: the message names the file and gives the
// system's own sentence for the reason; the path and the error number are
// kept, so that whoever shows errors can tell one failure from another.
class EFileError : public Exception {
public:
    // message: what failed; error: the system's error number, 0 for none.
    EFileError(const std::string& message, std::wstring path, unsigned long error);
    const std::wstring& Path() const noexcept { return path_; }
    unsigned long SystemError() const noexcept { return error_; }

private:
    std::wstring path_;
    unsigned long error_;
};

// "Cannot open file <path>. <reason>"
class EFOpenError : public EFileError {
public:
    EFOpenError(const std::wstring& path, unsigned long error);
};

// "Cannot create file <path>. <reason>"
class EFCreateError : public EFileError {
public:
    EFCreateError(const std::wstring& path, unsigned long error);
};

// "Stream write error in <path>. <reason>" (or read)
class EStreamError : public EFileError {
public:
    EStreamError(const char* what, const std::wstring& path, unsigned long error);
};

// The system's sentence for an error number, in the language of the user's
// Windows, without its line end.
std::string SystemErrorText(unsigned long error);

// Opens for reading while others may read but not write.
std::string ReadWholeFile(const std::wstring& path);

// Replaces the file as a whole: the bytes go to a new file in the same folder,
// reach the disk, and only then take the old file's place. On any failure the
// old file stays as it was and the new one is removed. In a folder that takes
// no new file the file is rewritten in place, behind a journal that finishes
// the rewrite at the next start should the process end in the middle.
void WriteFileAtomically(const std::wstring& path, std::string_view bytes);

// What a wait between two tries does on the thread that sets it (other
// threads sleep). The program's user-interface thread handles its messages
// meanwhile, so that its windows answer while another program holds a file.
// A write that starts from within such a wait and replaces the same file
// makes the older write that waits needless: that one then ends without
// writing. Returns the one set before.
std::function<void(unsigned)> SetFileRetryPause(std::function<void(unsigned)> pause);
// A pause that handles the thread's messages as they come; a request to end
// the run loop (WM_QUIT) is kept for that loop.
void PauseHandlingMessages(unsigned milliseconds);

// Where the journals of in-place rewrites live: a folder of the user's local
// application data.
std::wstring RewriteJournalFolder();
// Finishes every rewrite that a process left unfinished when it ended, and
// drops journals that never became whole (their file was not touched yet). A
// rewrite that another running copy is doing is left to it. Returns how many
// files were finished.
unsigned RecoverInterruptedRewrites() noexcept;

// When the running process started, in 100 ns units since 1601 (file time).
unsigned long long ProcessStartTime() noexcept;
// Removes the temporary files that writes of earlier processes left in the
// folder when they ended before renaming them: "<target>.<pid>-<n>.tmp",
// where the target matches targets ("Config.cfg", or "*.tvm" for any name
// with that extension), created before startTime, and whose process is no
// longer running (a number reused by a younger process does not count).
// Returns how many were removed.
unsigned RemoveLeftoverTemporaries(const std::wstring& folder, const std::wstring& targets,
                                   unsigned long long startTime) noexcept;
