#pragma once
// A small modal dialog that asks for one line of text: a label, the text
// (given beforehand, selected), OK and "Storno". The caller's rule decides
// what may be taken; a text it refuses is told with its reason, over the
// dialog, which stays open with the text as typed.

#include "ui/Form.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// What the dialog says and takes; every text UTF-8, the words the caller's.
struct TTextPromptSpec {
    std::string caption;
    // Names the text for the eye and for a screen reader; an "&" before a
    // letter makes it the field's access key.
    std::string label;
    std::string text;
    // The reason the text may not be taken (Czech, a sentence), or "" to take
    // it. Called with the text as it stands at OK, a line break never among
    // it (the dialog refuses those itself). May be empty: any text is taken.
    std::function<std::string(const std::string& text)> check;
};

// Asks until OK takes a text the rule accepts (returned, UTF-8) or the user
// leaves with "Storno", Esc or the close box (nothing). The dialog is owned by
// `owner`, which is disabled while it is up and active again afterwards; with
// no owner, by the host's window. A request to end the run loop (WM_QUIT)
// that comes meanwhile ends the dialog as "Storno" and is kept for the loop.
std::optional<std::string> AskText(TFormHost& host, HWND owner, const TTextPromptSpec& spec);

} // namespace ui
