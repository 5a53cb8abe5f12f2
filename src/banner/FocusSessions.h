#pragma once
// Whether the user runs a focus session, where Windows has them (Windows 11
// build 23504 and later). The system's manager is reached through the
// Windows Runtime, loaded when first asked: on an older system, or where any
// step fails, there is simply no focus session, and nothing is told.

#include <memory>

class TFocusSessions {
public:
    TFocusSessions();
    ~TFocusSessions();
    TFocusSessions(const TFocusSessions&) = delete;
    TFocusSessions& operator=(const TFocusSessions&) = delete;

    // True while a focus session runs. Asked on a thread with a COM
    // apartment; the manager, once found, is kept and asked again.
    bool Active();
    // Whether the system's manager has been found.
    bool Found() const { return manager_ != nullptr; }

private:
    struct TRelease {
        void operator()(void* object) const noexcept;
    };
    std::unique_ptr<void, TRelease> manager_;
    bool sought_ = false; // the system has been asked for the manager
};
