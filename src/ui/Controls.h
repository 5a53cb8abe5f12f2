#pragma once
// Child controls and timers. Each owns its window or timer and releases it with
// the object.

#include "ui/Win32.h"

#include <functional>
#include <string>

namespace ui {

class TForm;

struct TControlSpec {
    int left, top, width, height;
    const char* text; // UTF-8
};

class TControl {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle_.get(); }
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetVisible(bool visible);
    void SetText(const std::wstring& text);
    std::wstring Text() const;

    // A WM_COMMAND notification that the parent routed to this control.
    virtual void Command(WORD code) { (void)code; }

protected:
    TControl() = default;
    void CreateChild(TForm& parent, const wchar_t* windowClass, DWORD style,
                     const TControlSpec& spec);

private:
    UniqueWindow handle_;
};

class TLabel : public TControl {
public:
    void Create(TForm& parent, const TControlSpec& spec);
};

class TButton : public TControl {
public:
    void Create(TForm& parent, const TControlSpec& spec, bool isDefault = false);
    std::function<void()> OnClick;
    void Click() {
        if (OnClick)
            OnClick();
    }
    void Command(WORD code) override;
};

// A window timer of its owner form. Periods outside what the system accepts
// are brought to the nearest period it does accept.
class TTimer {
public:
    static constexpr unsigned MinInterval = USER_TIMER_MINIMUM;
    static constexpr unsigned MaxInterval = USER_TIMER_MAXIMUM;

    explicit TTimer(TForm& owner);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // Setting the period of a running timer starts its count anew.
    void SetInterval(long long milliseconds);
    unsigned Interval() const { return interval_; }

    std::function<void()> OnTimer;
    void Tick() {
        if (OnTimer)
            OnTimer();
    }

private:
    void Rearm();

    TForm& owner_;
    UINT_PTR id_;
    unsigned interval_ = 1000;
    bool enabled_ = false;
};

} // namespace ui
