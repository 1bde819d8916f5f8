// Reporting a damaged data file.
#include "archive/corrupt_data.h"

#include <cstdarg>
#include <cstdio>

#include "shell/fatal.h"

namespace veldrin {

void corruptDataFile(const char* format, ...) {
    char what[kFatalMessageMax + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    fatal("Corrupt data file: %s", what);
}

}  // namespace veldrin
