#pragma once
// The banner: a borderless, always-on-top, colour-keyed window on which the
// affirmations appear.

#include "ui/Form.h"

class TfmBanner : public ui::TForm {
public:
    TfmBanner();

    // The display cycle shows the banner without it counting as a window of the
    // user's; only hand placement gives the program its taskbar button.
    bool CountsForTaskbar() const override { return placing_; }

protected:
    void FormCreate() override;

private:
    bool placing_ = false;
};

extern TfmBanner* fmBanner;
