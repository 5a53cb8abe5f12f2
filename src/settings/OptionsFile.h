#pragma once
// "Config.cfg": an 18-byte header in the layout of a 16-bit resource file
// entry, then the binary object form.

#include <string>
#include <string_view>

// The whole file for a binary object form.
std::string BuildConfigFile(std::string_view binaryForm);

// Where the binary object form starts in the file's bytes. Only the type byte
// and the resource type are checked; the name's length says where the form
// begins, and the length field is not trusted. Raises EReadError.
std::string_view ConfigFileForm(std::string_view file);
