#pragma once
// Waiting for a file that another program holds for a moment: the pause
// between two tries, the refusals worth another try, and the writes under way
// on the thread, of which a newer one of the same file makes an older needless.

#include "base/WinApi.h"

#include <functional>
#include <string>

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

namespace files {

// The writes under way on this thread, outermost first. Only a wait between
// tries lets another one start (from a message handled meanwhile); the newer
// bytes of the same file then win, and the older write ends as soon as its
// wait does.
class TWriting {
public:
    explicit TWriting(std::wstring path);
    ~TWriting();
    TWriting(const TWriting&) = delete;
    TWriting& operator=(const TWriting&) = delete;

    bool Superseded() const { return superseded_; }
    // The file holds this write's bytes: the writes of the same file that
    // wait further out have nothing left to do.
    void Succeeded();

private:
    std::wstring path_;
    bool superseded_ = false;
};

// The pause between two tries, as the thread's setting has it.
void PauseBetweenTries(unsigned ms);

// Whether another try may end the refusal: error is the last try's;
// replacing tells that the try was a rename over the file.
bool WorthWaitingFor(const std::wstring& path, DWORD error, bool replacing);

// Tries call() until it succeeds, fails for good, or a newer write of the same
// file made it needless. Returns 0, or the error of the last try.
DWORD Retrying(const std::wstring& path, bool replacing, const TWriting* writing,
               const std::function<bool()>& call);

// CreateFileW, tried again while the refusal may end; error is the last try's.
base::UniqueHandle OpenRetrying(const std::wstring& path, DWORD access, DWORD share,
                                DWORD disposition, const TWriting* writing, DWORD& error);

} // namespace files
