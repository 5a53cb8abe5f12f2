// The control window's rules without a window: what the icon's messages ask
// for, which window comes forward at a call, the title and the words of the
// hot key.
#include "control/ControlRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ControlRulesTest, TheIconsMessagesAskForTheWindowOrTheMenuByTheShellsVersion) {
    struct Case {
        const char* what;
        unsigned event;
        bool version4;
        TTrayAction action;
    } cases[] = {
        {"a click, fourth version", kTraySelect, true, TTrayAction::Select},
        {"Enter or Space, fourth version", kTrayKeySelect, true, TTrayAction::Select},
        {"the menu key, fourth version", kTrayContextMenu, true, TTrayAction::MenuAtIcon},
        {"the mouse's own press, fourth version", kTrayLeftDown, true, TTrayAction::None},
        {"the right button's own press, fourth version", kTrayRightDown, true, TTrayAction::None},
        {"left press, older shell", kTrayLeftDown, false, TTrayAction::Select},
        {"right press, older shell", kTrayRightDown, false, TTrayAction::MenuAtCursor},
        {"a select, older shell", kTraySelect, false, TTrayAction::None},
        {"a menu, older shell", kTrayContextMenu, false, TTrayAction::None},
        {"a mouse move", 0x0200, true, TTrayAction::None},
        {"a mouse move, older shell", 0x0200, false, TTrayAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayActionOf(c.event, c.version4), c.action) << c.what;
}

TEST(ControlRulesTest, ACallBringsForwardTheWindowThatWaitsForAnAnswerElseTheControlWindow) {
    struct Case {
        const char* what;
        TFrontState state;
        TFront front;
    } cases[] = {
        {"the list or a box open above it", {false, true, false, true, true}, TFront::Waiting},
        {"hidden", {true, false, true, false, true}, TFront::Control},
        {"shown and usable", {true, true, true, true, true}, TFront::Control},
        {"disabled with nothing above it", {false, true, true, true, false}, TFront::Control},
        {"disabled while hidden", {false, false, false, true, true}, TFront::Control},
        {"the waiting window hidden", {false, true, false, false, true}, TFront::Control},
        {"the waiting window itself disabled", {false, true, false, true, false}, TFront::Control},
        {"usable, a pop-up shown", {true, true, false, true, true}, TFront::Control},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontWindowOf(c.state), c.front) << c.what;
}

TEST(ControlRulesTest, TheHotKeysAreTriedInOrderAndTheFirstTakenWins) {
    struct Case {
        const char* what;
        std::vector<bool> given; // the system's answer to each key in order
        const char* taken;       // nullptr: none
        std::size_t tried;
    } cases[] = {
        {"the first given", {true, true}, "WIN+SPACE", 1},
        {"the first refused", {false, true}, "WIN+ALT+SPACE", 2},
        {"both refused", {false, false}, nullptr, 2},
    };
    for (const Case& c : cases) {
        std::size_t tried = 0;
        const THotKey* key = ChooseHotKey([&](const THotKey&) { return c.given.at(tried++); });
        EXPECT_EQ(tried, c.tried) << c.what;
        if (c.taken) {
            ASSERT_NE(key, nullptr) << c.what;
            EXPECT_STREQ(key->name, c.taken) << c.what;
        } else {
            EXPECT_EQ(key, nullptr) << c.what;
        }
    }
    EXPECT_EQ(kHotKeys[0].modifiers, kHotKeyModWin);
    EXPECT_EQ(kHotKeys[1].modifiers, kHotKeyModWin | kHotKeyModAlt);
    EXPECT_EQ(kHotKeys[1].key, kHotKeySpace);
}

TEST(ControlRulesTest, TheWordsOfTheTitleTheTipAndTheBox) {
    EXPECT_EQ(WindowTitle("1.0.0.7"), "Tavimor 1.0.0.7 \xC2\xA9 Kelvara");
    EXPECT_EQ(WindowTitle(""), "Tavimor  \xC2\xA9 Kelvara") << "an executable without a version";
    EXPECT_EQ(TrayNote(TTrayKey::WinAltSpace, false), "Win+Alt+Mezerník");
    EXPECT_EQ(TrayNote(TTrayKey::None, true),
              "bez klávesové zkratky; něco se nepodařilo, otevřete okno");
    EXPECT_EQ(NoHotKeyMessage(), "Klávesová zkratka WIN+SPACE je již používána jinou aplikací\n"
                                 "Klávesová zkratka WIN+ALT+SPACE je již používána jinou aplikací");
}

} // namespace
