// The user's own words written through the list window, by the keyboard
// alone: the files' exact bytes afterwards in their own encodings, a
// category made and moved to the Recycle Bin, and what another program
// wrote meanwhile kept.
#include "ControlWindow.h"
#include "Driver.h"
#include "TestFolders.h"
#include "base/TestHooks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace e2e;

namespace {

std::string Get(const Sandbox& box, const std::wstring& name) {
    return box.ReadFile(L"Afirmace\\" + name);
}

std::set<std::wstring> Listing(const Sandbox& box) {
    return FolderListing(box.Path(L"Afirmace"));
}

// The list window opened by the test build's door, once the program runs.
HWND OpenByDoor(const Program& program) {
    if (!program.WaitVisible(L"TfmMain"))
        return nullptr;
    PostMessageW(program.Find(L"TfmAffirmations"), kDoorOpenList, 0, 0);
    return program.WaitVisible(L"TfmAffirmations");
}

// Tab until the control has the focus, as a user walks to it.
bool TabTo(HWND window, HWND control) {
    for (int i = 0; i < 12 && FocusOf(window) != control; ++i)
        Type({VK_TAB});
    return FocusOf(window) == control;
}

// The one-line dialog: the text typed over what it shows, then Enter.
bool Answer(const Program& program, std::wstring_view text) {
    const HWND prompt = program.WaitVisible(L"TTextPrompt");
    if (!prompt)
        return false;
    TypeText(text);
    Type({VK_RETURN});
    return true;
}

// "Jsem v klidu." added after the selected entry, changed and removed in a
// file of code page 1250 with CR LF lines, then added to a UTF-8 file with
// LF lines; every other byte of each file stays. A text the code page
// cannot hold is refused with its reason, and nothing is written.
TEST(EditTest, AddChangeAndRemoveByKeyboardKeepEachFilesOwnBytes) {
    SettingsKeyGuard key;
    Sandbox box;
    const std::string cp1250 = "Jsem zdrav\xFD.\r\n-M\xE1m s\xEDlu.\r\n";
    const std::string utf8 = "Příliš žluťoučký kůň\núpěl ďábelské ódy\n";
    PutCategory(box, L"a.tvm", cp1250);
    PutCategory(box, L"b.tvm", utf8);
    Program program(box.InstallProgram());
    const HWND window = OpenByDoor(program);
    ASSERT_TRUE(window);
    const HWND categories = Control(window, idCategories), entries = Control(window, idEntries);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(window) == categories; }));
    EXPECT_FALSE(Enabled(Control(window, idEditEntry))) << "no affirmation selected";
    ASSERT_TRUE(TabTo(window, entries));
    Type({VK_HOME});
    EXPECT_TRUE(Enabled(Control(window, idEditEntry)));

    Type({VK_INSERT});
    ASSERT_TRUE(Answer(program, L"Jsem v klidu."));
    const std::string added = "Jsem zdrav\xFD.\r\n-Jsem v klidu.\r\n-M\xE1m s\xEDlu.\r\n";
    EXPECT_TRUE(WaitFor([&] { return Get(box, L"a.tvm") == added; })) << Get(box, L"a.tvm");
    EXPECT_EQ(SendMessageW(entries, LB_GETCURSEL, 0, 0), 1) << "the new one is selected";

    Type({VK_F2});
    ASSERT_TRUE(Answer(program, L"Jsem v klidu a míru."));
    const std::string changed =
        "Jsem zdrav\xFD.\r\n-Jsem v klidu a m\xEDru.\r\n-M\xE1m s\xEDlu.\r\n";
    EXPECT_TRUE(WaitFor([&] { return Get(box, L"a.tvm") == changed; })) << Get(box, L"a.tvm");

    // Letters the code page lacks: the reason over the dialog, which stays.
    Type({VK_INSERT});
    const HWND prompt = program.WaitVisible(L"TTextPrompt");
    ASSERT_TRUE(prompt);
    TypeText(L"Klid 日本");
    Type({VK_RETURN});
    const HWND refusal = program.WaitMessageBox();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(MessageBoxText(refusal),
              base::Utf8ToWide(Format(TWord::EntryNotInCp1250, {"„日“, „本“"})));
    Type({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(refusal) || !Visible(refusal); }));
    EXPECT_TRUE(Visible(prompt));
    Type({VK_ESCAPE});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(prompt) || !Visible(prompt); }));
    EXPECT_EQ(Get(box, L"a.tvm"), changed);

    Type({VK_DELETE});
    const HWND question = program.WaitMessageBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(MessageBoxText(question),
              base::Utf8ToWide(Format(TWord::AskRemoveEntry, {"„Jsem v klidu a míru.“"})));
    Type({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return Get(box, L"a.tvm") == cp1250; })) << Get(box, L"a.tvm");

    // The UTF-8 file: nothing selected, so the new text goes at the end.
    ASSERT_TRUE(TabTo(window, categories));
    Type({VK_DOWN});
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(entries, LB_GETCOUNT, 0, 0) == 2; }));
    ASSERT_TRUE(TabTo(window, entries));
    Type({VK_INSERT});
    ASSERT_TRUE(Answer(program, L"Večer je klidný 😀"));
    EXPECT_TRUE(WaitFor([&] { return Get(box, L"b.tvm") == utf8 + "-Večer je klidný 😀\n"; }))
        << Get(box, L"b.tvm");
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(Get(box, L"a.tvm"), cp1250) << "nothing written again at the end";
}

