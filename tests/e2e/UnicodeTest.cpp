// Czech on any Windows: the program copied into a folder named with letters
// outside the Western code page, with the shipped samples and the files that
// today's editors write. Run once under each code page (the script beside it
// starts this program under both); the second run compares its picture of the
// control window with the first one's.
#include "ControlWindow.h"
#include "base/TestEvents.h"
#include "base/TestHooks.h"
#include "base/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>

using namespace e2e;

namespace {

// "Jsem šťastný", "Řeka", "Dýchám klidně", "Čas je můj", "Úsměv".
const std::string kHappy8 = "Jsem \xC5\xA1\xC5\xA5"
                            "astn\xC3\xBD";
const std::string kRiver8 = "\xC5\x98"
                            "eka";
const std::string kBreath8 = "D\xC3\xBD"
                             "ch\xC3\xA1m klidn\xC4\x9B";
const std::wstring kTime = L"\u010Cas je m\u016Fj";
const std::string kSmile1250 = "\xDAsm\xECv";

std::string Utf16Le(const std::wstring& text, bool mark = true) {
    std::string out = mark ? "\xFF\xFE" : "";
    for (const wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

struct Kind {
    std::wstring name;
    std::string bytes;     // as written by the editor, in normal form
    std::string unchecked; // the same file after the category's box is cleared
    std::vector<std::wstring> shown;
};

std::vector<Kind> Kinds() {
    return {
        {L"Bez zna\u010Dky",
         kHappy8 + "\r\n" + kRiver8 + "\r\n",
         "-\r\n" + kHappy8 + "\r\n" + kRiver8 + "\r\n",
         {L"Jsem \u0161\u0165astn\u00FD", L"\u0158eka"}},
        {L"Se zna\u010Dkou",
         "\xEF\xBB\xBF" + kBreath8 + "\r\n",
         "\xEF\xBB\xBF-\r\n" + kBreath8 + "\r\n",
         {L"D\u00FDch\u00E1m klidn\u011B"}},
        {L"Unicode", Utf16Le(kTime + L"\r\n"), Utf16Le(L"-\r\n" + kTime + L"\r\n"), {kTime}},
        {L"\u0160t\u011Bst\u00ED",
         kSmile1250 + "\r\n",
         "-\r\n" + kSmile1250 + "\r\n",
         {L"\u00DAsm\u011Bv"}},
    };
}

std::wstring SamplesFolder() {
    std::wstring unix = base::Utf8ToWide(TAVIMOR_SAMPLES_DIR);
    for (wchar_t& c : unix)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + unix;
}

// The lines of a shipped sample, as code page 1250 says they read.
std::vector<std::wstring> SampleTexts(const std::string& bytes) {
    std::vector<std::wstring> texts;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 2;
        if (line.empty() || line == "-")
            continue;
        if (line[0] == '-')
            line.erase(0, 1);
        const int n =
            MultiByteToWideChar(1250, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring w(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(1250, 0, line.data(), static_cast<int>(line.size()), w.data(), n);
        texts.push_back(w);
    }
    return texts;
}

// The texts a list shows. The lists keep no texts of their own (the model
// gives each as it is drawn), so the test build's door logs them.
std::vector<std::wstring> Items(const Sandbox& box, HWND list, bool entries) {
    SendMessageW(GetParent(list), kDoorListItems, 0, 0);
    const std::string mark = entries ? events::kEntriesShown : events::kCategoriesShown;
    const std::vector<std::string> events = box.Lifecycle();
    std::vector<std::wstring> items;
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->rfind(mark, 0) == 0) {
            std::string_view rest = std::string_view(*it).substr(mark.size());
            while (!rest.empty()) {
                const std::size_t bar = std::min(rest.find('|'), rest.size());
                items.push_back(base::Utf8ToWide(std::string(rest.substr(0, bar))));
                rest.remove_prefix(std::min(bar + 1, rest.size()));
            }
            break;
        }
    return items;
}

std::wstring ShotPath(UINT codePage) {
    wchar_t dir[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"TAVIMOR_SHOT_DIR", dir, MAX_PATH))
        return {};
    return std::wstring(dir) + L"\\control-" + std::to_wstring(codePage) + L".bin";
}

TEST(UnicodeTest, CzechInAnyFolderAndAnyFileOnThisCodePage) {
    const UINT codePage = GetACP();
    SCOPED_TRACE("code page " + std::to_string(codePage));
    SettingsKeyGuard key;
    // The first text comes after a second, not after the usual four.
    WriteSettingsValue(REG_SZ, Settings({{"Interval", "1"}}));
    Sandbox box(L"Ji\u0159\u00ED Nov\u00E1k");
    std::map<std::wstring, std::string> files; // every category file, by name
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((SamplesFolder() + L"\\*.tvm").c_str(), &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::map<std::wstring, std::vector<std::wstring>> shown;
    do {
        const std::wstring name(fd.cFileName);
        HANDLE h = CreateFileW((SamplesFolder() + L"\\" + name).c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        std::string bytes(fd.nFileSizeLow, '\0');
        DWORD got = 0;
        ReadFile(h, bytes.data(), fd.nFileSizeLow, &got, nullptr);
        CloseHandle(h);
        files[name] = bytes;
        shown[name.substr(0, name.size() - 4)] = SampleTexts(bytes);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    ASSERT_EQ(files.size(), 3u) << "the shipped samples";
    for (const Kind& kind : Kinds()) {
        files[kind.name + L".tvm"] = kind.bytes;
        shown[kind.name] = kind.shown;
    }
    for (const auto& [name, bytes] : files)
        PutCategory(box, name, bytes);

    // Where no window of the program comes up: a button that appears under
    // the mouse is drawn lit.
    MouseMoveTo(1000, 740);
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        EXPECT_EQ(Caption(run.main).rfind(WordText(TWord::TitlePrefix) + L"1.5.0.0 ", 0), 0u)
            << "title with the version";

        // The control window looks the same on every system, pixel for pixel.
        // Taken once the window has been drawn and stays as it is, the focus
        // and access-key cues hidden (whether they show depends on the input
        // that came last).
        SendMessageW(run.main, WM_CHANGEUISTATE,
                     MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        const RECT frame = WindowRect(run.main);
        // Still means the same over several looks: on a busy machine two
        // looks in a row can fall between the painting of two controls.
        std::vector<COLORREF> previous;
        int sameLooks = 0;
        ASSERT_TRUE(WaitFor([&] {
            const ScreenShot now(frame);
            const auto& p = now.Pixels();
            const bool drawn =
                std::count(p.begin(), p.end(), p.front()) < static_cast<long>(p.size() / 2);
            sameLooks = drawn && p == previous ? sameLooks + 1 : 0;
            previous = p;
            return sameLooks >= 8;
        }));
        const ScreenShot shot(frame);
        const std::wstring mine = ShotPath(codePage);
        if (!mine.empty()) {
            HANDLE h =
                CreateFileW(mine.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD n = 0;
            WriteFile(h, shot.Pixels().data(),
                      static_cast<DWORD>(shot.Pixels().size() * sizeof(COLORREF)), &n, nullptr);
            CloseHandle(h);
            const std::wstring central = ShotPath(1250);
            if (codePage != 1250) {
                HANDLE c = CreateFileW(central.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
                ASSERT_NE(c, INVALID_HANDLE_VALUE) << "the Central European run comes first";
                std::vector<COLORREF> theirs(shot.Pixels().size() + 1);
                ReadFile(c, theirs.data(), static_cast<DWORD>(theirs.size() * sizeof(COLORREF)), &n,
                         nullptr);
                CloseHandle(c);
                theirs.resize(n / sizeof(COLORREF));
                EXPECT_TRUE(theirs == shot.Pixels()) << "the control window differs from 1250's";
            }
        }

        // Every category is listed under its own name, and every text reads right.
        HWND list = run.OpenList();
        ASSERT_TRUE(list);
        HWND affirmations = Control(list, idEntries), categories = Control(list, idCategories);
        ASSERT_TRUE(affirmations && categories);
        const std::vector<std::wstring> names = Items(box, categories, false);
        ASSERT_EQ(names.size(), shown.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_TRUE(shown.count(names[i])) << WideToWtf8(names[i]);
            ClickAt(categories, {60, static_cast<int>(i) * 13 + 6});
            ASSERT_TRUE(
                WaitFor([&] { return Items(box, affirmations, true) == shown[names[i]]; }, 3000))
                << WideToWtf8(names[i]);
        }
        Click(Control(list, idClose));
        ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));

        // The banner draws the first text of the first category shown.
        Click(run.Button(idStart));
        ASSERT_TRUE(WaitFor([&] { return run.Count(events::kShown, box) >= 1; }, 8000));
        std::string first;
        for (const std::string& e : box.Lifecycle())
            if (first.empty() && e.rfind(events::kShown, 0) == 0)
                first = e.substr(e.find(' ', 6) + 1);
        EXPECT_EQ(first, kRiver8) << "the second text of \"Bez zna\u010Dky\" (UTF-8)";
        run.Tray(NIN_SELECT);
        ASSERT_TRUE(WaitFor([&] { return Visible(run.main); }));
        Click(run.Button(idStop));
        Click(run.Button(idExit));
        EXPECT_EQ(run.program.WaitExit(), 0u);
    }
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(box.ReadFile(L"Afirmace\\" + name), bytes) << "nothing changed, nothing written";

    // A check changed in each kind of file is written in that file's encoding.
    {
        Running run(box);
        ASSERT_TRUE(run.main);
        HWND list = run.OpenList();
        ASSERT_TRUE(list);
        HWND categories = Control(list, idCategories);
        const std::vector<std::wstring> names = Items(box, categories, false);
        for (const Kind& kind : Kinds()) {
            const auto at = std::find(names.begin(), names.end(), kind.name);
            ASSERT_NE(at, names.end());
            ClickCheckBox(categories, static_cast<int>(at - names.begin()));
        }
        Click(Control(list, idClose));
        ASSERT_TRUE(WaitFor([&] { return !Visible(list); }));
        Click(run.Button(idExit));
        EXPECT_EQ(run.program.WaitExit(), 0u);
    }
    for (const Kind& kind : Kinds())
        EXPECT_EQ(box.ReadFile(L"Afirmace\\" + kind.name + L".tvm"), kind.unchecked)
            << WideToWtf8(kind.name);
    for (const auto& [name, bytes] : files) {
        if (name == L"Klid.tvm" || name == L"Pr\u00E1ce.tvm" || name == L"Zdrav\u00ED.tvm") {
            EXPECT_EQ(box.ReadFile(L"Afirmace\\" + name), bytes) << "untouched";
        }
    }
}

} // namespace

namespace {
// On this code page too, a program named in letters it lacks has a tip that
// reads right: the record is Unicode.
TEST(UnicodeTest, TheIconsTipReadsRightOnThisCodePage) {
    SettingsKeyGuard key;
    Sandbox box;
    Running run(box, L"Ji\u0159\u00ED \u03A9\u0436.exe");
    ASSERT_TRUE(run.main);
    EXPECT_EQ(run.Count(events::kTrayTip + std::string("Ji\xC5\x99\xC3\xAD \xCF\x89\xD0\xB6 (") +
                            Word(TWord::TrayKeyWinSpace) + ")",
                        box),
              1u)
        << "code page " << GetACP();
    EXPECT_EQ(run.Count(events::kTrayIconRecord, box), 1u);
    Click(run.Button(idExit));
    EXPECT_EQ(run.program.WaitExit(), 0u);
}
} // namespace
