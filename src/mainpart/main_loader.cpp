// The main part's loader: screen images, pictures, effect set-up, the model file and the render objects,
// in the order "2dfx.bin" stores its fields.
#include "mainpart/main_loader.h"

#include <cstring>
#include <new>

#include "mainpart/effect_setup.h"
#include "mainpart/model_reader.h"

namespace veldrin::mainpart {
namespace {

// Accepts a side of 1..kMaxPictureSide and hands any other value, naming the field in `what`, to
// reader.corrupt.
std::int32_t readPictureSide(MemberReader& reader, const char* what) {
    const std::int32_t side = reader.readI32();
    if (side < 1 || side > kMaxPictureSide) {
        reader.corrupt("%s %d outside 1..%d", what, side, kMaxPictureSide);
    }
    return side;
}

// Reads a picture's size and indices into scratch space at the top of the arena (checked for room, not
// kept), zeroing the few bytes past it that a rounded-up step can reach.
const std::uint8_t* readPictureIntoScratch(MemberReader& reader, std::int32_t& width, std::int32_t& height) {
    width = readPictureSide(reader, "picture width");
    height = readPictureSide(reader, "picture height");
    // Both sizes are 64-bit, so two sides of up to 65535 cannot overflow. For 320 x 200,
    // pictureBytes is 64000 and readableBytes is 64321.
    const std::uint64_t pictureBytes = std::uint64_t(width) * static_cast<std::uint64_t>(height);
    const std::uint64_t readableBytes = scaleSourceBytes(width, height);
    // The member's stored size is checked against the picture before any scratch space is taken.
    requireStoredBytes(reader.stream(), reader.member(), pictureBytes, "picture of %d x %d", width, height);
    // The scratch is sized for every byte the scaler may read, not just the picture. Nothing is
    // allocated from the arena between here and the scale that reads it.
    auto* scratch = static_cast<std::uint8_t*>(arenaPeek(reader.arena(), arenaCheckedSize(readableBytes)));
    reader.readBytes(scratch, arenaCheckedSize(pictureBytes));
    // The bytes past the picture, 321 for 320 x 200, are zeroed so that a rounded-up step reads
    // index 0 rather than whatever the arena held.
    std::memset(scratch + pictureBytes, 0, static_cast<std::size_t>(readableBytes - pictureBytes));
    return scratch;
}

}  // namespace

// This is the picture plus one extra row plus one byte. That covers a step reaching one column
// past the last row.
std::uint64_t scaleSourceBytes(std::int32_t sourceWidth, std::int32_t sourceHeight) {
    return std::uint64_t(sourceWidth) * static_cast<std::uint64_t>(sourceHeight) +
           static_cast<std::uint64_t>(sourceWidth) + 1;
}

void scaleNearest8(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                   std::uint8_t* target, std::int32_t targetWidth, std::int32_t targetHeight,
                   RoundingMode rounding) {
    // For example, 320 source columns over 400 target columns give 0.8 x 65536 = 52428.8. Nearest
    // rounding makes that 52429 and truncation makes it 52428, so the rounding mode can move a
    // sampled column.
    const auto stepX = static_cast<std::uint32_t>(
        convertToInt(static_cast<double>(sourceWidth) / targetWidth * kOne16_16, rounding));
    const auto stepY = static_cast<std::uint32_t>(
        convertToInt(static_cast<double>(sourceHeight) / targetHeight * kOne16_16, rounding));
    // Wide accumulators: the same positions as 32-bit ones for every picture the show scales, and no
    // wrap-around for a huge one.
    std::uint64_t rowPosition = 0;
    // The whole part of rowPosition picks the source row. Its offset is multiplied in 64 bits, and
    // column positions restart at 0 on each target row.
    for (std::int32_t y = 0; y < targetHeight; ++y) {
        const std::uint8_t* sourceRow =
            source + (rowPosition >> 16) * static_cast<std::uint64_t>(sourceWidth);
        std::uint64_t columnPosition = 0;
        for (std::int32_t x = 0; x < targetWidth; ++x) {
            *target++ = sourceRow[columnPosition >> 16];
            columnPosition += stepX;
        }
        rowPosition += stepY;
    }
}

// Index n reads palette bytes 3n, 3n+1 and 3n+2 as R, G and B; index 2, for example, reads bytes
// 6, 7 and 8. The palette therefore needs 3 x (largest index + 1) bytes.
void expandPalette(const std::uint8_t* indices, std::uint32_t* target, const std::uint8_t* palette,
                   std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* rgb = palette + 3 * indices[i];
        target[i] = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    }
}

