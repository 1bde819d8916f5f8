// The scene fills: spans and rows, 8.8 texture stepping, perspective blocks, and a slow reference.
#include "scene/scene_fills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fill_fixture.h"
#include "scene/perspective_blocks.h"
#include "scene/scene_pixel.h"
#include "scene/span_kernels.h"

namespace veldrin {
namespace {

using test::FillFixture;

std::vector<int> writtenColumns(const FillFixture& f, int y) {
    std::vector<int> columns;
    for (int x = 0; x < f.scene.frame.width; ++x) {
        if (f.written(x, y)) {
            columns.push_back(x);
        }
    }
    return columns;
}

TEST(SceneFills, RowCoversCeilLeftUpToCeilRight) {
    FillFixture f(32, 8);
    // A parallelogram whose left edge is at x = 10.2 and right edge at x = 14.0 on every row.
    const ClipPolygon p =
        FillFixture::polygon({{10.2f, 1, 1, {}}, {14, 1, 1, {}}, {14, 4, 1, {}}, {10.2f, 4, 1, {}}});
    EXPECT_TRUE(fillAffine(f.scene.frame, pixelTemplate(64, 0, 9), f.material, p));
    EXPECT_TRUE(writtenColumns(f, 0).empty());
    for (int y = 1; y < 4; ++y) {
        EXPECT_EQ(writtenColumns(f, y), (std::vector<int>{11, 12, 13})) << y;
        EXPECT_EQ(pixelId(f.at(11, y)), 9);
        EXPECT_EQ(pixelShade(f.at(11, y)), 64);
    }
    EXPECT_TRUE(writtenColumns(f, 4).empty());  // rows up to ceil(4) - 1
}

TEST(SceneFills, FirstRowIsTheCeilingOfTheTop) {
    // The top at 599.5 on 600 rows starts at row 600: nothing is drawn, and the fill says so.
    for (float top : {599.5f, 600.0f, 700.0f}) {
        FillFixture f(16, 600);
        const ClipPolygon p = FillFixture::polygon({{0, top, 1, {}}, {16, top, 1, {}}, {8, top + 50, 1, {}}});
        EXPECT_FALSE(fillAffine(f.scene.frame, 0, f.material, p)) << top;
        EXPECT_TRUE(writtenColumns(f, 599).empty()) << top;
    }
    // Above the frame, the polygon starts at row 0 with its edges carried down to it.
    FillFixture f(16, 8);
    fillAffine(f.scene.frame, 0, f.material,
               FillFixture::polygon({{0, -10, 1, {}}, {16, -10, 1, {}}, {16, 6, 1, {}}, {0, 6, 1, {}}}));
    EXPECT_EQ(writtenColumns(f, 0).size(), 16u);
    EXPECT_EQ(writtenColumns(f, 5).size(), 16u);
    EXPECT_TRUE(writtenColumns(f, 6).empty());
}

TEST(SceneFills, TexturesWrapAt256TexelsAndMasksNarrowTheWrap) {
    FillFixture f(8, 2);
    // u from texel 255.5 rising one texel per pixel: 255, then 0, 1, ... (column of the texel).
    const ClipPolygon p = FillFixture::polygon({{0, 0, 1, {255.5f * 256, 0}},
                                                {4, 0, 1, {259.5f * 256, 0}},
                                                {4, 1, 1, {259.5f * 256, 0}},
                                                {0, 1, 1, {255.5f * 256, 0}}});
    fillAffine(f.scene.frame, 0, f.material, p);
    EXPECT_EQ(pixelIndex(f.at(0, 0)), 255);
    EXPECT_EQ(pixelIndex(f.at(1, 0)), 0);
    EXPECT_EQ(pixelIndex(f.at(3, 0)), 2);
    // 128 x 64: the column byte's top bit cleared by the mask.
    f.material.mask = 0x3F7F;
    fillAffine(f.scene.frame, 0, f.material, p);
    EXPECT_EQ(pixelIndex(f.at(0, 0)), 127);
    EXPECT_EQ(pixelIndex(f.at(1, 0)), 0);
}

TEST(SceneFills, SpansPastTheRowEndRunIntoTheNextRowButNeverPastTheFrame) {
    FillFixture f(10, 4);
    // Rows 0..3 from x = 8 to x = 12: pixels 10 and 11 of a row land at the next row's start.
    fillAffine(f.scene.frame, 0, f.material,
               FillFixture::polygon({{8, 0, 1, {}}, {12, 0, 1, {}}, {12, 4, 1, {}}, {8, 4, 1, {}}}));
    EXPECT_EQ(writtenColumns(f, 0), (std::vector<int>{8, 9}));
    EXPECT_EQ(writtenColumns(f, 1), (std::vector<int>{0, 1, 8, 9}));
    EXPECT_EQ(writtenColumns(f, 3), (std::vector<int>{0, 1, 8, 9}));
    // The last row's overflow would be past the frame: dropped (the vector's guard word is intact).
    FillFixture g(10, 4);
    g.frame.push_back(FillFixture::kMarker);
    g.scene.frame.pixels = g.frame.data();
    fillAffine(g.scene.frame, 0, g.material,
               FillFixture::polygon({{-5, 0, 1, {}}, {30, 0, 1, {}}, {30, 4, 1, {}}, {-5, 4, 1, {}}}));
    EXPECT_EQ(g.frame.back(), FillFixture::kMarker);
    // The perspective fill cuts its rows the same way, exact blocks included (35 pixels a row).
    FillFixture h(10, 4);
    h.frame.push_back(FillFixture::kMarker);
    h.scene.frame.pixels = h.frame.data();
    fillPerspective(h.scene.frame, 0, h.material,
                    FillFixture::polygon({{-5, 0, 1, {}}, {30, 0, 1, {}}, {30, 4, 1, {}}, {-5, 4, 1, {}}}));
    EXPECT_EQ(h.frame.back(), FillFixture::kMarker);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(writtenColumns(h, y).size(), 10u) << y;
    }
}

// A perspective row set-up from the definition, for one row of a quad whose left and right edges
// are vertical (so the exact edge values are the vertices' own).
std::vector<std::uint8_t> perspectiveRowByDefinition(float xL, float zL, float uL, float xR, float zR,
                                                     float uR) {
    std::vector<std::uint8_t> columns;
    std::int32_t x = static_cast<std::int32_t>(std::ceil(xL));
    std::int32_t count = static_cast<std::int32_t>(std::ceil(xR)) - x;
    std::int32_t u = static_cast<std::int32_t>(std::ceil(uL));
    while (count >= 24) {
        const float end = static_cast<float>(x + 16);
        const float s = (end * zL - xL * zL) / ((xR * zR - xL * zL) - end * (zR - zL));
        const std::int32_t uEnd = static_cast<std::int32_t>(std::ceil(uL + s * (uR - uL)));
        const std::int32_t step = (uEnd - u) >> 4;
        for (int i = 0; i < 16; ++i) {
            columns.push_back(static_cast<std::uint8_t>((u + i * step) >> 8));
        }
        u = uEnd;
        x += 16;
        count -= 16;
    }
    const std::int32_t step = static_cast<std::int32_t>(
        std::ceil((uR - static_cast<float>(u)) * (1.0f / static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        columns.push_back(static_cast<std::uint8_t>((u + i * step) >> 8));
    }
    return columns;
}

TEST(SceneFills, PerspectiveRowsAreExactEverySixteenPixelsWhenLongEnough) {
    for (int width : {30, 23, 64}) {
        FillFixture f(80, 2);
        const float xR = static_cast<float>(width);
        // Depth 1 at the left, 8 at the right: a strongly foreshortened texture.
        const ClipPolygon p = FillFixture::polygon(
            {{0, 0, 1, {0, 0}}, {xR, 0, 8, {64 * 256, 0}}, {xR, 1, 8, {64 * 256, 0}}, {0, 1, 1, {0, 0}}});
        fillPerspective(f.scene.frame, 0, f.material, p);
        const std::vector<std::uint8_t> expected = perspectiveRowByDefinition(0, 1, 0, xR, 8, 64 * 256);
        ASSERT_EQ(static_cast<int>(expected.size()), width);
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(pixelIndex(f.at(x, 0)), expected[x]) << "width " << width << " x " << x;
        }
        EXPECT_FALSE(f.written(width, 0));
    }
    // 30 pixels: the block ends exactly on the perspective-correct texel; 23: all linear.
    const std::vector<std::uint8_t> thirty = perspectiveRowByDefinition(0, 1, 0, 30, 8, 64 * 256);
    const std::vector<std::uint8_t> linear = perspectiveRowByDefinition(0, 1, 0, 30, 1, 64 * 256);
    EXPECT_NE(thirty[16], linear[16]);
}

// fillAffine from its definition, written plainly: per row, find which edges cover it by scanning
// the vertex chains, then step exactly as the rule says.
std::vector<std::uint32_t> affineByDefinition(const ClipPolygon& p, int width, int height, std::uint32_t tmpl,
                                              const Material& material,
                                              const std::vector<float>& reciprocals) {
    std::vector<std::uint32_t> frame(std::size_t(width) * height, FillFixture::kMarker);
    const int n = p.count;
    int top = 0, bottom = 0;
    for (int i = 1; i < n; ++i) {
        top = p.vertices[i].y < p.vertices[top].y ? i : top;
        bottom = p.vertices[i].y > p.vertices[bottom].y ? i : bottom;
    }
    int y = static_cast<int>(std::ceil(p.vertices[top].y));
    if (y >= height) {
        return frame;
    }
    y = std::max(y, 0);
    struct Side {
        int vertex, direction, end = 0;
        float value[3] = {}, step[3] = {};
    };
    Side sides[2] = {{top, -1}, {top, +1}};
    for (Side& s : sides) {
        s.end = y;
    }
    for (;;) {
        for (Side& s : sides) {
            while (y >= s.end) {
                if (s.vertex == bottom) {
                    return frame;
                }
                const int next = (s.vertex + s.direction + n) % n;
                const ClipVertex& a = p.vertices[s.vertex];
                const ClipVertex& b = p.vertices[next];
                s.end = static_cast<int>(std::ceil(b.y));
                const float ea[3] = {a.x, a.extra[0], a.extra[1]};
                const float eb[3] = {b.x, b.extra[0], b.extra[1]};
                for (int k = 0; k < 3; ++k) {
                    s.step[k] = (eb[k] - ea[k]) / (b.y - a.y);
                    s.value[k] = ea[k] + (static_cast<float>(y) - a.y) * s.step[k];
                }
                s.vertex = next;
            }
        }
        const Side& l = sides[0];
        const Side& r = sides[1];
        const int xl = static_cast<int>(std::ceil(l.value[0]));
        const int count = static_cast<int>(std::ceil(r.value[0])) - xl;
        if (count > 0) {
            std::uint32_t u = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::ceil(l.value[1])));
            std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::ceil(l.value[2])));
            // Past the table's end the reciprocal is worked out, as the fills do.
            const float rc = count < static_cast<int>(reciprocals.size()) ? reciprocals[std::size_t(count)]
                                                                          : 1.0f / static_cast<float>(count);
            const auto du = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(std::ceil((r.value[1] - l.value[1]) * rc)));
            const auto dv = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(std::ceil((r.value[2] - l.value[2]) * rc)));
            for (int i = 0; i < count; ++i) {
                const std::int64_t at = std::int64_t(y) * width + xl + i;
                const std::uint32_t index = ((((v >> 8) % 256) * 256) + ((u >> 8) % 256)) & material.mask;
                if (at >= 0 && at < std::int64_t(frame.size())) {
                    frame[std::size_t(at)] = tmpl | material.texels[index];
                }
                u = (u + du) % 65536;
                v = (v + dv) % 65536;
            }
        }
        if (++y >= height) {
            return frame;
        }
        for (Side& s : sides) {
            for (int k = 0; k < 3; ++k) {
                s.value[k] += s.step[k];
            }
        }
    }
}

