#pragma once
// Whole-file reading and writing with the sharing the program's files need, and
// the file layer's errors. Paths are UTF-16 from end to end.

#include "base/Exception.h"
#include "base/TextEncoding.h"

#include <string>
#include <string_view>

class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::wstring& path)
        : Exception("Cannot open file " + WideToWtf8(path)) {}
};

class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::wstring& path)
        : Exception("Cannot create file " + WideToWtf8(path)) {}
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// Opens for reading while others may read but not write.
std::string ReadWholeFile(const std::wstring& path);

// Replaces the file as a whole: the bytes go to a new file in the same folder,
// reach the disk, and only then take the old file's place. On any failure the
// old file stays as it was and the new one is removed.
void WriteFileAtomically(const std::wstring& path, std::string_view bytes);
