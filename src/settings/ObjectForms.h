#pragma once
// The two forms in which the options record is stored: the binary object form
// and its text form, the conversion between them, and applying a binary
// description to a record, each written and read over the list of settings.

#include "base/CodePage.h"
#include "base/Exception.h"
#include "settings/SettingRows.h"

#include <string>
#include <string_view>

// A binary description that cannot be read or applied.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A text description that breaks the syntax.
class EParserError : public Exception {
public:
    using Exception::Exception;
};

// Value tags of the binary form.
enum TValueType : unsigned char {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

std::string WriteBinaryForm(const TSettingsRecord& options,
                            const TAnsiCodePage& codePage = SystemCodePage());
std::string BinaryToText(std::string_view binary, const TAnsiCodePage& codePage = SystemCodePage());
// Fails on any syntax error before producing anything.
std::string TextToBinary(std::string_view text, const TAnsiCodePage& codePage = SystemCodePage());
// Applies entry by entry; on a failure the entries before it stay applied.
void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options,
                     const TAnsiCodePage& codePage = SystemCodePage());
