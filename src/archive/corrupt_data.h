// The one way a damaged or cut-short data file ends the show.
#pragma once

namespace veldrin {

// Ends the show through fatal() with "Corrupt data file: <what>". A damaged data file must
// never look like a show that ended normally, and must never be read past its checks.
[[noreturn]] void corruptDataFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace veldrin
