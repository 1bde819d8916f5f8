// Credit screens: a scrolling 8-bit picture with tinted text images that dissolve into growing blocks.
#pragma once

#include <cstdint>

#include "scene/scene_format.h"
#include "shell/show_context.h"

namespace veldrin {

inline constexpr int kTintLevels = 32;

// One tint: 32 levels x 256 palette entries of frame pixels; level 0 is the plain palette.
struct CreditTint {
    std::int32_t red, green, blue, strength;
    std::uint32_t* table;

    const std::uint32_t* level(std::int32_t l) const { return table + l * 256; }
};

// A text image: bytes are tint levels; placed at (x, y) in the 320-column window; drawn from
// `start` ms into its screen, dissolving as its level (base + (start - t) * speed / 1024) grows
// past 256.
struct CreditSprite {
    std::int32_t width, height;
    const std::uint8_t* pixels;
    std::int32_t x, y, start, base, speed;
    const CreditTint* tint;
};

struct CreditScreen {
    std::int32_t scrollStart;     // picture column where the window starts
    const CreditSprite* spriteA;  // drawn first; lies above spriteB
    const CreditSprite* spriteB;
};

struct CreditState {
    std::int32_t pictureWidth, pictureHeight;
    const std::uint8_t* picture;
    std::uint32_t* plainPalette;  // 256 frame pixels
    std::int32_t firstTime, scrollSpeed, duration, interval;
    std::int32_t tintCount;
    CreditTint* tints;
    std::int32_t spriteCount;
    CreditSprite* sprites;
    std::int32_t screenCount;
    CreditScreen* screens;
    // Run state.
    std::int32_t nextTime;  // scene time of the next screen
    std::int32_t screenIndex;
    // Fraction bits of the picture steps and of the positions they walk: 8, or 16 on frames larger
    // than 800x600.
    std::int32_t stepShift;
    std::int32_t colStep;  // picture columns per frame column: 320 columns span the frame
    std::int32_t rowStep;  // picture rows per frame row
};

// Reads "credits.bin" into the arena and builds the tint tables and the run state. Text images
// must fit the scene's pass scratch, where their dissolve images are built.
CreditState* loadCredits(ShowContext& context);

// 0 when no screen is due at sceneTime; otherwise shows the due screen to its end (presenting its
// frames) and returns its duration, or -1 when it was the last screen (which stays in the frame).
std::int32_t showDueCredit(CreditState& credits, ShowContext& context, std::int32_t sceneTime,
                           std::uint8_t* scratch);

// The dissolve image of a text image at block size `level` (8.8, above 256), built into out.
void buildDissolveImage(const CreditSprite& sprite, std::int32_t level, std::uint8_t* out);

}  // namespace veldrin