// A convex polygon: a random triangle or quadrilateral turned clockwise on the screen, its centre and size
// drawn from x and y, its texture coordinates from uv, each corner's depth from depth().
template <typename Depth>
ClipPolygon randomConvexPolygon(std::mt19937& random, int round, std::uniform_real_distribution<float>& x,
                                std::uniform_real_distribution<float>& y,
                                std::uniform_real_distribution<float>& uv, Depth&& depth) {
    ClipPolygon p;
    p.clear();
    const int n = 3 + round % 2;
    const float cx = x(random), cy = y(random);
    for (int k = 0; k < n; ++k) {
        const float angle = static_cast<float>(k) * 6.2831853f / n + static_cast<float>(round);
        const float radius = 5 + std::fabs(x(random)) * 0.5f;
        p.push(ClipVertex{
            cx + radius * std::cos(angle), cy + radius * std::sin(angle), depth(), {uv(random), uv(random)}});
    }
    return p;
}

TEST(SceneFills, AffineFillMatchesItsDefinitionOnRandomPolygons) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> x(-20, 100), y(-20, 80), uv(-70000, 70000);
    for (int round = 0; round < 300; ++round) {
        FillFixture f(80, 60);
        for (std::size_t i = 0; i < f.texels.size(); ++i) {
            f.texels[i] = static_cast<std::uint8_t>(random());
        }
        f.material.mask = round % 2 == 0 ? 0xFFFF : 0x3F7F;
        const ClipPolygon p = randomConvexPolygon(random, round, x, y, uv, [] { return 1.0f; });
        const std::uint32_t tmpl = pixelTemplate(40, 3, round);
        fillAffine(f.scene.frame, tmpl, f.material, p);
        const std::vector<std::uint32_t> expected =
            affineByDefinition(p, 80, 60, tmpl, f.material, f.reciprocals);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] != f.frame[i]) {
                ADD_FAILURE() << "round " << round << " pixel " << i % 80 << "," << i / 80;
                break;
            }
        }
    }
}

