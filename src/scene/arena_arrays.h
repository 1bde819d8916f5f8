// Zeroed, properly aligned record arrays in the arena.
//
// The arena's plain allocations are only 4-byte aligned, which is not enough for records holding
// pointers; every scene record array goes through here instead.
#pragma once

#include <cstdint>
#include <cstring>

#include "shell/arena.h"

namespace veldrin {

inline constexpr std::uint32_t kRecordAlignment = 8;

// Not zeroed: for buffers the loader fills completely.
inline std::uint8_t* arenaBytes(Arena& arena, std::uint32_t bytes,
                                std::uint32_t alignment = kRecordAlignment) {
    return static_cast<std::uint8_t*>(arenaAllocAligned(arena, bytes, alignment));
}

template <typename T>
T* arenaArray(Arena& arena, std::uint32_t count = 1) {
    static_assert(alignof(T) <= kRecordAlignment);
    const auto bytes = static_cast<std::uint32_t>(sizeof(T) * count);
    void* memory = arenaAllocAligned(arena, bytes, kRecordAlignment);
    std::memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}

}  // namespace veldrin
