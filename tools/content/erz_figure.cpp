// The sigil: an orbit ring in two halves, a wavy horizon, a V of two strokes, and four small stars.
//
// A path drips from its last point once the rising release line reaches it, so most paths end
// low: the ring halves and the V start dripping early, the horizon later from its right end,
// and the stars (paths of two points) fall whole as a sphere and a drop when their turn comes.
#include "tools/content/erz_figure.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/track_writers.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {

using formats::ByteSink;
using formats::constantTrack;
using formats::SmoothKey;
using formats::smoothTrack;
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCentreX = 9.0;
constexpr double kCentreY = 1.0;
// Neighbouring points stay well below the tear distance (4 units), so a path only tears where
// the release line has stretched it.
constexpr double kSpacing = 0.9;

std::vector<FigurePoint> arc(double radius, double fromDegrees, double toDegrees) {
    const double sweep = (toDegrees - fromDegrees) * kPi / 180.0;
    const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(sweep) * radius / kSpacing)));
    std::vector<FigurePoint> points;
    for (int i = 0; i <= steps; ++i) {
        const double angle = fromDegrees * kPi / 180.0 + sweep * i / steps;
        points.push_back(
            {kCentreX + radius * maths::exactCos(angle), kCentreY + radius * maths::exactSin(angle)});
    }
    return points;
}

std::vector<FigurePoint> line(FigurePoint from, FigurePoint to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const int steps = std::max(1, static_cast<int>(std::lround(length / kSpacing)));
    std::vector<FigurePoint> points;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    return points;
}

std::vector<FigurePoint> horizon() {
    std::vector<FigurePoint> points;
    constexpr int kPoints = 36;
    for (int i = 0; i < kPoints; ++i) {
        const double x = -0.5 + 19.0 * i / (kPoints - 1);
        points.push_back({x, kCentreY - 1.6 + 0.9 * maths::exactSin(x * 0.55)});
    }
    return points;
}

}  // namespace

std::vector<std::vector<FigurePoint>> erzFigurePaths() {
    return {
        arc(7.0, 97.0, 262.0),  // left half of the ring, top to bottom
        arc(7.0, 83.0, -82.0),  // right half
        horizon(),
        line({4.0, 5.6}, {8.6, -3.4}),  // the V
        line({14.0, 5.6}, {9.4, -3.4}),
        {{2.6, 7.4}, {3.3, 7.9}},  // stars
        {{15.6, 7.9}, {16.2, 7.4}},
        {{1.2, -4.2}, {1.9, -4.6}},
        {{16.6, -4.9}, {17.2, -4.4}},
    };
}

std::vector<std::uint8_t> makeErzFigureMember() {
    const auto paths = erzFigurePaths();
    ByteSink sink;
    sink.i32(static_cast<std::int32_t>(paths.size()));
    for (const auto& path : paths) {
        sink.i32(static_cast<std::int32_t>(path.size()));
        for (const FigurePoint& point : path) {
            sink.f32(static_cast<float>(point.x * 0.5));
            sink.f32(static_cast<float>(-point.y * 0.5));
        }
    }
    return sink.take();
}

}  // namespace veldrin::tools
