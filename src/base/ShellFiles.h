#pragma once
// What the shell does with the user's files for the program: a file moved to
// the Recycle Bin, where Explorer can bring it back, and a folder opened in
// Explorer. Both need the calling thread in a single-threaded apartment (the
// program's user-interface thread is in one for its whole run).

#include "base/FileErrors.h"
#include "base/WinApi.h"

#include <string>

namespace base {

// Moves the file to the Recycle Bin, undoable in Explorer, with no progress or
// error window of the shell's. A file that cannot be recycled (a network
// share, a bin too small) is deleted only if the user agrees in the shell's
// question, owned by `owner`. Any failure, a refusal or that question
// declined included, leaves the file where it was and is thrown as
// ERecycleError with the system's reason.
void MoveToRecycleBin(const std::wstring& path, HWND owner);

// Opens the folder in an Explorer window. A path that is not a folder is
// refused (never run as a program or opened as a document); a failure is
// thrown as EFolderOpenError with the system's reason.
void OpenFolderInExplorer(const std::wstring& folder, HWND owner);

} // namespace base