// The palette is read before the picture's size and indices, in the member's order. The target
// must not be the output image: expanding writes four bytes per index over the scaled indices
// still to be read.
void readPalettedPicture(MemberReader& reader, MainPartState& state, std::uint32_t* target) {
    std::uint8_t palette[kPaletteBytes];
    reader.readBytes(palette, kPaletteBytes);
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* indices = readPictureIntoScratch(reader, width, height);
    auto* scaled = reinterpret_cast<std::uint8_t*>(state.outputImage);
    scaleNearest8(indices, width, height, scaled, state.width, state.height, state.rounding);
    // The count is the frame's pixel count, which is the size of the scaled picture, not of the
    // stored one.
    expandPalette(scaled, target, palette, static_cast<std::uint32_t>(state.width * state.height));
}

void readGreyPicture(MemberReader& reader, MainPartState& state, std::uint8_t* target) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* values = readPictureIntoScratch(reader, width, height);
    scaleNearest8(values, width, height, target, state.width, state.height, state.rounding);
}

// The screen target draws into the output image through a view that covers the whole frame.
void buildMainObjects(MainPartState& state, Arena& arena) {
    ScreenTarget* screen = arenaArray<ScreenTarget>(arena);
    ViewRecord* view = new (arenaArray<ViewRecord>(arena)) ViewRecord{};
    view->setViewport(state.width, state.height, 0, 0, state.width, state.height);
    screen->view = view;
    screen->image = state.outputImage;
    screen->width = state.width;
    screen->height = state.height;
    state.screen = screen;

    state.shadingTables = arenaArray<ShadingTables>(arena);
    RenderContext* context = new (arenaArray<RenderContext>(arena)) RenderContext{};
    initRenderContext(*context, arena, *state.shadingTables);
    // The clip bounds are copied from the view after setViewport has filled them, so the view must
    // be set up first.
    context->setClipBounds(view->clipLeft, view->clipTop, view->clipRight, view->clipBottom, view->viewWidth,
                           view->viewHeight);
    state.renderContext = context;
}

MainPartState* loadMainPart(ShowContext& context) {
    Arena& arena = context.arena;
    FrameSurface& surface = context.surface;
    MainPartState* state = new (arenaArray<MainPartState>(arena)) MainPartState{};
    state->width = surface.width;
    state->height = surface.height;
    state->rounding = context.roundingMode;
    state->surface = &surface;

    // One after the other, so that a sample just past an image reads the start of the next one.
    const auto pixels = static_cast<std::uint32_t>(surface.width * surface.height);
    state->imageA = arenaArray<std::uint32_t>(arena, pixels);
    state->imageB = arenaArray<std::uint32_t>(arena, pixels);
    state->outputImage = arenaArray<std::uint32_t>(arena, pixels);
    state->dissolveMask = arenaArray<std::uint8_t>(arena, pixels);
    state->overlayPicture = arenaArray<std::uint32_t>(arena, pixels);
    state->overlayMask = arenaArray<std::uint8_t>(arena, pixels);
    // The copy table must exist before the first copyImageToFrame below.
    state->imageCopyTable = prepareImageCopy(surface);

    MainPartGlobals& records = state->records;
    MemberReader reader(context.stream, arena, kEffectsMember);
    // The effects member is opened before the first read from it.
    context.stream.open(kEffectsMember);
    readPalettedPicture(reader, *state, state->imageA);
    // Picture 1 stays in the frame until the runner presents its first frame.
    copyImageToFrame(state->imageA, surface, state->imageCopyTable);
    // setupRippleWipe, setupLensWarp and setupWaveDissolve take no reader and work from the frame
    // size alone. The reads that do consume the member (picture 1, particles, picture 2, both
    // masks, flame) must keep this relative order.
    setupRippleWipe(records.rippleWipe, state->rippleBlend, arena, state->width, state->height);
    setupParticleBurst(records.particleBurst, state->particlePalette, reader, state->rounding);
    setupLensWarp(records.lensWarp, arena, state->width, state->height);
    readPalettedPicture(reader, *state, state->overlayPicture);
    readGreyPicture(reader, *state, state->overlayMask);
    readGreyPicture(reader, *state, state->dissolveMask);
    // The dissolve blend table is filled from nothing read here, only after the masks are in
    // place.
    fillBlendTable(state->dissolveBlend);
    setupWaveDissolve(records.waveDissolve, state->waveBlend, arena, state->width, state->height);
    setupFlameTexture(records.flameTexture, state->flamePalette, reader);

    // The model file is read after the whole effects member, and the render objects are built
    // last.
    state->model = readModelFile(context.stream, arena);
    buildMainObjects(*state, arena);
    return state;
}

}  // namespace veldrin::mainpart