// "Večer" made from the category list by the keyboard, in code page 1250,
// empty and unticked, then removed to the Recycle Bin, where it can be had back.
TEST(EditTest, ACategoryWithCzechLettersIsMadeAndGoesToTheRecycleBin) {
    SettingsKeyGuard key;
    Sandbox box;
    // The program started from here finds the bin in the sandbox.
    const std::wstring trash = WineTrashIn(box.Path(L"data"));
    PutCategory(box, L"Ráno.tvm", "Jsem tady.\r\n");
    Program program(box.InstallProgram());
    const HWND window = OpenByDoor(program);
    ASSERT_TRUE(window);
    const HWND categories = Control(window, idCategories);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(window) == categories; }));
    Type({VK_INSERT});
    ASSERT_TRUE(Answer(program, L"ráno"));
    const HWND taken = program.WaitMessageBox();
    ASSERT_TRUE(taken);
    EXPECT_EQ(MessageBoxText(taken),
              base::Utf8ToWide(Format(TWord::CategoryNameTaken, {"„Ráno“"})));
    Type({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(taken) || !Visible(taken); }));
    // The dialog stays with the name as typed: it is typed anew.
    Type({VK_END});
    Chord({VK_SHIFT, VK_HOME});
    ASSERT_TRUE(Answer(program, L"Večer"));
    EXPECT_TRUE(WaitFor([&] { return box.Exists(L"Afirmace\\Ve\u010Der.tvm"); }));
    EXPECT_EQ(Get(box, L"Ve\u010Der.tvm"), "-\r\n");
    EXPECT_EQ(SendMessageW(categories, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(categories, LB_GETCURSEL, 0, 0), 1) << "the new one is selected";
    EXPECT_EQ(SendMessageW(Control(window, idEntries), LB_GETCOUNT, 0, 0), 0);

    Type({VK_DELETE});
    const HWND question = program.WaitMessageBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(MessageBoxText(question),
              base::Utf8ToWide(Format(TWord::AskRemoveCategory, {"„Večer“"})));
    Type({VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(categories, LB_GETCOUNT, 0, 0) == 1; }));
    EXPECT_EQ(Listing(box), std::set<std::wstring>{L"R\u00E1no.tvm"});
    if (!trash.empty()) {
        EXPECT_EQ(box.ReadFile(L"data\\Trash\\files\\Ve\u010Der.tvm"), "-\r\n");
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(Listing(box), std::set<std::wstring>{L"R\u00E1no.tvm"}) << "never made again";
}

// A line that Notepad added while the window was open survives an edit in
// the same category, and the edit finds its entry by its text.
TEST(EditTest, ALineAddedElsewhereWhileTheWindowIsOpenSurvivesAnEdit) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, L"a.tvm", "Jedna\r\nDva\r\n");
    Program program(box.InstallProgram());
    const HWND window = OpenByDoor(program);
    ASSERT_TRUE(window);
    const HWND entries = Control(window, idEntries);
    ASSERT_TRUE(TabTo(window, entries));
    Type({VK_HOME, VK_DOWN});
    ASSERT_EQ(SendMessageW(entries, LB_GETCURSEL, 0, 0), 1);
    PutCategory(box, L"a.tvm", "Nula\r\nJedna\r\nDva\r\n");
    Type({VK_F2});
    ASSERT_TRUE(Answer(program, L"Tři"));
    EXPECT_TRUE(WaitFor([&] { return Get(box, L"a.tvm") == "Nula\r\nJedna\r\nT\xF8i\r\n"; }))
        << Get(box, L"a.tvm");
    EXPECT_EQ(SendMessageW(entries, LB_GETCOUNT, 0, 0), 3) << "the list shows the file as written";
    EXPECT_EQ(SendMessageW(entries, LB_GETCURSEL, 0, 0), 2);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

// The lists' menus offer the same by the keyboard: Shift+F10 in the
// affirmations and its "Přidat…" by its access key, then in the categories
// "Nová kategorie…".
TEST(EditTest, TheListsMenusOfferTheSame) {
    SettingsKeyGuard key;
    Sandbox box;
    PutCategory(box, L"a.tvm", "Jedna\n");
    Program program(box.InstallProgram());
    const HWND window = OpenByDoor(program);
    ASSERT_TRUE(window);
    const HWND categories = Control(window, idCategories), entries = Control(window, idEntries);
    ASSERT_TRUE(TabTo(window, entries));
    Type({VK_HOME});
    Chord({VK_SHIFT, VK_F10});
    Type({'P'});
    ASSERT_TRUE(Answer(program, L"Dva"));
    EXPECT_TRUE(WaitFor([&] { return Get(box, L"a.tvm") == "Jedna\n-Dva\n"; }))
        << Get(box, L"a.tvm");
    ASSERT_TRUE(TabTo(window, categories));
    Chord({VK_SHIFT, VK_F10});
    Type({'K'});
    ASSERT_TRUE(Answer(program, L"Nová"));
    EXPECT_TRUE(WaitFor([&] { return box.Exists(L"Afirmace\\Nov\u00E1.tvm"); }));
    EXPECT_EQ(SendMessageW(categories, LB_GETCOUNT, 0, 0), 2);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Visible(window); }));
    program.LogOff();
    EXPECT_EQ(program.WaitExit(), 0u);
}

} // namespace