// Two workers, each filling the rows it owns, leave the frame one fill over all rows leaves: rows passed
// over as another's are passed over only when their span stays on them, and spans that run past either
// end of their row into a row of the other worker are drawn by that worker, piece by piece.
TEST(SceneFills, WorkersSharingTheRowsFillWhatOneFillsSpansPastTheRowEndsIncluded) {
    std::mt19937 random(1701);
    std::uniform_real_distribution<float> x(-30, 110), y(-10, 70), uv(-70000, 70000), z(1, 50);
    for (int round = 0; round < 600; ++round) {
        FillFixture whole(80, 60);
        FillFixture shared(80, 60);
        const ClipPolygon p = randomConvexPolygon(random, round, x, y, uv, [&] { return z(random); });
        const bool perspective = round % 3 != 0;
        auto fill = [&](SceneFrame& frame) {
            return perspective ? fillPerspective(frame, 0, whole.material, p)
                               : fillAffine(frame, 0, whole.material, p);
        };
        const bool wholeWrote = fill(whole.scene.frame);
        for (std::int32_t worker = 0; worker < 2; ++worker) {
            shared.scene.frame.share = RowShare{worker, 2};
            EXPECT_EQ(fill(shared.scene.frame), wholeWrote) << "round " << round << " worker " << worker;
        }
        ASSERT_TRUE(shared.frame == whole.frame)
            << "round " << round << (perspective ? " perspective" : " affine");
    }
}

