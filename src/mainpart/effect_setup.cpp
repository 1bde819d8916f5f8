// Effect set-up: every table that depends only on the resolution, computed once at load.
//
// Trigonometry is evaluated in double precision and rounded once where a 32-bit value is stored; the
// short constants (6.2831852, 6.28318, 3.1415926, 0.9, 0.1, ...) are 32-bit floats, widened where they
// meet double arithmetic, and every conversion the effects call truncating goes through truncToInt.
#include "mainpart/effect_setup.h"

#include <algorithm>
#include <cmath>

#include "mainpart/flame_texture.h"
#include "mainpart/particle_burst.h"

namespace veldrin::mainpart {
namespace {

constexpr double kWidthToScale = 0.003125;  // 1 / 320: the show's smallest width has scale 1
constexpr float kTwoPi = 6.2831852f;
constexpr float kShortTwoPi = 6.28318f;  // the rings, the flame and the particle waves use this shorter one
constexpr float kPi = 3.1415926f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr double kInverseTwoPi = 0.15915494580678602;

// Ripple wipe: lengths in units of the scale.
constexpr double kProfileLength = 50000.0;
constexpr double kAngleSteps = 4000.0;
constexpr double kRingWidth = 1024.0;
constexpr double kRadiusUnit = 256.0;  // ring width over radius unit: the polar map's radius factor
constexpr std::int32_t kRingCount = 7;
constexpr float kFirstRingDepth = 0.3f;
// How the ring depth changes per profile entry, in units of b = 0.25 / (ring width / 2): the rings
// deepen towards the middle one, which keeps its depth, and flatten after it.
constexpr double kRingDepthSlopes[kRingCount] = {0.5, 1.0, 1.5, 0.0, -2.0, -1.5, -0.5};

// Lens: the magnification dips to 0.8 in the middle and returns to 1 half a screen width away.
constexpr float kLensBase = 0.9f;
constexpr float kLensDepth = 0.1f;
constexpr double kLensPeriodUnits = 320.0;

// Wave dissolve: the load values of its wave; the phases and the blend start at 0.
constexpr float kColumnFrequency = 3.0f;
constexpr float kRowFrequency = 4.0f;
constexpr float kWaveAmplitude = 5.0f;

// Flame: hot (191) at the top row, cooling by 191 / 128 per row, with a ripple whose frequency rises
// row by row.
constexpr double kTopHeat = 191.0;
constexpr double kHeatStepPerRow = -191.0 / 128.0;
constexpr float kFirstRipple = 0.6f;
constexpr double kRippleStepPerRow = 0.015;
constexpr double kRippleHeat = 16.0;

// Particles start this far from the emitter per unit of a random draw (so within 0.0656).
constexpr float kSpawnSpread = 0.000002f;
constexpr std::int32_t kLifeDivisor = 2000;

template <typename T>
T clampTo(T value, T low, T high) {
    return std::min(std::max(value, low), high);
}

void readPalette(MemberReader& reader, std::uint32_t* entries) {
    std::uint8_t bytes[768];
    reader.readBytes(bytes, sizeof bytes);
    for (std::int32_t i = 0; i < 256; ++i) {
        entries[i] =
            (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    }
}

// The angle of (dx, dy) from the +x axis towards +y (down the screen), in [0, 2 pi).
float polarAngle(float dx, float dy, float r) {
    if (r == 0.0f) {
        return 0.0f;
    }
    const float c = dx / r;
    const float n = dy / r;
    if (c == 0.0f) {
        return n > 0.0f ? kHalfPi : kThreeHalfPi;
    }
    float angle = static_cast<float>(std::atan(static_cast<double>(n / c)));
    if (c < 0.0f) {
        angle += kPi;
    } else if (n < 0.0f) {
        angle += kTwoPi;
    }
    return angle;
}

void fillRingProfile(RippleWipe& wipe) {
    std::fill(wipe.ringProfile, wipe.ringProfile + wipe.profileLength, 1.0f);
    const double b = static_cast<float>(0.25 / (static_cast<double>(wipe.ringWidthF) * 0.5));
    const std::int32_t ringLength = wipe.ringWidth / 2;
    double depth = kFirstRingDepth;
    for (std::int32_t m = 0; m < kRingCount; ++m) {
        const std::int32_t first = wipe.ringStart + m * ringLength;
        for (std::int32_t j = first; j < first + ringLength; ++j) {
            const double wave = std::cos(static_cast<double>(kShortTwoPi) * (j - first) / wipe.ringWidthF);
            wipe.ringProfile[wipe.profileLength - j] =
                static_cast<float>((1.0 - depth) + depth * (wave * wave));
            depth += kRingDepthSlopes[m] * b;
        }
    }
}

}  // namespace

float resolutionScale(std::int32_t width) {
    return static_cast<float>(width * kWidthToScale);
}

void setupRippleWipe(RippleWipe& wipe, BlendTable& blend, Arena& arena, std::int32_t width,
                     std::int32_t height) {
    const float s = resolutionScale(width);
    wipe.width = width;
    wipe.height = height;
    wipe.scale = s;
    wipe.profileLength = truncToInt(s * kProfileLength);
    wipe.angleSteps = truncToInt(s * kAngleSteps);
    wipe.angleStepsF = static_cast<float>(s * kAngleSteps);
    wipe.ringStart = truncToInt(s * kRingWidth);
    wipe.ringWidth = truncToInt(s * kRingWidth);
    wipe.ringWidthF = static_cast<float>(s * kRingWidth);
    const auto pixels = static_cast<std::uint32_t>(width * height);
    wipe.polarMap = arenaArray<std::uint32_t>(arena, pixels);
    wipe.ringProfile = arenaArray<float>(arena, static_cast<std::uint32_t>(wipe.profileLength));
    wipe.sineTable = arenaArray<float>(arena, static_cast<std::uint32_t>(wipe.angleSteps));
    wipe.cosineTable = arenaArray<float>(arena, static_cast<std::uint32_t>(wipe.angleSteps));

    // 4 at every resolution: the radius index counts quarter pixels.
    const std::int32_t radiusFactor = wipe.ringStart / truncToInt(s * kRadiusUnit);
    const std::int32_t halfWidth = width / 2;
    const std::int32_t halfHeight = height / 2;
    std::uint32_t* word = wipe.polarMap;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const auto dx = static_cast<float>(x - halfWidth);
            const auto dy = static_cast<float>(y - halfHeight);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = polarAngle(dx, dy, r);
            const std::int32_t radiusIndex = truncToInt(static_cast<double>(radiusFactor) * r);
            const std::int32_t angleIndex =
                truncToInt(static_cast<double>(angle) * wipe.angleStepsF * kInverseTwoPi);
            *word++ =
                (static_cast<std::uint32_t>(radiusIndex) << 16) | static_cast<std::uint32_t>(angleIndex);
        }
    }
    for (std::int32_t k = 0; k < wipe.angleSteps; ++k) {
        const double a = k * static_cast<double>(kTwoPi) / wipe.angleStepsF;
        wipe.sineTable[k] = static_cast<float>(std::sin(a));
        wipe.cosineTable[k] = static_cast<float>(std::cos(a));
    }
    fillRingProfile(wipe);
    fillBlendTable(blend);
}

