// Set-up of the main part's effect records at load: the resolution's lookup tables, the flame's heat
// field and the particles' starting state.
#pragma once

#include <cstdint>

#include "mainpart/blend_routines.h"
#include "mainpart/effect_records.h"
#include "mainpart/member_reader.h"
#include "shell/arena.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {

// The flame texture's side, in texels of the dynamic page.
inline constexpr std::int32_t kFlameSide = 128;
// Heat values run 0..kMaxHeat; row shifts 0..kMaxRowShift, so heat plus shift stays inside the palette.
inline constexpr std::int32_t kMaxHeat = 191;
inline constexpr std::int32_t kMaxRowShift = 32;

// W / 320 as a 32-bit float (1.0, 1.25, 1.6, 2.0, 2.5 for the show's widths).
float resolutionScale(std::int32_t width);

// The polar map, the sine and cosine tables and the ring profile for a W x H frame.
void setupRippleWipe(RippleWipe& wipe, BlendTable& blend, Arena& arena, std::int32_t width,
                     std::int32_t height);
// The lens map: the source pixel of every output pixel, magnifying the centre.
void setupLensWarp(LensWarp& lens, Arena& arena, std::int32_t width, std::int32_t height);
void setupWaveDissolve(WaveDissolve& wave, BlendTable& blend, Arena& arena, std::int32_t width,
                       std::int32_t height);
// Reads the particle count, targets and palette; starts every particle near the emitter from the
// show's fixed random sequence and runs the loader's one step.
void setupParticleBurst(ParticleBurst& burst, std::uint32_t* palette, MemberReader& reader,
                        RoundingMode rounding);
// The heat field and the row shifts for phase 0; reads the flame palette.
void setupFlameTexture(FlameTexture& flame, std::uint32_t* palette, MemberReader& reader);

// The show's pseudo-random numbers: state x 214013 + 2531011, output bits 16..30 (0..32767).
class ShowRandom {
  public:
    std::int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 0x7FFF);
    }

  private:
    std::uint32_t state_ = 1;
};

}  // namespace veldrin::mainpart
