#pragma once
// The two forms in which the options record is stored: the binary object form
// and its text form, the conversion between them, and applying a binary
// description to a record, each written and read over the list of settings.

#include "base/CodePage.h"
#include "settings/FormValues.h"
#include "settings/SettingRows.h"

#include <string>
#include <string_view>
#include <vector>

// An entry of a description that names no property of the record (a later
// version's setting, a name misspelt by hand), kept as it stood so that a
// save writes it back in its place.
struct TOtherEntry {
    std::string bytes; // its name and its value, as the binary form holds them
    // The record's entry it followed, by its place in the written order (the
    // font's attributes each count); -1 when it stood before all of them.
    int after = -1;
};
using TOtherEntries = std::vector<TOtherEntry>;

std::string WriteBinaryForm(const TSettingsRecord& options,
                            const TAnsiCodePage& codePage = SystemCodePage());
// With the other entries, each after the record's entry it followed.
std::string WriteBinaryForm(const TSettingsRecord& options, const TOtherEntries& others,
                            const TAnsiCodePage& codePage = SystemCodePage());
std::string BinaryToText(std::string_view binary, const TAnsiCodePage& codePage = SystemCodePage());
// Fails on any syntax error before producing anything.
std::string TextToBinary(std::string_view text, const TAnsiCodePage& codePage = SystemCodePage());
// Applies entry by entry; on a failure the entries before it stay applied.
// An entry that names no property is read past (with others, kept there).
void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options,
                     const TAnsiCodePage& codePage = SystemCodePage());
void ApplyBinaryForm(std::string_view binary, TSettingsRecord& options, TOtherEntries& others,
                     const TAnsiCodePage& codePage = SystemCodePage());
