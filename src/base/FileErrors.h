#pragma once
// The file layer's errors: each names the file and gives the system's own
// sentence for the reason.

#include "base/Exception.h"

#include <string>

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

// A file that a rewrite in place left cut in the middle: it is not read
// until the rewrite is finished.
class EUnfinishedRewrite : public EFileError {
public:
    EUnfinishedRewrite(const std::wstring& path, unsigned long error);
};

// A file the shell could not move to the Recycle Bin (the user declined to
// delete for good one that cannot be recycled: ERROR_CANCELLED).
class ERecycleError : public EFileError {
public:
    ERecycleError(const std::wstring& path, unsigned long error);
};

// A folder the shell could not open in a window of its own.
class EFolderOpenError : public EFileError {
public:
    EFolderOpenError(const std::wstring& path, unsigned long error);
};

// The system's sentence for an error number, in the language of the user's
// Windows, without its line end.
std::string SystemErrorText(unsigned long error);
