// The icon's tip names the key that works, and a long title gives way to it.
#include "control/TrayTip.h"

#include <gtest/gtest.h>

namespace {

std::u16string Note(TTrayKey key) {
    std::u16string out;
    for (const char* p = TrayKeyNote(key); *p;) {
        // The notes' only letters beyond ASCII are two-byte UTF-8.
        const auto c = static_cast<unsigned char>(*p++);
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
        } else {
            const auto d = static_cast<unsigned char>(*p++);
            out += static_cast<char16_t>(((c & 0x1F) << 6) | (d & 0x3F));
        }
    }
    return out;
}

// Built out of line: GCC 12 sees a false overflow in these joins inlined.
[[gnu::noinline]] std::u16string Joined(std::size_t n, char16_t c, std::u16string_view tail) {
    std::u16string out(n, c);
    out.append(tail);
    return out;
}

TEST(TrayTipTest, TheTipNamesTheKeyThatWorksAndCutsOnlyTheTitle) {
    const std::u16string longTitle(130, u'x');
    const std::u16string withPair = Joined(111, u'a', u"\U0001F600z");
    const struct {
        std::u16string title;
        TTrayKey key;
        std::u16string tip;
    } cases[] = {
        {u"Tavimor", TTrayKey::WinSpace, u"Tavimor (Win+Mezern\u00EDk)"},
        {u"Tavimor", TTrayKey::WinAltSpace, u"Tavimor (Win+Alt+Mezern\u00EDk)"},
        {u"Tavimor", TTrayKey::None, u"Tavimor (bez kl\u00E1vesov\u00E9 zkratky)"},
        {u"\u017Dlu\u0165ou\u010Dk\u00FD \u03A9", TTrayKey::WinSpace,
         u"\u017Dlu\u0165ou\u010Dk\u00FD \u03A9 (Win+Mezern\u00EDk)"},
        // 127 units in all: the title gives way.
        {longTitle, TTrayKey::None, Joined(127 - 24, u'x', u" (bez kl\u00E1vesov\u00E9 zkratky)")},
        // A cut that would split a pair leaves the pair out.
        {withPair, TTrayKey::WinSpace, Joined(111, u'a', u" (Win+Mezern\u00EDk)")},
    };
    for (const auto& c : cases) {
        const std::u16string tip = TrayTip(c.title, Note(c.key), 127);
        EXPECT_EQ(tip, c.tip) << std::string(tip.begin(), tip.end());
        EXPECT_LE(tip.size(), 127u);
    }
}

} // namespace
