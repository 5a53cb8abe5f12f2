#include "version/VersionInfo.h"
#include "ui/Win32.h"

#include <gtest/gtest.h>

namespace {

std::wstring Beside(const wchar_t* name) {
    const std::wstring self = base::ExeNameWide();
    return self.substr(0, self.find_last_of(L'\\') + 1) + name;
}

TEST(VersionInfoTest, FreshReaderHasNoVersion) {
    TVersionInfo info;
    EXPECT_EQ(info.VersionText(), "");
}

TEST(VersionInfoTest, RunningExecutableCarriesTheProgramVersion) {
    TVersionInfo info;
    EXPECT_TRUE(info.ReadFromFile({}));
    EXPECT_EQ(info.VersionText(), "1.5.0.0");
}

TEST(VersionInfoTest, NumbersOfOtherFiles) {
    TVersionInfo info;
    EXPECT_TRUE(info.ReadFromFile(Beside(L"version_2_10_0_7.exe")));
    EXPECT_EQ(info.VersionText(), "2.10.0.7");
    EXPECT_TRUE(info.ReadFromFile(Beside(L"version_max.exe")));
    EXPECT_EQ(info.VersionText(), "65535.65535.65535.65535");
}

TEST(VersionInfoTest, MissingFileKeepsAndFileWithoutVersionClears) {
    TVersionInfo info;
    ASSERT_TRUE(info.ReadFromFile({}));
    EXPECT_FALSE(info.ReadFromFile(Beside(L"no-such-file.exe")));
    EXPECT_EQ(info.VersionText(), "1.5.0.0");
    // A folder is no file either.
    EXPECT_FALSE(info.ReadFromFile(Beside(L"")));
    EXPECT_EQ(info.VersionText(), "1.5.0.0");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Named with letters outside every single-byte code page but one.
    const std::wstring plain = std::wstring(temp) + L"tavimor-Štěstí-Søren-" +
                               std::to_wstring(GetCurrentProcessId()) + L".txt";
    HANDLE h = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "text", 4, &written, nullptr);
    CloseHandle(h);
    EXPECT_FALSE(info.ReadFromFile(plain));
    EXPECT_EQ(info.VersionText(), "");
    DeleteFileW(plain.c_str());
}

} // namespace
