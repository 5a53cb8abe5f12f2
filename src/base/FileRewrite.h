#pragma once
// The rewrite of a file in place, for a folder that takes no new file, behind
// a journal that lets the next reader or the next start finish it should the
// rewrite stop in the middle; and what that finishing found.

#include "base/FileRetry.h"

#include <string>
#include <string_view>

// Where the journals of in-place rewrites live: a folder of the user's local
// application data.
std::wstring RewriteJournalFolder();
// Finishes every rewrite that a process left unfinished when it ended, and
// drops journals that never became whole (their file was not touched yet). A
// journal whose file is no longer as the rewrite left it (changed by hand
// since, or a journal of an older make that cannot tell) is dropped and its
// file kept as it is; TakeDroppedRewrite tells of it. A rewrite that another
// running copy is doing is left to it. Returns how many files were finished.
unsigned RecoverInterruptedRewrites() noexcept;
// Whether an unfinished rewrite of the file was dropped, rather than
// finished, since the last call for that file (this run only).
bool TakeDroppedRewrite(const std::wstring& path);

namespace files {

// The target itself rewritten: opened, not created, unless mayCreate. The
// journal holds the old bytes and the new before the file changes.
void WriteInPlace(const std::wstring& path, std::string_view bytes, bool mayCreate,
                  const TWriting& writing);

// A file left cut by a rewrite in place, open as file: finishes the rewrite
// once the caller has let the file go. Returns whether there was nothing to
// finish or it is finished now (or dropped, the file as it is); false while
// the file stays cut, with the reason in error.
class TPendingRewrite {
public:
    TPendingRewrite(const std::wstring& path, HANDLE file);
    bool Found() const { return !journal_.empty(); }
    bool Settle(DWORD& error) const;

private:
    std::wstring journal_;
};

} // namespace files
