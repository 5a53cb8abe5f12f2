#pragma once
// The root of the program's own errors. Messages are byte strings in the ANSI
// code page, like every text the program reads from disk.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system refused a resource the program cannot run without, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
