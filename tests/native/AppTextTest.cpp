#include "ui/AppText.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

std::string Title(const std::string& path) {
    return ApplicationTitle(std::string_view(path), [](std::string& s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
}

TEST(ApplicationTitleTest, FileNameCutAtFirstDotAndLowered) {
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Programs\\ABC.EXE", "Abc"},
        {"C:\\Programs\\TAVIMOR", "Tavimor"},
        {"C:\\my.dir\\tavimor.test.exe",
         "tavimor"}, // a dot in the folder does not count; the first letter stays
        {"C:\\X.EXE", "X"},
        {"C:\\x.exe", "x"},
        {"C:\\.hidden.exe", ""},
        {"D:TaViMoR.exe", "Tavimor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Title(c.path), c.title) << c.path;
}

TEST(WithFullStopTest, AddsAStopAfterCharactersAboveTheStop) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Cannot open file x", "Cannot open file x."},
        {"Hotovo!", "Hotovo!"},
        {"Done.", "Done."},
        {"a-", "a-"},
        {"path/", "path/."},
        {"Chyba \x9E", "Chyba \x9E."}, // a letter above 127 in code page 1250
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithFullStop(c.in), c.out) << c.in;
}

} // namespace
