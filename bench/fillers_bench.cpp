// Filler throughput: millions of pixels per second per filler type for small, medium and large triangles,
// and triangles per second through ProjectVertices.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "fillers/bump_page.h"
#include "fillers/draw_triangle_list.h"
#include "fillers/project_vertices.h"
#include "fillers/shading_tables.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// The 800 x 600 size is used three times: for the view given to ProjectVertices, for the target
// size and for the row stride passed to DrawTriangleList.
constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;
// Each batch holds exactly this many triangles that passed clipping, and pixels/triangle divides
// by it.
constexpr int kTrianglesPerBatch = 64;

// The members are deques because each triangle points at its corners and each corner points at its
// vertices. Emplacing or popping at the back of a deque keeps the addresses of the other elements
// valid, so growing or trimming the batch leaves those pointers intact.
struct Batch {
    std::deque<std::array<FillVertex, 3>> vertices;
    std::deque<std::array<FillCorner, 3>> corners;
    std::deque<FillTriangle> triangles;
    // Each entry refers to a triangle in `triangles` by pointer, so a copy of a Batch would still
    // point into the source batch's elements.
    std::vector<DrawEntry> entries;
    std::int64_t pixels = 0;  // pixels the batch covers
};

// Shared inputs: a texture, a bump page, the tables and an 800 x 600 target.
struct Scene {
    Scene() {
        // The fixed seed gives every run the same texture and heights.
        std::mt19937 random(1);
        texture.resize(kTexturePageTexels);
        for (auto& t : texture) {
            // Each texel keeps only its low 24 bits, so its top byte is always clear.
            t = random() & 0xFFFFFF;
        }
        std::vector<std::uint8_t> heights(kBumpPageEntries);
        for (auto& h : heights) {
            // Heights stay in the range 0..63.
            h = static_cast<std::uint8_t>(random() % 64);
        }
        bumps.resize(kBumpPageEntries);
        // Fills `bumps` from `heights`; both buffers hold kBumpPageEntries entries.
        slopeMap(heights.data(), bumps.data());
        buildShadingTables(tables);
        // The target starts as a uniform grey. It is never cleared between benchmark iterations.
        frame.assign(static_cast<std::size_t>(kWidth) * kHeight, 0x404040);
    }
    std::vector<std::uint32_t> texture;
    std::vector<std::uint16_t> bumps;
    ShadingTables tables;
    std::vector<std::uint32_t> frame;
};

// This function-local static is built once, on its first call, and makeBatch and both callers
// share it.
Scene& scene() {
    static Scene instance;
    return instance;
}

// kTrianglesPerBatch clockwise triangles of about `radius` pixels, seen in perspective, projected by
// ProjectVertices with an 800 x 600 view.
Batch makeBatch(std::int32_t type, float radius) {
    Scene& s = scene();
    Batch batch;
    // The seed comes from the arguments, so each type and radius pair gets its own repeatable
    // batch. For example, type 2 with radius 30 seeds 2 * 77 + 30 = 184.
    std::mt19937 random(static_cast<unsigned>(type) * 77 + static_cast<unsigned>(radius));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ViewRecord view;
    view.setViewport(kWidth, kHeight, 0, 0, kWidth, kHeight);
    // Rejected triangles do not count towards the batch, so the number of attempts varies.
    while (static_cast<int>(batch.triangles.size()) < kTrianglesPerBatch) {
        // Depth lies between 2 and 5.
        const float z = 2.0f + unit(random) * 3.0f;
        // For example, radius 30 at depth 4 gives r = 30 / 400 * 4 = 0.3 object units.
        const float r = radius / 400.0f * z;  // radius in pixels at depth z
        // Scaling by z means that, after perspective division, centres fall in the same range at
        // every depth.
        const float cx = (unit(random) * 1.6f - 0.8f) * z;
        const float cy = (unit(random) * 1.6f - 0.8f) * z;
        // about one texel per pixel, anywhere on the page
        const float baseU = unit(random) * 256.0f;
        const float baseV = unit(random) * 256.0f;
        auto& v = batch.vertices.emplace_back();
        auto& c = batch.corners.emplace_back();
        FillVertex* pointers[3];
        for (int k = 0; k < 3; ++k) {
            // 2.0944 is about 2π/3, which spaces the three corners about 120° apart. Each corner
            // is then jittered by up to 0.5 radians.
            const float angle = 2.0944f * static_cast<float>(k) + unit(random) * 0.5f;
            v[k].objX = cx + r * std::cos(angle);
            v[k].objY = cy + r * std::sin(angle);
            v[k].objZ = z + (unit(random) - 0.5f) * r * 2.0f;  // tilted: real perspective
            // Type 5 gets shade0 between 20000 and 60000. Every other type gets 0 to 65280 (255 *
            // 256).
            v[k].shade0 = type == 5 ? 20000.0f + unit(random) * 40000.0f : unit(random) * 255.0f * 256.0f;
            v[k].shade1 = unit(random) * 65535.0f;
            v[k].shade2 = unit(random) * 65535.0f;
            // Texture coordinates are 16.16 fixed point and are offset by `radius` texels,
            // matching about `radius` pixels on screen. For example, baseU 100 with cos 1 and
            // radius 30 gives 130 * 65536.
            c[k] = {&v[k], (baseU + radius * std::cos(angle)) * 65536.0f,
                    (baseV + radius * std::sin(angle)) * 65536.0f};
            pointers[k] = &v[k];
        }
        ProjectVertices(view, pointers, 3);
        // A clip flag on any corner drops the triangle. Its vertex and corner records are popped
        // so the three deques stay in step.
        if ((v[0].clipFlags | v[1].clipFlags | v[2].clipFlags) != 0) {
            batch.vertices.pop_back();
            batch.corners.pop_back();
            continue;
        }
        FillTriangle& t = batch.triangles.emplace_back();
        t.corners[0] = &c[0];
        t.corners[1] = &c[1];
        t.corners[2] = &c[2];
        t.type = type;
        t.texture = s.texture.data();
        t.bumpMap = s.bumps.data();
        // Every entry is given depth 0.
        batch.entries.push_back(makeDrawEntry(0.0f, &t));
    }
    // Count the covered pixels: draw each triangle opaque over a sentinel.
    std::vector<std::uint32_t> probe(s.frame.size(), 0xFF000000u);
    for (const DrawEntry& entry : batch.entries) {
        // The triangle is copied and switched to Textured, so coverage is measured the same way
        // for every filler type. The batch's own triangle keeps its type.
        FillTriangle opaque = *entry.triangle;
        opaque.type = static_cast<std::int32_t>(FillerType::Textured);
        const DrawEntry e = makeDrawEntry(0.0f, &opaque);
        // The probe is reset before each triangle, so pixels where triangles overlap are counted
        // once for each triangle that covers them.
        std::fill(probe.begin(), probe.end(), 0xFF000000u);
        DrawTriangleList(s.tables, &e, 1, probe.data(), kWidth);
        for (std::uint32_t p : probe) {
            batch.pixels += p != 0xFF000000u;
        }
    }
    return batch;
}

