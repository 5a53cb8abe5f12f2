#include "base/FileErrors.h"

#include "base/TextEncoding.h"
#include "base/WinApi.h"
#include "base/Words.h"

namespace {

std::string Message(const std::string& what, unsigned long error) {
    return error == 0 ? what : what + ". " + SystemErrorText(error);
}

} // namespace

EFileError::EFileError(const std::string& message, std::wstring path, unsigned long error)
    : Exception(message), path_(std::move(path)), error_(error) {}

EFOpenError::EFOpenError(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::CannotOpenFile, {WideToWtf8(path)}), error), path, error) {}

EFCreateError::EFCreateError(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::CannotCreateFile, {WideToWtf8(path)}), error), path, error) {
}

EStreamError::EStreamError(const char* what, const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::StreamErrorIn, {what, WideToWtf8(path)}), error), path,
                 error) {}

EUnfinishedRewrite::EUnfinishedRewrite(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::RewriteUnfinished, {WideToWtf8(path)}), error), path,
                 error) {}

ERecycleError::ERecycleError(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::CannotRecycle, {WideToWtf8(path)}), error), path, error) {}

EFolderOpenError::EFolderOpenError(const std::wstring& path, unsigned long error)
    : EFileError(Message(Format(TWord::CannotOpenFolder, {WideToWtf8(path)}), error), path, error) {
}

std::string SystemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring sentence(text ? text : L"", text ? length : 0);
    LocalFree(text);
    while (!sentence.empty() &&
           (sentence.back() == L'\r' || sentence.back() == L'\n' || sentence.back() == L' '))
        sentence.pop_back();
    if (sentence.empty())
        return "System error " + std::to_string(error) + ".";
    return WideToWtf8(sentence);
}
