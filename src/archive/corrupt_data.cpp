// Reporting damaged data: the data file itself, or a member's contents.
#include "archive/corrupt_data.h"

#include <cstdio>

#include "shell/fatal.h"

namespace veldrin {

std::string corruptDataMessage(const char* member, const char* format, va_list arguments) {
    char what[kFatalMessageMax + 1];
    // vsnprintf cuts the text at kFatalMessageMax characters and always zero-terminates it.
    std::vsnprintf(what, sizeof what, format, arguments);
    if (member == nullptr) {
        return std::string("Corrupt data file: ") + what;
    }
    return std::string("Corrupt data in ") + member + ": " + what;
}

void corruptDataFile(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = corruptDataMessage(nullptr, format, arguments);
    // va_end runs before fatal, which does not return.
    va_end(arguments);
    // The text goes through "%s", so percent signs in the formatted message are not read as format
    // directives a second time.
    fatal("%s", message.c_str());
}

void corruptMember(const char* member, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = corruptDataMessage(member, format, arguments);
    va_end(arguments);
    fatal("%s", message.c_str());
}

}  // namespace veldrin
