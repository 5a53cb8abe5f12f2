#pragma once
// Whole-file reading and writing with the sharing the program's files need,
// and with them the file layer's errors, its waits for held files, the
// rewrite in place and what earlier processes left. Paths are UTF-16 from end
// to end.

#include "base/FileErrors.h"
#include "base/FileLeftovers.h"
#include "base/FileRetry.h"
#include "base/FileRewrite.h"
#include "base/TextEncoding.h"

#include <string>
#include <string_view>

// Opens for reading while others may read but not write. A file that a
// rewrite in place left cut is not read as it is: the rewrite is finished
// first (or dropped, where the file was changed since), and while it cannot
// be, the file is refused (EUnfinishedRewrite).
std::string ReadWholeFile(const std::wstring& path);

// What a write does where the file is not there, or has gone meanwhile
// (another program removed it while the write waited): makes it, or fails
// with EFOpenError and the system's "not found", making nothing.
enum class TIfMissing { Create, Fail };

// Replaces the file as a whole: the bytes go to a new file in the same folder,
// reach the disk, and only then take the old file's place. On any failure the
// old file stays as it was and the new one is removed. In a folder that takes
// no new file the file is rewritten in place, behind a journal that finishes
// the rewrite should the process end in the middle.
void WriteFileAtomically(const std::wstring& path, std::string_view bytes,
                         TIfMissing ifMissing = TIfMissing::Create);

// Makes a new file whole, and never over one that is there: the bytes go to a
// new file beside it, reach the disk, and take the name only where nothing
// has it. Raises EFCreateError (its error ERROR_ALREADY_EXISTS where
// something has the name), the new file removed.
void CreateFileWhole(const std::wstring& path, std::string_view bytes);
