// The main part's effect records, as their global instances start: every default here is the value
// the loader relies on for fields it does not fill.
#pragma once

#include <cstdint>

#include "fillers/particle_kernels.h"
#include "fillers/view_record.h"
#include "tracks/vector_math.h"

namespace veldrin::mainpart {

// The opening ripple wipe.
struct RippleWipe {
    std::uint32_t* polarMap = nullptr;  // per pixel: (radius index << 16) | angle index
    float* sineTable = nullptr;         // angleSteps entries
    float* cosineTable = nullptr;       // angleSteps entries
    float* ringProfile = nullptr;       // profileLength entries
    std::int32_t width = 0;
    std::int32_t height = 0;
    float scale = 0.0f;  // resolution scale W / 320
    std::int32_t profileLength = 0;
    std::int32_t angleSteps = 0;
    float angleStepsF = 0.0f;
    std::int32_t ringStart = 0;
    std::int32_t ringWidth = 0;
    float ringWidthF = 0.0f;
};

// The animated flame drawn into the dynamic texture page.
struct FlameTexture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* heatField = nullptr;  // width x height heat values 0..191
    std::uint8_t* rowShift = nullptr;   // height shifts 0..32
};

// The particle burst. The loader runs one step with the defaults below (step -1, swirl 4.0).
struct ParticleBurst {
    Particle* particles = nullptr;
    std::int32_t count = 0;
    float* sineTable = nullptr;  // sineSteps entries
    std::int32_t sineSteps = 0;
    float swirl = 4.0f;
    float attraction = 0.0f;
    std::int32_t step = -1;
    std::int32_t active = 0;
    std::int32_t burstTime = 0;  // ms
    ViewRecord view;
};

// The lens phase's warp.
struct LensWarp {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t* lensMap = nullptr;  // per output pixel: the index y x W + x of its source pixel
    float scale = 0.0f;
};

// The closing wave dissolve.
struct WaveDissolve {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t* columnMap = nullptr;
    std::int32_t* rowMap = nullptr;
    float columnFrequency = 0.0f;
    float rowFrequency = 0.0f;
    float columnAmplitude = 0.0f;
    float rowAmplitude = 0.0f;
    float columnPhase = 0.0f;
    float rowPhase = 0.0f;
    float blend = 0.0f;
};

// The main part's long-lived records, in the order they are constructed.
struct MainPartGlobals {
    RippleWipe rippleWipe;
    FlameTexture flameTexture;
    ParticleBurst particleBurst;
    LensWarp lensWarp;
    WaveDissolve waveDissolve;
    ViewRecord cameraView;
    ViewRecord objectView;
};

}  // namespace veldrin::mainpart
