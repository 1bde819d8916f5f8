// The one way damaged data ends the show, in one wording for every reader.
#pragma once

#include <cstdarg>
#include <string>

namespace veldrin {

// The message for damaged data, <what> formatted from format and arguments with printf
// conventions:
//   member null:  "Corrupt data file: <what>"         the data file itself (a header, compressed
//                                                      data, a CRC) is damaged
//   otherwise:    "Corrupt data in <member>: <what>"  the member unpacked whole, but what it holds
//                                                      cannot be used (a count, index or size)
// Readers with their own printf-style reporter format through this and end with fatal().
std::string corruptDataMessage(const char* member, const char* format, va_list arguments);

// Ends the show through fatal() with "Corrupt data file: <what>". A damaged data file must
// never look like a show that ended normally, and must never be read past its checks.
[[noreturn]] void corruptDataFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the show through fatal() with "Corrupt data in <member>: <what>".
[[noreturn]] void corruptMember(const char* member, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace veldrin
