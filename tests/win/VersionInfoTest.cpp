#include "version/VersionInfo.h"
#include "ui/Win32.h"

#include <gtest/gtest.h>

namespace {

std::string Beside(const char* name) {
    const std::string self = base::ExeNameAnsi();
    return self.substr(0, self.find_last_of('\\') + 1) + name;
}

TEST(VersionInfoTest, FreshReaderHasNoVersion) {
    TVersionInfo info;
    EXPECT_EQ(info.VersionText(), "");
}

TEST(VersionInfoTest, RunningExecutableCarriesTheProgramVersion) {
    TVersionInfo info;
    EXPECT_TRUE(info.ReadFromFile(""));
    EXPECT_EQ(info.VersionText(), "1.5.0.0");
}

TEST(VersionInfoTest, NumbersOfOtherFiles) {
    TVersionInfo info;
    EXPECT_TRUE(info.ReadFromFile(Beside("version_2_10_0_7.exe")));
    EXPECT_EQ(info.VersionText(), "2.10.0.7");
    EXPECT_TRUE(info.ReadFromFile(Beside("version_max.exe")));
    EXPECT_EQ(info.VersionText(), "65535.65535.65535.65535");
}

TEST(VersionInfoTest, MissingFileKeepsAndFileWithoutVersionClears) {
    TVersionInfo info;
    ASSERT_TRUE(info.ReadFromFile(""));
    EXPECT_FALSE(info.ReadFromFile(Beside("no-such-file.exe")));
    EXPECT_EQ(info.VersionText(), "1.5.0.0");
    // A folder is no file either.
    EXPECT_FALSE(info.ReadFromFile(Beside("")));
    EXPECT_EQ(info.VersionText(), "1.5.0.0");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string plain =
        std::string(temp) + "tavimor-plain-" + std::to_string(GetCurrentProcessId()) + ".txt";
    HANDLE h = CreateFileA(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "text", 4, &written, nullptr);
    CloseHandle(h);
    EXPECT_FALSE(info.ReadFromFile(plain));
    EXPECT_EQ(info.VersionText(), "");
    DeleteFileA(plain.c_str());
}

} // namespace
