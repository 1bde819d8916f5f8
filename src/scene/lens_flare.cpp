// drawFlare: the occlusion samples around the lamp's screen point, the four sprites, their clip and fill.
#include "scene/lens_flare.h"

#include <algorithm>

#include "scene/flare_tables.h"
#include "scene/light_queue.h"
#include "scene/scene_fills.h"
#include "scene/scene_pixel.h"
#include "shell/frame_sizes.h"
#include "shell/rounding.h"

namespace veldrin {

using tracks::Vec3;

namespace {

constexpr float kFacingScale = 16.0f;
constexpr std::int32_t kMaxFlareAmount = 8;
// Sprite coordinates (8.8) of the two halves of the sprite sheet, and of one sprite's width.
constexpr float kRingU = 0.0f;
constexpr float kGlowU = 32768.0f;
constexpr float kSpriteSpan = 32600.0f;
constexpr float kAspectScale = 1.333333f;
constexpr float kGlowSize = 10.666667f;

// Sprite coordinates walk with 8 fraction bits on frames up to 800 wide (600 high), so that those
// frames keep every pixel. The step per pixel is rounded up to a whole fraction unit, and the error
// adds up along the sprite: on a larger frame a close lamp's glow covers thousands of pixels and the
// 8.8 step would draw it at half its size, pulled towards its top-left corner. Those frames walk with
// 24 fraction bits: the 8 texel bits then fill the 32-bit coordinate, which wraps at 256 texels just
// as the 8.8 coordinate's integer part does.
constexpr int kClassicSpriteFractionBits = 8;
constexpr int kFineSpriteFractionBits = 24;

int spriteFractionBits(std::int32_t frameWidth) {
    return frameWidth <= kLargestClassicFrameSize.width ? kClassicSpriteFractionBits
                                                        : kFineSpriteFractionBits;
}

// A sprite coordinate or step given in 8.8 (a float), times unit = 2^(fraction bits - 8), rounded
// up; kept modulo 2^32, as the coordinates wrap at 256 texels anyway.
std::uint32_t spriteCoordinate(float value8_8, float unit) {
    return static_cast<std::uint32_t>(ceilFloatToInt64(value8_8 * unit));
}

struct SpriteShape {
    float factor;  // centre = lamp point + factor x (offX, offY)
    float halfWidth;
    float halfHeight;  // times cx and cy
    float u;
};

}  // namespace

std::int32_t flareAmount(std::int32_t facing, std::int32_t visibleSamples) {
    return std::min(kMaxFlareAmount, (facing * visibleSamples * 1000) >> 13);
}

void drawFlare(SceneState& scene) {
    const ViewCamera& view = scene.view.camera;
    const ViewCamera& light = scene.lighting.camera;
    SceneFrame& frame = scene.frame;
    const Vec3 d = light.position - view.position;
    const float z = dot(d, view.forward);
    if (z < 1.0f) {
        return;
    }
    const std::int32_t facing = ceilToInt(-dot(view.forward, light.forward) * kFacingScale);
    if (facing <= 0) {
        return;
    }
    const float cx = frame.centreX;
    const float cy = frame.centreY;
    const float offX = cx * dot(d, view.right) / z;
    const float offY = -cy * dot(d, view.up) / z;
    const std::int32_t x = ceilToInt(cx + offX) - 1;
    const std::int32_t y = ceilToInt(cy + offY);
    const std::int32_t stepX = scene.lighting.flareStepX;
    const std::int32_t stepY = scene.lighting.flareStepY;
    const std::int32_t samples[5][2] = {
        {x, y}, {x + stepX, y}, {x, y + stepY}, {x - stepX, y}, {x, y - stepY}};
    const std::uint32_t marker = scene.lighting.flareMarker & 0xFF;
    std::int32_t visible = 0;
    for (const auto& sample : samples) {
        const auto column = static_cast<std::uint32_t>(sample[0]);
        const auto row = static_cast<std::uint32_t>(sample[1]);
        if (column >= static_cast<std::uint32_t>(frame.width) ||
            row >= static_cast<std::uint32_t>(frame.height)) {
            continue;
        }
        if (pixelId(frame.pixels[std::size_t{row} * static_cast<std::uint32_t>(frame.width) + column]) <
            marker) {
            visible += 1;
        }
    }
    if (visible == 0) {
        return;
    }
    const std::int32_t amount = flareAmount(facing, visible);
    const float centreX = cx + offX;
    const float centreY = cy + offY;
    const float glowHalfWidth = cx * kGlowSize / z;
    const float glowHalfHeight = cy * kAspectScale * kGlowSize / z;
    FlareSprite sprites[4] = {
        {centreX - glowHalfWidth, centreY - glowHalfHeight, kGlowU, 0.0f, centreX + glowHalfWidth,
         centreY + glowHalfHeight, kGlowU + kSpriteSpan, kSpriteSpan},
    };
    const SpriteShape shapes[3] = {
        {-2.2f, 0.125f, 0.1666f, kRingU},
        {-0.6f, 0.03125f, 0.0416f, kRingU},
        {-1.6f, 0.01875f, 0.025f, kGlowU},
    };
    for (int s = 0; s < 3; ++s) {
        const SpriteShape& shape = shapes[s];
        const float sx = centreX + shape.factor * offX;
        const float sy = centreY + shape.factor * offY;
        const float halfWidth = cx * shape.halfWidth;
        const float halfHeight = cy * shape.halfHeight;
        sprites[s + 1] = FlareSprite{sx - halfWidth,  sy - halfHeight,       shape.u,    0.0f, sx + halfWidth,
                                     sy + halfHeight, shape.u + kSpriteSpan, kSpriteSpan};
    }
    for (FlareSprite& sprite : sprites) {
        if (!clipFlareSprite(frame, sprite)) {
            continue;
        }
        if (scene.lightQueue != nullptr) {
            scene.lightQueue->flareSprite(sprite, amount);
        } else {
            fillFlareSprite(frame, scene.lighting, sprite, amount);
        }
    }
}

bool clipFlareSprite(const SceneFrame& frame, FlareSprite& s) {
    const auto width = static_cast<float>(frame.width);
    const auto height = static_cast<float>(frame.height);
    if (s.left > width || s.right < 0.0f || s.top > height || s.bottom < 0.0f) {
        return false;
    }
    if (s.left < 0.0f) {
        s.uLeft += (s.uRight - s.uLeft) * (-s.left) / (s.right - s.left);
        s.left = 0.0f;
    }
    if (s.right > width) {
        s.uRight -= (s.uRight - s.uLeft) * (s.right - width) / (s.right - s.left);
        s.right = width;
    }
    if (s.top < 0.0f) {
        s.vTop += (s.vBottom - s.vTop) * (-s.top) / (s.bottom - s.top);
        s.top = 0.0f;
    }
    if (s.bottom > height) {
        s.vBottom -= (s.vBottom - s.vTop) * (s.bottom - height) / (s.bottom - s.top);
        s.bottom = height;
    }
    return true;
}

void fillFlareSprite(SceneFrame& frame, const SceneLighting& lighting, const FlareSprite& sprite,
                     std::int32_t amount) {
    const std::int32_t x0 = std::max(0, ceilToInt(sprite.left));
    const std::int32_t x1 = std::min(frame.width, ceilToInt(sprite.right));
    const std::int32_t y0 = std::max(0, ceilToInt(sprite.top));
    const std::int32_t y1 = std::min(frame.height, ceilToInt(sprite.bottom));
    const std::int32_t columns = ceilToInt(sprite.right) - ceilToInt(sprite.left);
    const std::int32_t rows = ceilToInt(sprite.bottom) - ceilToInt(sprite.top);
    if (columns <= 0 || rows <= 0 || x1 <= x0 || y1 <= y0) {
        return;
    }
    const int bits = spriteFractionBits(frame.width);
    // 1 on the classic frames: there every coordinate below is the plain 8.8 value.
    const auto unit = static_cast<float>(1 << (bits - kClassicSpriteFractionBits));
    const std::uint32_t du =
        spriteCoordinate((sprite.uRight - sprite.uLeft) * reciprocalOf(frame, columns), unit);
    const std::uint32_t dv =
        spriteCoordinate((sprite.vBottom - sprite.vTop) * reciprocalOf(frame, rows), unit);
    const std::uint8_t* scale =
        lighting.flareScale + std::clamp(amount, 0, kMaxFlareAmount) * kFlareScaleColumns;
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.pixels);
    std::uint32_t v =
        spriteCoordinate(sprite.vTop, unit) + static_cast<std::uint32_t>(y0 - ceilToInt(sprite.top)) * dv;
    const std::uint32_t uStart =
        spriteCoordinate(sprite.uLeft, unit) + static_cast<std::uint32_t>(x0 - ceilToInt(sprite.left)) * du;
    for (std::int32_t y = y0; y < y1; ++y) {
        if (!frame.share.owns(y)) {
            v += dv;
            continue;
        }
        const std::uint32_t spriteRow = (v >> bits) & 0xFF;
        std::uint32_t u = uStart;
        std::uint8_t* light = bytes + (std::size_t(y) * frame.width + x0) * 4 + kPixelLightShift / 8;
        for (std::int32_t x = x0; x < x1; ++x) {
            const std::uint8_t texel = flareSpriteTexel(lighting.flareSprites, spriteRow, (u >> bits) & 0xFF);
            *light = static_cast<std::uint8_t>(*light + scale[texel & (kFlareScaleColumns - 1)]);
            light += 4;
            u += du;
        }
        v += dv;
    }
}

}  // namespace veldrin
