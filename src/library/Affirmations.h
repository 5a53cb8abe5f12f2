#pragma once
// The affirmation list window: the checklists of categories and affirmations.

#include "ui/Form.h"

class TfmAffirmations : public ui::TForm {
public:
    TfmAffirmations();

protected:
    void FormCreate() override;
    void FormDestroy() override;
};

extern TfmAffirmations* fmAffirmations;
