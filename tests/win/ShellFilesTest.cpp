// What the shell does with the user's files: a file moved to the Recycle Bin
// leaves its folder for the bin, and what cannot be done is told with the
// file's path and the system's reason.
#include "base/ShellFiles.h"
#include "TestFolders.h"
#include "base/Words.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

void Write(const std::wstring& path, const std::string& bytes) {
    const base::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

std::string Read(const std::wstring& path) {
    const base::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return "<none>";
    char buffer[256];
    DWORD read = 0;
    ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr);
    return std::string(buffer, read);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const base::UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (search.get() != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search.get(), &found));
    }
    RemoveDirectoryW(folder.c_str());
}

// A folder of the case's own in the temporary folder (inside the Wine prefix).
struct ShellFilesTest : ::testing::Test {
    ComApartment com;
    std::wstring folder;
    void SetUp() override {
        wchar_t temp[MAX_PATH] = L"";
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        folder = std::wstring(temp) + L"tavimor-shell-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(folder);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    }
    void TearDown() override { RemoveTree(folder); }
};

TEST_F(ShellFilesTest, ARecycledFileLeavesItsFolderForTheBin) {
    const std::wstring trash = WineTrashIn(folder + L"\\data");
    const std::wstring path = folder + L"\\Ve\u010Der.tvm";
    Write(path, "Jsem v klidu.\r\n");
    base::MoveToRecycleBin(path, nullptr);
    EXPECT_FALSE(Exists(path));
    if (trash.empty())
        GTEST_SKIP() << "the bin is the shell's: only that the file left its folder is seen";
    EXPECT_EQ(Read(trash + L"\\Ve\u010Der.tvm"), "Jsem v klidu.\r\n");
}

TEST_F(ShellFilesTest, WhatCannotBeDoneIsToldWithThePathAndTheReason) {
    const std::wstring missing = folder + L"\\Nen\u00ED.tvm";
    const std::wstring file = folder + L"\\Soubor.cmd";
    Write(file, "echo spusteno > spusteno.txt\r\n");
    const struct {
        const char* what;
        std::function<void()> call;
        std::wstring path;
        TWord pattern;
        unsigned long errors[2];
    } cases[] = {
        {"a file that is not there to recycle",
         [&] { base::MoveToRecycleBin(missing, nullptr); },
         missing,
         TWord::CannotRecycle,
         {ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND}},
        {"a folder that is not there to open",
         [&] { base::OpenFolderInExplorer(missing, nullptr); },
         missing,
         TWord::CannotOpenFolder,
         {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND}},
        {"a file to open as a folder, never run",
         [&] { base::OpenFolderInExplorer(file, nullptr); },
         file,
         TWord::CannotOpenFolder,
         {ERROR_DIRECTORY, ERROR_DIRECTORY}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "nothing told";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_TRUE(e.SystemError() == c.errors[0] || e.SystemError() == c.errors[1])
                << e.SystemError();
            const std::string told = e.what();
            const std::string start(Word(c.pattern), std::string(Word(c.pattern)).find("%s"));
            EXPECT_EQ(told.rfind(start, 0), 0u) << told;
            EXPECT_GT(told.size(), Format(c.pattern, {""}).size() + 3) << "with the reason";
        }
    }
    EXPECT_EQ(Read(file), "echo spusteno > spusteno.txt\r\n");
}

} // namespace
