// Working memory: a bump allocator over one reserved block.
#include "shell/arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shell/fatal.h"

namespace veldrin {
namespace {

constexpr std::uintptr_t kBaseAlignment = 64;

std::uintptr_t addressOf(const std::uint8_t* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// Moves fill to newFill, an address computed in integers so that even an absurd size cannot
// form a pointer outside the block before it is rejected.
void moveFill(Arena& arena, std::uintptr_t newFill) {
    if (newFill > addressOf(arena.end)) {
        fatal("Not enough mem. Try a lower resolution");
    }
    // The new fill is rebuilt as base plus its offset only after the check against end, so a
    // pointer past the block is never formed.
    arena.fill = arena.base + (newFill - addressOf(arena.base));
}

}  // namespace

void arenaReserve(Arena& arena, std::uint32_t size) {
    // Rounds the request up to a multiple of 64, because aligned_alloc takes a size that is a
    // multiple of the alignment. For example, 100 becomes 128; 0 stays 0 and is asked for as 64 on
    // the next line, so the heap is never asked for zero bytes.
    std::size_t rounded = (size + kBaseAlignment - 1) / kBaseAlignment * kBaseAlignment;
    void* block = std::aligned_alloc(kBaseAlignment, rounded == 0 ? kBaseAlignment : rounded);
    if (block == nullptr) {
        fatal("Unable to allocate %d bytes", static_cast<int>(size));
    }
    arena.storage = {static_cast<std::uint8_t*>(block), std::free};
    arena.base = arena.fill = arena.storage.get();
    // end uses the unrounded size, so the rounding slack is never handed out.
    arena.end = arena.base + size;
}

std::uint32_t arenaSizeFor(bool musicOn, int frameWidth, int frameHeight) {
    const std::uint64_t pixels =
        std::uint64_t(std::max(frameWidth, 0)) * std::uint64_t(std::max(frameHeight, 0));
    const std::uint64_t extraPixels =
        pixels > kArenaClassicFramePixels ? pixels - kArenaClassicFramePixels : 0;
    const std::uint64_t size =
        (musicOn ? kArenaSizeWithMusic : kArenaSizeWithoutMusic) + extraPixels * kArenaBytesPerExtraPixel;
    // For example, with music on and 1920x1080: 2,073,600 pixels less 480,000 leaves 1,593,600
    // extra pixels. At 32 bytes each that is 50,995,200, plus 30,000,000 gives 80,995,200.
    // Anything beyond 32 bits is clamped to UINT32_MAX.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

void arenaReset(Arena& arena) {
    arena.fill = arena.base;
}

void* arenaAlloc(Arena& arena, std::uint32_t size) {
    std::uint8_t* result = arena.fill;
    // The result is the old fill, not aligned here. Fill advances by size rounded up to 4, so 5
    // bytes takes 8.
    moveFill(arena, addressOf(result) + ((static_cast<std::uintptr_t>(size) + 3) & ~std::uintptr_t{3}));
    return result;
}

void* arenaAllocZeroed(Arena& arena, std::uint32_t size) {
    void* result = arenaAlloc(arena, size);
    std::memset(result, 0, size);
    return result;
}

void* arenaAllocAligned(Arena& arena, std::uint32_t size, std::uint32_t alignment) {
    // Rounds fill up to the power-of-two alignment. For example, fill at 0x1005 with alignment 8
    // gives 0x1008.
    std::uintptr_t aligned = (addressOf(arena.fill) + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    moveFill(arena, aligned + size);
    // Fill is now aligned + size, so this is the aligned address.
    return arena.fill - size;
}

std::uint32_t arenaCheckedSize(std::uint64_t bytes) {
    if (bytes > UINT32_MAX) {
        fatal("Not enough mem. Try a lower resolution");
    }
    return static_cast<std::uint32_t>(bytes);
}

void* arenaPeek(Arena& arena, std::uint32_t size) {
    std::uint8_t* fill = arena.fill;
    moveFill(arena, addressOf(fill) + size);
    // Fill is restored, so the call only checks room; the next allocation may reuse the same
    // bytes.
    arena.fill = fill;
    return fill;
}

}  // namespace veldrin
