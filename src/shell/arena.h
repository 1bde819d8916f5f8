// Working memory: one block reserved at start-up, handed out by a pointer bump, emptied after each part.
#pragma once

#include <cstdint>
#include <memory>

namespace veldrin {

// Arena sizes chosen at start-up; the music image lives elsewhere, so the
// silent build gets a million bytes less.
inline constexpr std::uint32_t kArenaSizeWithMusic = 30'000'000;
inline constexpr std::uint32_t kArenaSizeWithoutMusic = 29'000'000;

struct Arena {
    std::uint8_t* base = nullptr;
    std::uint8_t* fill = nullptr;  // next free byte; only grows until arenaReset
    std::uint8_t* end = nullptr;
    std::unique_ptr<std::uint8_t[], void (*)(void*)> storage{nullptr, nullptr};
};

// Reserves the block (64-byte aligned); "Unable to allocate %d bytes" when the heap refuses.
void arenaReserve(Arena& arena, std::uint32_t size);
void arenaReset(Arena& arena);

// Every allocation first moves fill, then checks it against end; a block that does not fit
// ends the show with "Not enough mem. Try a lower resolution". Nothing ever returns null.
void* arenaAlloc(Arena& arena, std::uint32_t size);  // fill advances by size rounded up to 4
void* arenaAllocZeroed(Arena& arena, std::uint32_t size);  // zeroes size bytes, not the rounding
// Result is fill rounded up to alignment (a power of two); fill becomes result + size, unrounded.
void* arenaAllocAligned(Arena& arena, std::uint32_t size, std::uint32_t alignment);
// Scratch space above fill: checks that size bytes fit and returns fill without moving it.
void* arenaPeek(Arena& arena, std::uint32_t size);

template <typename T>
T* arenaNew(Arena& arena, std::uint32_t count = 1) {
    return static_cast<T*>(arenaAllocZeroed(arena, static_cast<std::uint32_t>(sizeof(T) * count)));
}

}  // namespace veldrin
