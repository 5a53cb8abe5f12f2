#include "control/ControlRules.h"

#include "base/Words.h"

namespace {
std::string HotKeyTaken(const char* name) {
    return Format(TWord::HotKeyTaken, {name});
}
} // namespace

const THotKey* ChooseHotKey(const std::function<bool(const THotKey&)>& take) {
    for (const THotKey& key : kHotKeys)
        if (take(key))
            return &key;
    return nullptr;
}

std::string NoHotKeyMessage() {
    std::string text;
    for (const THotKey& key : kHotKeys)
        text += (text.empty() ? "" : "\n") + HotKeyTaken(key.name);
    return text;
}

std::string TrayNote(TTrayKey key, bool somethingToSee) {
    std::string note = TrayKeyNote(key);
    if (somethingToSee)
        note += std::string("; ") + Word(TWord::SomethingToSee);
    return note;
}

std::string WindowTitle(const std::string& version) {
    return Word(TWord::TitlePrefix) + version + Word(TWord::CreditSuffix);
}

TTrayAction TrayActionOf(unsigned event, bool version4) {
    if (version4) {
        // A click, Enter or Space on the icon selects it; the right button,
        // Shift+F10 or the menu key ask for its menu, at the icon's point.
        if (event == kTraySelect || event == kTrayKeySelect)
            return TTrayAction::Select;
        if (event == kTrayContextMenu)
            return TTrayAction::MenuAtIcon;
        return TTrayAction::None;
    }
    // An older shell sends the mouse's own messages, and no point with them.
    if (event == kTrayLeftDown)
        return TTrayAction::Select;
    if (event == kTrayRightDown)
        return TTrayAction::MenuAtCursor;
    return TTrayAction::None;
}

TFront FrontWindowOf(const TFrontState& state) {
    // While a window of ours waits for an answer (the list window, the font
    // dialog, a box), the control window is disabled under it: that one comes
    // forward, and the control window stays as it is.
    if (!state.enabled && state.visible && !state.waitingIsOwn && state.waitingVisible &&
        state.waitingEnabled)
        return TFront::Waiting;
    return TFront::Control;
}