// A 256 x 256 texture (or light pattern, or light map) of random bytes, with its read padding.
std::vector<std::uint8_t> randomTexture(std::mt19937& random) {
    std::vector<std::uint8_t> texture(65536 + kTexelReadPadding);
    for (std::uint8_t& t : texture) {
        t = static_cast<std::uint8_t>(random());
    }
    return texture;
}

// The texel span of every kernel set this processor runs against the per-pixel definition: random
// coordinates, steps, masks and templates, spans of every short length, odd lengths and whole rows up to
// 1,600 pixels.
TEST(SceneFills, TexelSpanMatchesThePerPixelLoop) {
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(77);
        const std::vector<std::uint8_t> texels = randomTexture(random);
        std::vector<int> lengths;
        for (int n = 0; n <= 40; ++n) {
            lengths.push_back(n);
        }
        for (int n : {63, 319, 641, 799, 800, 1023, 1599, 1600}) {
            lengths.push_back(n);
        }
        for (int round = 0; round < 20; ++round) {
            for (int count : lengths) {
                const std::uint32_t u = random(), v = random();
                // Small steps as the fills make them, and any word at all.
                const std::uint32_t du = round % 2 == 0 ? random() % 1024 - 512 : random();
                const std::uint32_t dv = round % 2 == 0 ? random() % 1024 - 512 : random();
                const std::uint32_t mask = round % 3 == 0 ? 0xFFFF : random() & 0xFFFF;
                const std::uint32_t tmpl = random() & 0xFFFFFF00u;
                std::vector<std::uint32_t> fast(std::size_t(count) + 1, 0x12345678u);
                kernels.texelSpan(fast.data(), count, u, v, du, dv, tmpl, texels.data(), mask);
                for (int i = 0; i < count; ++i) {
                    const std::uint32_t pu = (u + std::uint32_t(i) * du) % 65536;
                    const std::uint32_t pv = (v + std::uint32_t(i) * dv) % 65536;
                    const std::uint32_t index = (((pv >> 8) % 256) * 256 + (pu >> 8) % 256) & mask;
                    ASSERT_EQ(fast[std::size_t(i)], tmpl | texels[index])
                        << "count " << count << " pixel " << i << " u " << u << " v " << v << " du " << du
                        << " dv " << dv << " mask " << mask;
                }
                ASSERT_EQ(fast[std::size_t(count)], 0x12345678u) << "count " << count;
            }
        }
    }
}

