#pragma once
// What the binary object form and its reader and writer share: the value
// tags and the two errors. Apart from the forms' functions, so that the
// stream that reads and writes values needs nothing of what uses it.

#include "base/Exception.h"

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
