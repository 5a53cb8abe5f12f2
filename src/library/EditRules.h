#pragma once
// What the user may type as an affirmation or as a new category's name, and
// what that becomes on disk: the rules of the list window's edits, apart
// from any window or folder.

#include "base/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A typed text as it is kept: blanks at either end are not what a person
// means, and a line keeps them unseen.
std::string TypedText(std::string_view typed);

// Why the text (UTF-8, as kept) cannot be an entry of a file in this
// encoding: in Czech, naming the reason; "" when it can.
std::string EntryRefusal(std::string_view text, TTextEncoding encoding);
// The text as the parser reads it from a file in that encoding; only for a
// text that passed.
std::string ParserTextOf(std::string_view text, TTextEncoding encoding);

// Whether two names are one file's name on Windows, where letter case is
// told apart by neither the folder nor the user.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// Why the name (UTF-8) cannot be a new category's file name beside the
// categories there are: in Czech, naming the reason; "" when it can. `room`
// is the most UTF-16 units the folder leaves a name.
std::string CategoryNameRefusal(std::string_view name, const std::vector<std::string>& names,
                                std::size_t room);
// A new category's file: empty and unticked, in code page 1250 when its name
// can be written in it (the texts to come are likely in the name's letters),
// otherwise in UTF-8 behind a mark.
std::string NewCategoryBytes(std::string_view name);
