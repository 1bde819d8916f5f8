// The main part's screen effects at 800 x 600, on the portable and the packed path: one effect frame each,
// to set against the main part's median frame in `veldrin --bench`.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "mainpart/effect_setup.h"
#include "mainpart/lens_composite.h"
#include "mainpart/mask_dissolve.h"
#include "mainpart/ripple_wipe.h"
#include "mainpart/wave_dissolve.h"

namespace veldrin::mainpart {
namespace {

constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// Three images back to back (the wipe reads a little past the first two), masks and every effect record.
struct Inputs {
    Inputs() : images(3 * kPixels), masks(2 * kPixels) {
        std::mt19937 random(1);
        for (std::uint32_t& pixel : images) {
            pixel = random() & 0x00FFFFFFu;
        }
        for (std::uint8_t& value : masks) {
            value = static_cast<std::uint8_t>(random());
        }
        arenaReserve(arena, 16'000'000);
        setupRippleWipe(wipe, rippleBlend, arena, kWidth, kHeight);
        setupLensWarp(lens, arena, kWidth, kHeight);
        setupWaveDissolve(wave, waveBlend, arena, kWidth, kHeight);
        fillBlendTable(dissolveBlend);
    }
    std::uint32_t* first() { return images.data(); }
    std::uint32_t* second() { return images.data() + kPixels; }
    std::uint32_t* output() { return images.data() + 2 * kPixels; }

    std::vector<std::uint32_t> images;
    std::vector<std::uint8_t> masks;
    Arena arena;
    RippleWipe wipe;
    LensWarp lens;
    WaveDissolve wave;
    BlendTable rippleBlend;
    BlendTable dissolveBlend;
    BlendTable waveBlend;
};

Inputs& inputs() {
    static Inputs instance;
    return instance;
}

PixelPath pathOf(const benchmark::State& state) {
    return state.range(0) == 0 ? PixelPath::kPortable : PixelPath::kPacked;
}

// A frame in the middle of the wipe: rings on screen and the front half open.
void rippleWipe(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        RippleWipeProgress progress{45000, 1200};
        rippleWipeFrame(in.wipe, progress, in.rippleBlend, in.first(), in.second(), in.output(), 4000,
                        RoundingMode::kUpward, pathOf(state));
    }
}

// A porthole over about half the frame.
void lens(benchmark::State& state) {
    Inputs& in = inputs();
    std::vector<std::uint8_t> mask(kPixels, 0);
    for (std::size_t i = 0; i < kPixels; ++i) {
        mask[i] = (i % kWidth) > kWidth / 4 && (i % kWidth) < 3 * kWidth / 4 ? 255 : 0;
    }
    for (auto _ : state) {
        lensComposite(in.lens, in.second(), mask.data(), in.first(), in.output(), pathOf(state));
    }
}

void maskDissolve(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        maskDissolveFrame(in.dissolveBlend, in.first(), in.second(), in.output(), in.masks.data(), -100,
                          static_cast<std::int64_t>(kPixels), pathOf(state));
    }
}

// A frame with a weight of 4 and the wave still moving.
void waveDissolve(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        in.wave.blend = 4.0f;
        in.wave.columnAmplitude = 3.0f;
        in.wave.rowAmplitude = 3.0f;
        waveDissolveFrame(in.wave, in.waveBlend, 500, in.first(), in.second(), in.output(), pathOf(state));
    }
}

BENCHMARK(rippleWipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(lens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(maskDissolve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(waveDissolve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldrin::mainpart

BENCHMARK_MAIN();
