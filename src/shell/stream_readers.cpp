// Stream-to-arena readers.
#include "shell/stream_readers.h"

#include <cstdarg>
#include <cstdio>

#include "shell/fatal.h"

namespace veldrin {

// The size is worked out in 64 bits so that a large count cannot wrap to a small request. For
// example, a count of 0x40000000 needs 4 + 2^32 bytes; that is clamped to UINT32_MAX, and the
// arena refuses it instead of handing back a short record.
CountedWords* readCountedWords(DataStream& stream, Arena& arena) {
    std::uint32_t count = stream.readU32();
    std::uint64_t bytes = 4 + std::uint64_t{count} * 4;
    if (bytes > UINT32_MAX) {
        bytes = UINT32_MAX;  // cannot fit; the arena check reports it
    }
    auto* record = static_cast<CountedWords*>(arenaAlloc(arena, static_cast<std::uint32_t>(bytes)));
    record->count = count;
    stream.read(record->words, static_cast<std::int32_t>(count * 4));
    return record;
}

// Returns at once when the member's remaining bytes cover the request. A negative bytesLeft counts
// as nothing left, both in the test and in the message. The caller's format is only expanded on
// failure, into kFatalMessageMax characters, and vsnprintf cuts off anything longer.
void requireStoredBytes(const DataStream& stream, const char* member, std::uint64_t bytes, const char* format,
                        ...) {
    const std::int64_t left = stream.bytesLeft();
    if (left >= 0 && bytes <= static_cast<std::uint64_t>(left)) {
        return;
    }
    char what[kFatalMessageMax + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    fatal("Corrupt data in %s: %s needs %llu bytes, but only %lld are left", member, what,
          static_cast<unsigned long long>(bytes), static_cast<long long>(left < 0 ? 0 : left));
}

}  // namespace veldrin