void setupLensWarp(LensWarp& lens, Arena& arena, std::int32_t width, std::int32_t height) {
    const float s = resolutionScale(width);
    lens.width = width;
    lens.height = height;
    lens.scale = s;
    lens.lensMap = arenaArray<std::int32_t>(arena, static_cast<std::uint32_t>(width * height));
    const double period = static_cast<float>(s * kLensPeriodUnits);
    const std::int32_t halfWidth = width / 2;
    const std::int32_t halfHeight = height / 2;
    std::int32_t* source = lens.lensMap;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t dy = y - halfHeight;
        const double ky = kLensBase - kLensDepth * std::cos(static_cast<double>(kTwoPi) * dy / period);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t dx = x - halfWidth;
            const double kx = kLensBase - kLensDepth * std::cos(static_cast<double>(kTwoPi) * dx / period);
            const std::int32_t sx = clampTo(halfWidth + truncToInt(dx * kx * ky), 0, width - 1);
            const std::int32_t sy = clampTo(halfHeight + truncToInt(dy * ky), 0, height - 1);
            *source++ = sy * width + sx;
        }
    }
}

void setupWaveDissolve(WaveDissolve& wave, BlendTable& blend, Arena& arena, std::int32_t width,
                       std::int32_t height) {
    wave.width = width;
    wave.height = height;
    wave.columnFrequency = kColumnFrequency;
    wave.rowFrequency = kRowFrequency;
    wave.columnAmplitude = kWaveAmplitude;
    wave.rowAmplitude = kWaveAmplitude;
    wave.blend = 0.0f;
    wave.columnMap = arenaArray<std::int32_t>(arena, static_cast<std::uint32_t>(width));
    wave.rowMap = arenaArray<std::int32_t>(arena, static_cast<std::uint32_t>(height));
    fillBlendOverTable(blend);
}

