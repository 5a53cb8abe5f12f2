#pragma once
// Controls that hold other controls (panels, page controls and their sheets,
// radio groups) and the value controls of a settings page (spin edit, track bar).

#include "ui/Controls.h"
#include "ui/SpinRules.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace ui {

// A child window of our own class that holds controls and hands their
// notifications on to them.
class TContainer : public TControl, public TWinParent {
public:
    HWND ParentHandle() const override { return Handle(); }
    // The form's font of the moment: the form replaces it at a change of
    // resolution and deletes the old one.
    HFONT ParentFont() const override { return parent_ ? parent_->ParentFont() : nullptr; }
    int NextControlId() override { return parent_->NextControlId(); }

protected:
    void CreateContainer(TWinParent& parent, const TControlSpec& spec, DWORD style = 0);
    virtual void Paint(HDC dc, const RECT& client) { (void)dc, (void)client; }
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    TWinParent* parent_ = nullptr;
};

class TPanel : public TContainer {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, bool raised);

protected:
    void Paint(HDC dc, const RECT& client) override;

private:
    bool raised_ = false;
};

class TTabSheet : public TContainer {
    friend class TPageControl;
};

struct TPageSpec {
    TTabSheet* sheet;
    const char* caption; // UTF-8
    int id = 0;          // the sheet's, as TControlSpec::id
};

// Tabs that wrap onto more rows when they do not fit, each with its sheet; the
// sheets are children of the tab control, so disabling it makes every control
// on every sheet unusable.
class TPageControl : public TControl, public TWinParent {
public:
    void Create(TWinParent& parent, const TControlSpec& spec,
                std::initializer_list<TPageSpec> pages, int activePage);
    int ActivePageIndex() const;
    // Shows another page, as a click on its tab does.
    void SetActivePageIndex(int index);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The sheet of the page shown.
    HWND ActiveSheet() const;
    // Disabled, every control on every sheet is greyed as well; enabled again,
    // each comes back as it was (one disabled on its own stays disabled).
    void SetEnabled(bool enabled) override;

    HWND ParentHandle() const override { return Handle(); }
    HFONT ParentFont() const override { return parent_->ParentFont(); }
    int NextControlId() override { return parent_->NextControlId(); }
    LRESULT Notify(const NMHDR& header) override;

private:
    void ShowActivePage();

    TWinParent* parent_ = nullptr;
    std::vector<TTabSheet*> pages_;
    std::vector<HWND> greyed_; // descendants, gone with the control
};

// A framed group of radio buttons, one per item, at most one selected. A
// selection by the user or by the program raises OnClick when it changes the
// selected index.
class TRadioGroup : public TContainer {
public:
    void Create(TWinParent& parent, const TControlSpec& spec,
                std::initializer_list<const char*> items, int itemIndex);

    int ItemIndex() const { return itemIndex_; }
    // An index above the last selects the last, one below 0 selects none.
    void SetItemIndex(int index);
    std::function<void()> OnClick;

    void Command(WORD code, HWND sender) override;
    HWND Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

protected:
    void Paint(HDC dc, const RECT& client) override;

private:
    void Select(int index);

    std::vector<HWND> buttons_; // children of the group, gone with it
    std::wstring caption_;
    int itemIndex_ = -1;
};

// A number field with up and down arrows. Its value is its text read as a
// number; the range applies when the program sets it, when the arrows step it
// and when the field loses the focus. OnChange follows every change of the text.
class TSpinEdit : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, TSpinRange range, std::int32_t value);

    std::int32_t Value() const;
    void SetValue(std::int64_t value);
    std::function<void()> OnChange;

    void Command(WORD code, HWND sender) override;
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Step(int direction);
    void FitValueBesideArrows();

    TSpinRange range_{};
    HWND arrows_ = nullptr; // child of the field, gone with it
    wchar_t decimalSeparator_ = L'.';
};

// A horizontal slider without tick marks. OnChange follows every change of the
// position, by the user or by the program.
class TTrackBar : public TControl {
public:
    void Create(TWinParent& parent, const TControlSpec& spec, int min, int max, int position);

    int Position() const { return position_; }
    void SetPosition(int position);
    std::function<void()> OnChange;

    void Scroll(WORD code) override;

private:
    int min_ = 0, max_ = 10, position_ = 0;
};

} // namespace ui
