// Small closing-part members for loader tests: a figure of given paths and a look with a tiny font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/track_writers.h"

namespace veldrin::test {

struct FilePoint {
    float x, y;
};

inline std::vector<std::uint8_t> figureMember(const std::vector<std::vector<FilePoint>>& paths) {
    formats::ByteSink sink;
    sink.i32(static_cast<std::int32_t>(paths.size()));
    for (const auto& path : paths) {
        sink.i32(static_cast<std::int32_t>(path.size()));
        for (const FilePoint& p : path) {
            sink.f32(p.x);
            sink.f32(p.y);
        }
    }
    return sink.take();
}

// The fields of "erz.bin" a test may want to change; the defaults make a valid member.
struct LookFields {
    std::int32_t blockSize = 2 * 65536;
    std::int32_t backdropOffset = 0;
    std::int32_t envOffset = 65536;
    std::int32_t scale = 256;
    std::vector<std::uint8_t> eyeTrack = formats::constantTrack({0.0f, -20.0f, 0.0f});
    std::vector<std::uint8_t> targetTrack = formats::constantTrack({0.0f, 0.0f, 0.0f});
    std::int32_t glyphHeight = 2;
    std::vector<std::int32_t> glyphWidths = {3, 1};  // glyph g is filled with the value g + 1
    std::vector<std::uint8_t> text = {0, 1, 0xFF, 1, 0xFE};
};

inline std::vector<std::uint8_t> lookMember(const LookFields& fields = {}) {
    formats::ByteSink sink;
    for (int i = 0; i < 256; ++i) {
        sink.u8(static_cast<std::uint8_t>(i));  // red i, green 255 - i, blue i / 2
        sink.u8(static_cast<std::uint8_t>(255 - i));
        sink.u8(static_cast<std::uint8_t>(i / 2));
    }
    sink.i32(fields.blockSize);
    for (std::int32_t i = 0; i < std::max(0, fields.blockSize); ++i) {
        sink.u8(static_cast<std::uint8_t>(i * 7));
    }
    sink.i32(fields.backdropOffset);
    sink.i32(fields.scale);
    sink.i32(fields.scale);
    sink.i32(fields.envOffset);
    sink.i32(fields.scale);
    sink.i32(fields.scale);
    sink.block(fields.eyeTrack);
    sink.block(fields.targetTrack);
    sink.i32(fields.glyphHeight);
    sink.i32(static_cast<std::int32_t>(fields.glyphWidths.size()));
    for (std::size_t g = 0; g < fields.glyphWidths.size(); ++g) {
        sink.i32(fields.glyphWidths[g]);
        for (std::int32_t i = 0; i < std::max(0, fields.glyphWidths[g] * fields.glyphHeight); ++i) {
            sink.u8(static_cast<std::uint8_t>(g + 1));
        }
    }
    for (std::uint8_t byte : fields.text) {
        sink.u8(byte);
    }
    return sink.take();
}

}  // namespace veldrin::test
