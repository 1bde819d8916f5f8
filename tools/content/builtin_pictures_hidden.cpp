// The hidden screen's picture: a copper plaque with a message, set in the vault wall.
//
// Painted in two dimensions from height fields: ashlar blocks of teal-grey stone, a plaque of
// brushed copper going green at its edges, the message cut into it and filled with dark
// patina, all lit by a lamp hanging above the picture.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "tools/content/builtin_pictures.h"
#include "tools/content/builtin_pictures_lettering.h"

namespace veldrin::tools {
namespace {

using namespace maths;
using namespace paint;

constexpr int kWidth = kHiddenPictureWidth;
constexpr int kHeight = kHiddenPictureHeight;

// The plaque: a rounded rectangle, its raised frame, and the rivets in its corners.
constexpr double kPlaqueCentreX = 320.0;
constexpr double kPlaqueCentreY = 246.0;
constexpr double kPlaqueHalfWidth = 246.0;
constexpr double kPlaqueHalfHeight = 166.0;
constexpr double kPlaqueCorner = 20.0;
constexpr double kFrameWidth = 15.0;
constexpr double kRivetInset = 24.0;
constexpr double kRivetRadius = 8.5;

// The lamp hangs above the top edge, a little in front of the wall (pixels; z toward the viewer).
const Vec3 kLampPosition{320.0, -140.0, 420.0};
const Vec3 kLampColour{1.0, 0.72, 0.42};
const Vec3 kAmbient{0.035, 0.05, 0.06};

double filmic(double x) {
    x = std::max(x, 0.0) * 1.2;
    const double mapped = (x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14);
    return exactPow(clamp01(mapped), 1.0 / 2.2);
}

double roundedRectDistance(double x, double y) {
    const double qx = std::fabs(x - kPlaqueCentreX) - (kPlaqueHalfWidth - kPlaqueCorner);
    const double qy = std::fabs(y - kPlaqueCentreY) - (kPlaqueHalfHeight - kPlaqueCorner);
    const double outside =
        std::sqrt(std::max(qx, 0.0) * std::max(qx, 0.0) + std::max(qy, 0.0) * std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - kPlaqueCorner;
}

// Light falling on a surface point (x, y, height) with normal n: the lamp, with a highlight
// of the given strength and sharpness, plus the cold ambient.
Vec3 lit(double x, double y, double height, Vec3 n, Vec3 albedo, double specular, double shininess) {
    const Vec3 toLamp = kLampPosition - Vec3{x, y, height};
    const double distance = length(toLamp);
    const Vec3 l = toLamp * (1.0 / distance);
    const double diffuse = std::max(dot(n, l), 0.0);
    // The lamp's pool on the wall: strongest over the plaque's top, fading into the corners.
    const double dx = x - kLampPosition.x;
    const double dy = (y - 70.0) * 1.2;
    const double fall = 1.25 / (1.0 + (dx * dx + dy * dy) / (230.0 * 230.0));
    const Vec3 h = normalize(l + Vec3{0.0, 0.0, 1.0});
    const double highlight = exactPow(std::max(dot(n, h), 0.0), shininess) * specular;
    return albedo * (kAmbient * (0.55 + 0.45 * n.z)) +
           (albedo * diffuse + kLampColour * highlight) * (kLampColour * fall);
}

// ---- The wall: courses of ashlar blocks. ----

struct BlockSample {
    double height;  // 0 in the mortar joints, 1 on a block's face
    double tint;    // per block, 0..1
};

BlockSample wallBlock(double x, double y) {
    constexpr double kCourse = 76.0;
    const double course = std::floor(y / kCourse);
    const auto row = static_cast<std::int32_t>(course);
    // Each course has its own joint spacing and offset.
    const double blockLength = 150.0 + 50.0 * hashUnit(row, 0, 0, 7);
    const double offset = 300.0 * hashUnit(row, 1, 0, 7);
    const double along = (x + offset) / blockLength;
    const double block = std::floor(along);
    const double fx = (along - block) * blockLength;
    const double fy = y - course * kCourse;
    const double edge = std::min(std::min(fx, blockLength - fx), std::min(fy, kCourse - fy));
    // Worn, chipped edges: the bevel width wanders along the joint.
    const double wear = 1.5 + 3.5 * valueNoise2(x * 0.09, y * 0.09, 13);
    BlockSample sample;
    sample.height = smoothstep(0.6, 0.6 + wear, edge);
    sample.tint = hashUnit(static_cast<std::int32_t>(block), row, 0, 19);
    return sample;
}

Vec3 paintWall(double x, double y) {
    auto heightAt = [](double sx, double sy) {
        const BlockSample b = wallBlock(sx, sy);
        return b.height * 6.0 + 2.2 * fbm2(sx * 0.05, sy * 0.05, 5, 23);
    };
    const double h = heightAt(x, y);
    const Vec3 n = normalize(Vec3{-(heightAt(x + 1.0, y) - h), -(heightAt(x, y + 1.0) - h), 1.0});
    const BlockSample block = wallBlock(x, y);
    const double grain = fbm2(x * 0.03, y * 0.03, 5, 29);
    Vec3 stone = mix(Vec3{0.12, 0.15, 0.18}, Vec3{0.22, 0.25, 0.28}, 0.45 * block.tint + 0.55 * grain);
    // Damp teal staining that runs down the wall.
    const double damp = smoothstep(0.5, 0.78, fbm2(x * 0.035, y * 0.006, 4, 31));
    stone = mix(stone, Vec3{0.09, 0.17, 0.18}, damp * 0.7);
    const Vec3 mortar{0.05, 0.055, 0.06};
    const Vec3 albedo = mix(mortar, stone, block.height);
    return lit(x, y, h, n, albedo, 0.06, 14.0);
}

// ---- The plaque. ----

struct Engraving {
    DistanceField title{kWidth, kHeight, 12.0};
    DistanceField text{kWidth, kHeight, 8.0};
    double titleHalfWidth = 3.1;
    double textHalfWidth = 1.25;
};

void centreLine(std::vector<StrokeSegment>& strokes, std::string_view line, double baseline,
                const LineStyle& style) {
    layoutLine(strokes, line, kPlaqueCentreX - lineWidth(line, style) * 0.5, baseline, style);
}

// A circle as straight cuts, as the engraver would make it.
void circleStrokes(std::vector<StrokeSegment>& strokes, double cx, double cy, double r, int pieces) {
    for (int i = 0; i < pieces; ++i) {
        const double a0 = 2.0 * kPi * i / pieces;
        const double a1 = 2.0 * kPi * (i + 1) / pieces;
        strokes.push_back(
            {cx + r * exactCos(a0), cy + r * exactSin(a0), cx + r * exactCos(a1), cy + r * exactSin(a1)});
    }
}

Engraving engrave() {
    Engraving engraving;
    std::vector<StrokeSegment> large;
    std::vector<StrokeSegment> small;

    // The emblem: the dome's ring with an eight-pointed star, the sign of the observatory.
    const double ex = kPlaqueCentreX;
    const double ey = 134.0;
    circleStrokes(small, ex, ey, 21.0, 40);
    for (int i = 0; i < 8; ++i) {
        const double a = kPi * i / 4.0 - kPi / 2.0;
        const double tip = i % 2 == 0 ? 17.0 : 10.0;
        const double aLeft = a - kPi / 8.0;
        const double aRight = a + kPi / 8.0;
        const double waist = 4.0;
        small.push_back({ex + waist * exactCos(aLeft), ey + waist * exactSin(aLeft), ex + tip * exactCos(a),
                         ey + tip * exactSin(a)});
        small.push_back({ex + tip * exactCos(a), ey + tip * exactSin(a), ex + waist * exactCos(aRight),
                         ey + waist * exactSin(aRight)});
    }

    LineStyle title;
    title.capHeight = 38.0;
    title.tracking = 0.5;
    centreLine(large, "VELDRIN", 212.0, title);

    LineStyle body;
    body.capHeight = 12.0;
    body.tracking = 0.5;
    centreLine(small, "YOU HAVE FOUND THE SEALED VAULT", 246.0, body);

    // A rule with diamond ends between the greeting and the message.
    const double ruleY = 268.0;
    const double ruleHalf = 120.0;
    small.push_back({kPlaqueCentreX - ruleHalf, ruleY, kPlaqueCentreX + ruleHalf, ruleY});
    for (double side : {-1.0, 1.0}) {
        const double tipX = kPlaqueCentreX + side * (ruleHalf + 8.0);
        const double baseX = kPlaqueCentreX + side * ruleHalf;
        small.push_back({baseX, ruleY - 4.0, tipX, ruleY});
        small.push_back({tipX, ruleY, baseX, ruleY + 4.0});
        small.push_back({baseX, ruleY + 4.0, baseX - side * 8.0, ruleY});
        small.push_back({baseX - side * 8.0, ruleY, baseX, ruleY - 4.0});
    }

    LineStyle message = body;
    message.capHeight = 11.0;
    message.tracking = 0.5;
    centreLine(small, "THE LAMPS STILL BURN FOR THOSE", 297.0, message);
    centreLine(small, "WHO READ THE WHOLE COMMAND LINE.", 319.0, message);

    LineStyle signature = body;
    signature.capHeight = 10.0;
    signature.tracking = 0.8;
    centreLine(small, "- THE OBSERVATORY CREW -", 352.0, signature);

    engraving.title.stamp(large);
    engraving.text.stamp(small);
    return engraving;
}

// Height of the plaque's surface at a point inside it: the raised frame with its bevel, the
// field, and the engraved grooves (negative).
double plaqueHeight(const Engraving& e, double x, double y) {
    const double inside = -roundedRectDistance(x, y);
    // Outer bevel of the plate, then a step down from the frame to the field.
    double h = 10.0 * smoothstep(0.0, 5.0, inside);
    h -= 3.0 * smoothstep(kFrameWidth - 2.0, kFrameWidth + 2.0, inside);
    // Rivet heads: low domes.
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            const double rx = kPlaqueCentreX + sx * (kPlaqueHalfWidth - kRivetInset);
            const double ry = kPlaqueCentreY + sy * (kPlaqueHalfHeight - kRivetInset);
            const double d = std::sqrt((x - rx) * (x - rx) + (y - ry) * (y - ry));
            if (d < kRivetRadius) {
                h += 6.0 * std::sqrt(1.0 - (d / kRivetRadius) * (d / kRivetRadius));
            }
        }
    }
    // Grooves with sloping walls, as a V-shaped cutter leaves them.
    const double titleDepth =
        smoothstep(e.titleHalfWidth + 0.8, e.titleHalfWidth - 1.6, e.title.sample(x, y));
    const double textDepth = smoothstep(e.textHalfWidth + 0.7, e.textHalfWidth - 0.7, e.text.sample(x, y));
    return h - 4.0 * std::max(titleDepth, textDepth);
}

Vec3 paintPlaque(const Engraving& e, double x, double y) {
    const double h = plaqueHeight(e, x, y);
    const double hx = plaqueHeight(e, x + 0.5, y) - plaqueHeight(e, x - 0.5, y);
    const double hy = plaqueHeight(e, x, y + 0.5) - plaqueHeight(e, x, y - 0.5);
    const Vec3 n = normalize(Vec3{-hx, -hy, 1.0});

    const double inside = -roundedRectDistance(x, y);
    // Brushed copper: fine streaks along the plate.
    const double brushed = fbm2(x * 0.012, y * 0.9, 3, 41);
    Vec3 copper = mix(Vec3{0.42, 0.18, 0.09}, Vec3{0.64, 0.32, 0.17}, brushed);
    // Verdigris creeps in from the edges and gathers below the rivets and in the frame.
    const double creep = smoothstep(40.0, 4.0, inside) * 0.9;
    const double patches = smoothstep(0.52, 0.75, fbm2(x * 0.02, y * 0.02, 5, 43));
    double runs = 0.0;
    for (double sx : {-1.0, 1.0}) {
        const double rx = kPlaqueCentreX + sx * (kPlaqueHalfWidth - kRivetInset);
        const double ry = kPlaqueCentreY - (kPlaqueHalfHeight - kRivetInset);
        if (y > ry) {
            runs = std::max(
                runs, smoothstep(9.0, 2.0, std::fabs(x - rx + 3.0 * (fbm2(y * 0.05, sx, 2, 47) - 0.5))) *
                          smoothstep(150.0, 0.0, y - ry));
        }
    }
    const double patina =
        clamp01(std::max(creep * (0.35 + 0.8 * patches), std::max(patches * 0.45, runs * 0.7)));
    const Vec3 verdigris =
        mix(Vec3{0.18, 0.42, 0.39}, Vec3{0.33, 0.60, 0.53}, fbm2(x * 0.08, y * 0.08, 3, 49));
    Vec3 albedo = mix(copper, verdigris, patina);
    double specular = mix(0.9, 0.1, patina);

    // The grooves are filled with dark patina, so the letters read dark on the metal.
    const double groove =
        std::max(smoothstep(e.titleHalfWidth + 0.6, e.titleHalfWidth - 0.6, e.title.sample(x, y)),
                 smoothstep(e.textHalfWidth + 0.5, e.textHalfWidth - 0.5, e.text.sample(x, y)));
    albedo = mix(albedo, Vec3{0.05, 0.09, 0.09}, groove * 0.88);
    specular = mix(specular, 0.05, groove);
    return lit(x, y, h, n, albedo, specular, 36.0);
}

}  // namespace

Painting paintHiddenPicture() {
    Painting picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    const Engraving engraving = engrave();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double d = roundedRectDistance(px, py);
            Vec3 colour;
            if (d > -1.0) {
                colour = paintWall(px, py);
                // The plaque stands off the wall: a soft shadow falls down and to the right.
                const double shadow = smoothstep(26.0, -4.0, roundedRectDistance(px - 7.0, py - 14.0));
                colour = colour * (1.0 - 0.7 * shadow);
            }
            if (d < 1.0) {
                const Vec3 plaque = paintPlaque(engraving, px, py);
                colour = mix(colour, plaque, clamp01(0.5 - d * 0.5));
            }
            // The lamp's reach ends in the dark of the vault.
            const double u = px / kWidth - 0.5;
            const double v = py / kHeight - 0.45;
            colour = colour * clamp01(1.0 - 1.3 * (u * u + v * v));
            picture.at(x, y) = {filmic(colour.x), filmic(colour.y), filmic(colour.z)};
        }
    }
    return picture;
}

}  // namespace veldrin::tools
