#pragma once
// The root of the program's own errors. Messages are UTF-8, so that a path or
// a name outside the system's code page reaches the error box whole.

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