void fillBenchmark(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const auto radius = static_cast<float>(state.range(1));
    Scene& s = scene();
    // Building the batch and probing its coverage happen before the timed loop.
    Batch batch = makeBatch(type, radius);
    for (auto _ : state) {
        // The same batch is drawn over the shared frame on every iteration.
        DrawTriangleList(s.tables, batch.entries.data(), static_cast<std::int32_t>(batch.entries.size()),
                         s.frame.data(), kWidth);
        // This keeps the compiler from treating the writes to the frame as unused and dropping the
        // draw.
        benchmark::ClobberMemory();
    }
    // kIsRate divides by elapsed time. For example, 6400 pixels per batch over 1000 iterations in
    // 0.1 s gives 6.4 / 0.1 = 64 Mpixels/s.
    state.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(batch.pixels) * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
    state.counters["pixels/triangle"] = static_cast<double>(batch.pixels) / kTrianglesPerBatch;
}

void fillArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"type", "radius"});
    // This registers three runs for each filler type from 0 to kFillerTypeCount - 1.
    for (std::int64_t type = 0; type < kFillerTypeCount; ++type) {
        for (std::int64_t radius : {6, 30, 150}) {  // small (affine), medium, large
            b->Args({type, radius});
        }
    }
}
BENCHMARK(fillBenchmark)->Apply(fillArguments);

void projectBenchmark(benchmark::State& state) {
    // The 3000 vertices are projected as one flat list.
    constexpr int kTriangles = 1000;
    std::vector<FillVertex> vertices(3 * kTriangles);
    std::vector<FillVertex*> pointers;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (auto& v : vertices) {
        v.objX = unit(random) * 4.0f;
        v.objY = unit(random) * 3.0f;
        // Depth lies between 1 and 9.
        v.objZ = 5.0f + unit(random) * 4.0f;
        pointers.push_back(&v);
    }
    ViewRecord view;
    view.setViewport(kWidth, kHeight, 0, 0, kWidth, kHeight);
    // Rows 0 and 2 form a turn in the x-z plane, since 0.8² + 0.6² = 1. Row 1 keeps whatever
    // ViewRecord starts with.
    view.rotation[0] = Vec3(0.8f, 0.0f, 0.6f);
    view.rotation[2] = Vec3(-0.6f, 0.0f, 0.8f);
    for (auto _ : state) {
        // Every iteration reprojects the same vertices and overwrites the previous results.
        ProjectVertices(view, pointers.data(), static_cast<std::int32_t>(pointers.size()));
        benchmark::ClobberMemory();
    }
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(kTriangles) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(projectBenchmark);

}  // namespace
}  // namespace veldrin

BENCHMARK_MAIN();
