// Per-pass working memory: visit lists, transformed vertices and bucket entries, handed out in order.
//
// Each user takes what it needs after what the earlier users of the frame took. Every request is
// checked: one that does not fit gets nullptr and its caller leaves that work out, so no frame can
// write past the scratch whatever the scene holds.
#pragma once

#include <cstdint>

namespace veldrin {

struct PassScratch {
    std::uint8_t* base;
    std::uint32_t size;
    std::uint32_t used;

    template <typename T>
    T* take(std::uint32_t count) {
        const std::uint32_t start = (used + alignof(T) - 1) & ~static_cast<std::uint32_t>(alignof(T) - 1);
        const std::uint64_t end = std::uint64_t{start} + std::uint64_t{count} * sizeof(T);
        if (end > size) {
            return nullptr;
        }
        used = static_cast<std::uint32_t>(end);
        return reinterpret_cast<T*>(base + start);
    }
    // How many more records of T fit.
    template <typename T>
    std::uint32_t room() const {
        const std::uint32_t start = (used + alignof(T) - 1) & ~static_cast<std::uint32_t>(alignof(T) - 1);
        return start >= size ? 0 : (size - start) / static_cast<std::uint32_t>(sizeof(T));
    }
};

}  // namespace veldrin
