// loadCredits: the picture, tints, text images and screens of "credits.bin", every size checked.

#include "archive/corrupt_data.h"
#include "scene/colour_tables.h"
#include "scene/credits.h"
#include "scene/scene_loader.h"
#include "shell/arena.h"
#include "shell/frame_sizes.h"
#include "shell/stream_readers.h"

namespace veldrin {
namespace {

constexpr std::int32_t kTintScale = 8192;  // level x strength at which a channel reaches the tint
// The largest byte count accepted for the picture or an element array; it keeps the 32-bit sizes
// computed from the counts from overflowing.
constexpr std::uint32_t kMaxBlockBytes = 0x7FFFFFFF;
// A sprite whose base is this would divide by zero in its dissolve.
constexpr std::int32_t kDissolveBaseLimit = 256;

// The picture steps have 8 fraction bits on frames up to 800 wide (600 high), so that those frames
// keep every pixel. On a larger frame the 8.8 steps' truncation adds up to whole picture columns and
// rows: a 1920-wide frame would show 315 of the window's 320 columns, with the text 15 pixels right
// of centre. Those frames take 16.16 steps.
constexpr std::int32_t kClassicStepShift = 8;
constexpr std::int32_t kFineStepShift = 16;

// What the member stores of each element at the least: a tint's four values; an image's size, place,
// timing and tint; a screen's scroll start and two image references.
constexpr std::uint32_t kStoredTintBytes = 16;
constexpr std::uint32_t kStoredImageBytes = 32;
constexpr std::uint32_t kStoredScreenBytes = 12;

// A count of elements of elementSize bytes in the arena, each stored in at least storedBytes bytes.
std::int32_t readCount(DataStream& stream, std::uint32_t elementSize, std::uint32_t storedBytes,
                       const char* what) {
    const std::int32_t count = stream.readI32();
    // The count is rejected if negative or too large for the arena. It is then checked against the
    // stored size of its elements through requireStoredBytes before any arena space is taken for
    // them.
    if (count < 0 || std::uint64_t(count) * elementSize > kMaxBlockBytes) {
        corruptMember(kCreditsMember, "%s count %d", what, count);
    }
    requireStoredBytes(stream, kCreditsMember, std::uint64_t{static_cast<std::uint32_t>(count)} * storedBytes,
                       "%s count %d", what, count);
    return count;
}

// Division that rounds towards minus infinity, where C++ truncates towards zero: -7 / 2 gives -3
// with remainder -1, and since the signs differ it becomes -4.
std::int64_t floorDivide(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        quotient -= 1;
    }
    return quotient;
}

std::uint32_t packPixel(const FrameSurface& surface, std::int32_t r, std::int32_t g, std::int32_t b) {
    return packChannel(static_cast<std::uint32_t>(r), surface.redBits, surface.redShift) |
           packChannel(static_cast<std::uint32_t>(g), surface.greenBits, surface.greenShift) |
           packChannel(static_cast<std::uint32_t>(b), surface.blueBits, surface.blueShift);
}

// channel = p + floor((t - p) * level * strength / 8192), kept within a byte (a strength above
// 264 would otherwise carry into the neighbouring channel).
std::int32_t tintChannel(std::int32_t p, std::int32_t t, std::int32_t f) {
    // Example: p = 200, t = 0, f = 4096 gives 200 + floor(-819200 / 8192) = 100; f = 8192 reaches
    // the tint itself.
    const std::int64_t c = p + floorDivide((std::int64_t{t} - p) * f, kTintScale);
    return static_cast<std::int32_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
}

void buildTintTable(CreditTint& tint, const std::uint8_t* palette, const FrameSurface& surface) {
    // Level 0 gives f = 0, so its entries are the untinted palette. The palette here is planar:
    // all reds, then all greens, then all blues.
    for (std::int32_t l = 0; l < kTintLevels; ++l) {
        const std::int32_t f = static_cast<std::int32_t>(std::int64_t{l} * tint.strength);
        for (std::int32_t i = 0; i < 256; ++i) {
            tint.table[l * 256 + i] = packPixel(surface, tintChannel(palette[i], tint.red, f),
                                                tintChannel(palette[256 + i], tint.green, f),
                                                tintChannel(palette[512 + i], tint.blue, f));
        }
    }
}

const CreditSprite* spriteReference(DataStream& stream, const CreditState& credits) {
    const std::int32_t index = stream.readI32();
    // kNoCreditImage leaves the screen slot empty, and drawing passes a null image over.
    if (index == kNoCreditImage) {
        return nullptr;
    }
    if (index < 0 || index >= credits.spriteCount) {
        corruptMember(kCreditsMember, "screen image %d outside 0..%d", index, credits.spriteCount - 1);
    }
    return &credits.sprites[index];
}

}  // namespace

