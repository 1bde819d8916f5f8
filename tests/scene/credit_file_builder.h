// Hand-made "credits.bin" files: picture, planar palette, timing, tints, text images and screens.
#pragma once

#include <array>
#include <vector>

#include "byte_writer.h"

namespace veldrin::test {

struct CreditSpriteEntry {
    std::int32_t width = 4, height = 2;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(8, 31);
    std::int32_t x = 0, y = 0, start = 0, base = 0, speed = 0, tint = 0;
};

struct CreditFileParts {
    std::int32_t pictureWidth = 960, pictureHeight = 240;
    // Planar palette: entry i has red i, green 255 - i, blue 7.
    std::vector<std::uint8_t> palette = [] {
        std::vector<std::uint8_t> p(768);
        for (int i = 0; i < 256; ++i) {
            p[i] = static_cast<std::uint8_t>(i);
            p[256 + i] = static_cast<std::uint8_t>(255 - i);
            p[512 + i] = 7;
        }
        return p;
    }();
    std::vector<std::uint8_t> picture;  // empty: byte = column mod 256
    std::int32_t firstTime = 10000, scrollSpeed = 0, duration = 3000, interval = 20000;
    std::vector<std::array<std::int32_t, 4>> tints = {{255, 255, 255, 256}};
    std::vector<CreditSpriteEntry> sprites;
    std::vector<std::array<std::int32_t, 3>> screens = {{0, -1, -1}};

    std::vector<std::uint8_t> bytes() const {
        ByteWriter w;
        w.i32(pictureWidth).i32(pictureHeight).raw(palette);
        if (picture.empty()) {
            for (int y = 0; y < pictureHeight; ++y) {
                for (int x = 0; x < pictureWidth; ++x) {
                    w.u8(static_cast<std::uint8_t>(x));
                }
            }
        } else {
            w.raw(picture);
        }
        w.i32(firstTime).i32(scrollSpeed).i32(duration).i32(interval);
        w.i32(static_cast<std::int32_t>(tints.size()));
        for (const auto& t : tints) {
            w.i32(t[0]).i32(t[1]).i32(t[2]).i32(t[3]);
        }
        w.i32(static_cast<std::int32_t>(sprites.size()));
        for (const CreditSpriteEntry& s : sprites) {
            w.i32(s.width).i32(s.height).raw(s.pixels);
            w.i32(s.x).i32(s.y).i32(s.start).i32(s.base).i32(s.speed).i32(s.tint);
        }
        w.i32(static_cast<std::int32_t>(screens.size()));
        for (const auto& s : screens) {
            w.i32(s[0]).i32(s[1]).i32(s[2]);
        }
        return w.bytes();
    }
};

}  // namespace veldrin::test
