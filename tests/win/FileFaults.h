#pragma once
// The test hooks of the file layer's own tests: which named calls the file
// layer is to refuse, how long its pauses last, and what it marked on the way.
// Linked instead of the shipped program's hooks, so every case sets its own.

#include <functional>
#include <string>

namespace file_faults {

// Everything back to no refusal, no delay, nothing counted, nothing watched.
void Reset();
// The named call passes `passes` times, then is refused every time.
void RefuseAfter(const std::string& call, int passes);
// Every pause between two tries lasts this long.
void PauseFor(unsigned milliseconds);
// How often the named mark was made since the last Reset.
int Count(const std::string& mark);
// Called at each mark, on the thread that makes it.
void OnMark(std::function<void(const std::string&)> watcher);

} // namespace file_faults
