#pragma once
// The root of the program's own errors. Messages are byte strings in the ANSI
// code page, like every text the program reads from disk.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