void setupParticleBurst(ParticleBurst& burst, std::uint32_t* palette, MemberReader& reader,
                        RoundingMode rounding) {
    const std::int32_t count = reader.readCount(sizeof(Particle), "particle", 12);
    burst.count = count;
    burst.particles = arenaArray<Particle>(reader.arena(), static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        burst.particles[i].target = reader.readVector();
    }
    readPalette(reader, palette);
    burst.sineSteps = kParticleSineSteps;
    burst.sineTable = arenaArray<float>(reader.arena(), kParticleSineSteps);
    for (std::int32_t j = 0; j < kParticleSineSteps; ++j) {
        burst.sineTable[j] =
            static_cast<float>(std::sin(j * static_cast<double>(kShortTwoPi) / kParticleSineSteps));
    }
    ShowRandom random;
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& particle = burst.particles[i];
        const std::int32_t r1 = random.next();
        const std::int32_t r2 = random.next();
        const std::int32_t r3 = random.next();
        particle.current =
            tracks::Vec3(static_cast<float>(r3) * kSpawnSpread, static_cast<float>(r2) * kSpawnSpread,
                         static_cast<float>(r1) * kSpawnSpread);
        particle.spawn = particle.current;
        particle.life = random.next() / kLifeDivisor;
    }
    // The record starts at step -1: this step also slows the swirl once before the burst begins.
    burstStep(burst, burst.step, rounding);
    burst.active = 0;
    burst.burstTime = 0;
    burst.step = 0;
}

void setupFlameTexture(FlameTexture& flame, std::uint32_t* palette, MemberReader& reader) {
    flame.width = kFlameSide;
    flame.height = kFlameSide;
    flame.heatField = arenaArray<std::uint8_t>(reader.arena(), kFlameSide * kFlameSide);
    flame.rowShift = arenaArray<std::uint8_t>(reader.arena(), kFlameSide);
    double base = kTopHeat;
    double ripple = kFirstRipple;
    for (std::int32_t i = 0; i < kFlameSide; ++i) {
        for (std::int32_t j = 0; j < kFlameSide; ++j) {
            const double heat =
                base + kRippleHeat * (1.0 + std::sin(static_cast<double>(kShortTwoPi) * ripple * ripple *
                                                     (j - 64) / kFlameSide));
            flame.heatField[i * kFlameSide + j] =
                static_cast<std::uint8_t>(truncToInt(clampTo(heat, 0.0, static_cast<double>(kMaxHeat))));
        }
        base += kHeatStepPerRow;
        ripple += kRippleStepPerRow;
    }
    updateRowShift(flame, 0.0f);
    readPalette(reader, palette);
}

}  // namespace veldrin::mainpart
