#pragma once
// The two forms in which the options record is stored: the binary object form
// and its text form, the conversion between them, and applying a binary
// description to a record, each written and read over the list of settings.

#include "base/CodePage.h"
#include "settings/FormValues.h"
#include "settings/SettingRows.h"

#include <string>
#include <string_view>

std::string WriteBinaryForm(const TSettingsRecord& options,
                            const TAnsiCodePage& codePage = SystemCodePage());
std::string BinaryToText(std::string_view binary, const TAnsiCodePage& codePage = SystemCodePage());
// Fails on any syntax error before producing anything.
std::string TextToBinary(std::string_view text, const TAnsiCodePage& codePage = SystemCodePage());
// Applies entry by entry; on a failure the entries before it stay applied.
void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options,
                     const TAnsiCodePage& codePage = SystemCodePage());