// The light bytes of a span from a pattern, with every kernel set this processor runs, against the
// per-pixel definition: the other bytes of each pixel and the pixel past the span stay as they were.
TEST(SceneFills, PatternSpanWritesOnlyTheLightBytes) {
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(91);
        const std::vector<std::uint8_t> pattern = randomTexture(random);
        for (int round = 0; round < 6; ++round) {
            for (int count : {0, 1, 2, 7, 15, 16, 17, 31, 33, 100, 801}) {
                const std::uint32_t u = random(), v = random();
                const std::uint32_t du = round % 2 == 0 ? random() % 1024 - 512 : random();
                const std::uint32_t dv = round % 2 == 0 ? random() % 1024 - 512 : random();
                std::vector<std::uint32_t> pixels(std::size_t(count) + 1);
                for (std::uint32_t& p : pixels) {
                    p = random();
                }
                const std::vector<std::uint32_t> before = pixels;
                kernels.patternSpan(reinterpret_cast<std::uint8_t*>(pixels.data()) + kPixelLightShift / 8,
                                    count, u, v, du, dv, pattern.data());
                for (int i = 0; i < count; ++i) {
                    const std::uint32_t pu = (u + std::uint32_t(i) * du) % 65536;
                    const std::uint32_t pv = (v + std::uint32_t(i) * dv) % 65536;
                    const std::uint8_t texel = pattern[(pv >> 8) * 256 + (pu >> 8)];
                    ASSERT_EQ(pixels[std::size_t(i)], withLight(before[std::size_t(i)], texel))
                        << "count " << count << " pixel " << i;
                }
                ASSERT_EQ(pixels[std::size_t(count)], before[std::size_t(count)]) << "count " << count;
            }
        }
    }
}

// Where a perspective row's blocks end, with every kernel set this processor runs, against the one-block
// loop: rows as walls make them, rows whose coordinates overflow the 32-bit range, and rows that divide by
// zero or carry infinities and NaNs.
TEST(SceneFills, PerspectiveBlockEndsMatchTheOneBlockLoop) {
    std::mt19937 random(2718);
    std::uniform_real_distribution<float> screen(-100.0f, 1700.0f), depth(1.0f, 4000.0f),
        coordinate(-70000.0f, 70000.0f), huge(-1e12f, 1e12f);
    std::vector<PerspectiveRow> rows;
    for (int i = 0; i < 400; ++i) {
        const bool overflowing = i % 5 == 4;
        auto value = [&] { return overflowing ? huge(random) : coordinate(random); };
        const float xLeft = screen(random);
        rows.push_back(PerspectiveRow{xLeft, xLeft + std::fabs(screen(random)), depth(random), depth(random),
                                      value(), value(), value(), value()});
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rows.push_back(PerspectiveRow{0.0f, 800.0f, 0.0f, 0.0f, 0.0f, 256.0f, 0.0f, 256.0f});
    rows.push_back(PerspectiveRow{0.0f, 800.0f, 1.0f, 2.0f, inf, 0.0f, -inf, 0.0f});
    rows.push_back(PerspectiveRow{0.0f, 800.0f, 1.0f, 2.0f, nan, 10.0f, 5.0f, nan});
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        for (const PerspectiveRow& row : rows) {
            for (const int blocks : {1, 2, 15, 16, 17, 32}) {
                // The kernels may write the whole room the blocks round up to, and nothing past it.
                const auto room =
                    static_cast<std::size_t>((blocks + kBlockEndsRoom - 1) / kBlockEndsRoom * kBlockEndsRoom);
                const std::int32_t x = static_cast<std::int32_t>(std::ceil(row.xLeft));
                std::vector<std::int32_t> u(room + 1, 12345), v(room + 1, 12345);
                std::vector<std::int32_t> uExpected(u), vExpected(v);
                kernels.blockEnds(row, x, blocks, u.data(), v.data());
                perspectiveBlockEnds(row, x, blocks, uExpected.data(), vExpected.data());
                for (std::vector<std::int32_t>* ends : {&u, &v, &uExpected, &vExpected}) {
                    std::fill(ends->begin() + blocks, ends->begin() + static_cast<std::ptrdiff_t>(room), 0);
                }
                ASSERT_EQ(u, uExpected) << kernels.name << " x " << row.xLeft << " blocks " << blocks;
                ASSERT_EQ(v, vExpected) << kernels.name << " x " << row.xLeft << " blocks " << blocks;
            }
        }
    }
}