CreditState* loadCredits(ShowContext& context) {
    constexpr std::uint32_t scratchBytes = kPassScratchBytes;
    DataStream& stream = context.stream;
    Arena& arena = context.arena;
    const FrameSurface& surface = context.surface;
    stream.open(kCreditsMember);
    auto* credits = arenaArray<CreditState>(arena);
    credits->pictureWidth = stream.readI32();
    credits->pictureHeight = stream.readI32();
    // The picture must be at least a window wide and one row high, and its size must stay within
    // the block limit, so the 32-bit product computed below cannot overflow.
    if (credits->pictureWidth < kCreditWindowColumns || credits->pictureHeight < 1 ||
        std::int64_t{credits->pictureWidth} * credits->pictureHeight > kMaxBlockBytes) {
        corruptMember(kCreditsMember, "picture of %d x %d", credits->pictureWidth, credits->pictureHeight);
    }
    std::uint8_t* palette = arenaArray<std::uint8_t>(arena, kCreditPaletteBytes, ArenaFill::kUninitialised);
    stream.read(palette, kCreditPaletteBytes);
    const auto pictureBytes = static_cast<std::uint32_t>(credits->pictureWidth * credits->pictureHeight);
    requireStoredBytes(stream, kCreditsMember, pictureBytes, "picture of %d x %d", credits->pictureWidth,
                       credits->pictureHeight);
    std::uint8_t* picture = arenaArray<std::uint8_t>(arena, pictureBytes, ArenaFill::kUninitialised);
    stream.read(picture, static_cast<std::int32_t>(pictureBytes));
    credits->picture = picture;
    // Times are in ms of scene time; firstTime becomes the first screen's due time at the end.
    credits->firstTime = stream.readI32();
    credits->scrollSpeed = stream.readI32();
    credits->duration = stream.readI32();
    credits->interval = stream.readI32();

    credits->tintCount = readCount(stream, sizeof(CreditTint), kStoredTintBytes, "tint");
    credits->tints = arenaArray<CreditTint>(arena, static_cast<std::uint32_t>(credits->tintCount));
    for (std::int32_t i = 0; i < credits->tintCount; ++i) {
        CreditTint& tint = credits->tints[i];
        tint.red = stream.readI32();
        tint.green = stream.readI32();
        tint.blue = stream.readI32();
        tint.strength = stream.readI32();
        // Each tint's table is only allocated here; it is filled after every element has been
        // read, from the palette read above.
        tint.table = arenaArray<std::uint32_t>(arena, kTintLevels * 256);
    }

    credits->spriteCount = readCount(stream, sizeof(CreditSprite), kStoredImageBytes, "image");
    credits->sprites = arenaArray<CreditSprite>(arena, static_cast<std::uint32_t>(credits->spriteCount));
    for (std::int32_t i = 0; i < credits->spriteCount; ++i) {
        CreditSprite& sprite = credits->sprites[i];
        sprite.width = stream.readI32();
        sprite.height = stream.readI32();
        // A text image must fit the pass scratch, because its dissolve image is built there at
        // full width times height. Negative sizes are rejected, while an empty image is accepted.
        if (sprite.width < 0 || sprite.height < 0 ||
            std::int64_t{sprite.width} * sprite.height > scratchBytes) {
            corruptMember(kCreditsMember, "image %d of %d x %d larger than %u bytes", i, sprite.width,
                          sprite.height, scratchBytes);
        }
        const auto bytes = static_cast<std::uint32_t>(sprite.width * sprite.height);
        requireStoredBytes(stream, kCreditsMember, bytes, "image %d of %d x %d", i, sprite.width,
                           sprite.height);
        std::uint8_t* pixels = arenaArray<std::uint8_t>(arena, bytes, ArenaFill::kUninitialised);
        stream.read(pixels, static_cast<std::int32_t>(bytes));
        sprite.pixels = pixels;
        sprite.x = stream.readI32();
        sprite.y = stream.readI32();
        sprite.start = stream.readI32();
        sprite.base = stream.readI32();
        sprite.speed = stream.readI32();
        const std::int32_t tint = stream.readI32();
        // The tint index is checked before its pointer is taken, and so must name one of the tints
        // read above.
        if (tint < 0 || tint >= credits->tintCount) {
            corruptMember(kCreditsMember, "image %d tint %d outside 0..%d", i, tint, credits->tintCount - 1);
        }
        if (sprite.base == kDissolveBaseLimit) {
            corruptMember(kCreditsMember, "image %d dissolve base %d", i, sprite.base);
        }
        sprite.tint = &credits->tints[tint];
    }

    credits->screenCount = readCount(stream, sizeof(CreditScreen), kStoredScreenBytes, "screen");
    if (credits->screenCount == 0) {
        corruptMember(kCreditsMember, "no screens: the first scene run would never end");
    }
    credits->screens = arenaArray<CreditScreen>(arena, static_cast<std::uint32_t>(credits->screenCount));
    for (std::int32_t i = 0; i < credits->screenCount; ++i) {
        CreditScreen& screen = credits->screens[i];
        screen.scrollStart = stream.readI32();
        screen.spriteA = spriteReference(stream, *credits);
        screen.spriteB = spriteReference(stream, *credits);
    }

    // The untinted frame colour of each palette entry, used for every background pixel.
    credits->plainPalette = arenaArray<std::uint32_t>(arena, 256);
    for (std::int32_t i = 0; i < 256; ++i) {
        credits->plainPalette[i] = packPixel(surface, palette[i], palette[256 + i], palette[512 + i]);
    }
    for (std::int32_t i = 0; i < credits->tintCount; ++i) {
        buildTintTable(credits->tints[i], palette, surface);
    }
    // Run state: the first screen falls due at firstTime, and the screens then follow in order.
    credits->nextTime = credits->firstTime;
    credits->screenIndex = 0;
    credits->stepShift = surface.width <= kLargestClassicFrameSize.width ? kClassicStepShift : kFineStepShift;
    // Picture columns per frame column with stepShift fraction bits: a 640-wide frame with shift 8
    // gives (320 << 8) / 640 = 128, half a picture column per frame column.
    credits->colStep =
        static_cast<std::int32_t>((std::int64_t{kCreditWindowColumns} << credits->stepShift) / surface.width);
    // The whole picture height is stretched over the frame height: a 200-row picture on a 480-row
    // frame with shift 8 gives 51200 / 480 = 106, truncated from 106.67.
    credits->rowStep = static_cast<std::int32_t>(
        (std::int64_t{credits->pictureHeight} << credits->stepShift) / surface.height);
    return credits;
}

}  // namespace veldrin
