// Working memory: one block reserved at start-up, handed out by a pointer bump, emptied after each part.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace veldrin {

// Arena sizes chosen at start-up for frames of up to 800x600 pixels; the music image lives
// elsewhere, so the silent build gets a million bytes less.
inline constexpr std::uint32_t kArenaSizeWithMusic = 30'000'000;
inline constexpr std::uint32_t kArenaSizeWithoutMusic = 29'000'000;
inline constexpr std::uint32_t kArenaClassicFramePixels = 800 * 600;
// What a larger frame adds: the main part, the hungriest, keeps about 26 bytes a pixel (its
// screen images, the effects' maps, the wipe's tables); the rest is headroom.
inline constexpr std::uint32_t kArenaBytesPerExtraPixel = 32;

// The arena for a frame of this size: the classic sizes get exactly what they always had, a
// larger frame that plus room for every part's frame-sized records.
std::uint32_t arenaSizeFor(bool musicOn, int frameWidth, int frameHeight);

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
void* arenaAlloc(Arena& arena, std::uint32_t size);        // fill advances by size rounded up to 4
void* arenaAllocZeroed(Arena& arena, std::uint32_t size);  // zeroes size bytes, not the rounding
// Result is fill rounded up to alignment (a power of two); fill becomes result + size, unrounded.
void* arenaAllocAligned(Arena& arena, std::uint32_t size, std::uint32_t alignment);
// Scratch space above fill: checks that size bytes fit and returns fill without moving it.
void* arenaPeek(Arena& arena, std::uint32_t size);
// A 64-bit request size as the arena takes it; one that cannot fit 32 bits is out of memory.
std::uint32_t arenaCheckedSize(std::uint64_t bytes);

// Whether arenaArray clears what it hands out.
enum class ArenaFill : std::uint8_t { kZeroed, kUninitialised };

// The one typed allocation: count records of T, aligned to alignof(T) so that records holding
// pointers or doubles are never misaligned, whatever was allocated before them. Zeroed unless
// the caller fills every byte itself. A size that overflows 32 bits cannot fit and ends the show
// with the out-of-memory message, like any other block that does not fit.
template <typename T>
T* arenaArray(Arena& arena, std::uint32_t count = 1, ArenaFill fill = ArenaFill::kZeroed) {
    static_assert(std::is_trivially_copyable_v<T>, "arena records are plain data");
    const std::uint64_t bytes = std::uint64_t{sizeof(T)} * count;
    void* memory = arenaAllocAligned(arena, arenaCheckedSize(bytes), alignof(T));
    if (fill == ArenaFill::kZeroed) {
        std::memset(memory, 0, static_cast<std::size_t>(bytes));
    }
    return static_cast<T*>(memory);
}

}  // namespace veldrin