// A lamp's light map added along a run, with every kernel set this processor runs, against the per-pixel
// definition: only pixels of the surface change, and only in their shade byte, which wraps.
TEST(SceneFills, LightRunAddsTheMapToItsSurfaceOnly) {
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(5150);
        const std::vector<std::uint8_t> lightMap = randomTexture(random);
        for (int round = 0; round < 6; ++round) {
            for (int count : {0, 1, 5, 15, 16, 17, 32, 47, 100, 801}) {
                const std::uint32_t u = random(), v = random();
                const std::uint32_t du = round % 2 == 0 ? random() % 1024 - 512 : random();
                const std::uint32_t dv = round % 2 == 0 ? random() % 1024 - 512 : random();
                const std::uint32_t id = random() % 4;
                std::vector<std::uint32_t> pixels(std::size_t(count) + 1);
                for (std::uint32_t& p : pixels) {
                    // Ids 0 to 3, so that runs mix the surface's pixels with others'.
                    p = (random() & 0x00FFFFFFu) | (random() % 4) << kPixelIdShift;
                }
                pixels[std::size_t(count)] = id << kPixelIdShift;
                const std::vector<std::uint32_t> before = pixels;
                kernels.lightRun(pixels.data(), count, lightMap.data(), id, u, v, du, dv);
                for (int i = 0; i < count; ++i) {
                    const std::uint32_t p = before[std::size_t(i)];
                    const std::uint32_t pu = (u + std::uint32_t(i) * du + 0x8000) % 65536;
                    const std::uint32_t pv = (v + std::uint32_t(i) * dv + 0x8000) % 65536;
                    const std::uint8_t light = lightMap[(pv >> 8) * 256 + (pu >> 8)];
                    const std::uint32_t expected =
                        pixelId(p) == id ? (p & 0xFFFF00FFu) | std::uint32_t((pixelShade(p) + light) & 0xFF)
                                                                   << kPixelShadeShift
                                         : p;
                    ASSERT_EQ(pixels[std::size_t(i)], expected) << "count " << count << " pixel " << i;
                }
                ASSERT_EQ(pixels[std::size_t(count)], before[std::size_t(count)]) << "count " << count;
            }
        }
    }
}

TEST(SceneFills, LightVolumeWritesOnlyTheLightByteFromThePatternFrameOfItsTime) {
    FillFixture f(8, 2);
    std::vector<std::uint8_t> pattern(8 * 65536 + kTexelReadPadding);
    for (int frame = 0; frame < 8; ++frame) {
        for (int i = 0; i < 65536; ++i) {
            pattern[frame * 65536 + i] = static_cast<std::uint8_t>(frame * 16 + (i & 0xF));
        }
    }
    // Scene time 704 ms shows frame 3.
    fillLightVolume(f.scene.frame, animatedPatternFrame(pattern.data(), 64 * 11),
                    FillFixture::polygon(
                        {{0, 0, 1, {0, 0}}, {4, 0, 1, {1024, 0}}, {4, 1, 1, {1024, 0}}, {0, 1, 1, {0, 0}}}));
    EXPECT_EQ(f.at(2, 0), withLight(FillFixture::kMarker, 3 * 16 + 2));
    EXPECT_EQ(f.at(5, 0), FillFixture::kMarker);
}

}  // namespace
}  // namespace veldrin
