// Hand-made "credits.bin" files: a test picture and palette, and text images with small defaults.
#pragma once

#include <array>
#include <vector>

#include "tools/formats/credits_writer.h"

namespace veldrin::test {

// A 4 x 2 text image at full level, shown from the start of its screen.
struct CreditSpriteEntry : formats::CreditImageRecord {
    CreditSpriteEntry() {
        width = 4;
        height = 2;
        levels.assign(8, 31);
    }
};

struct CreditFileParts : formats::CreditsFile {
    CreditFileParts() {
        pictureWidth = 960;
        pictureHeight = 240;
        // Planar palette: entry i has red i, green 255 - i, blue 7.
        palette.resize(kCreditPaletteBytes);
        for (int i = 0; i < 256; ++i) {
            palette[i] = static_cast<std::uint8_t>(i);
            palette[256 + i] = static_cast<std::uint8_t>(255 - i);
            palette[512 + i] = 7;
        }
        firstTime = 10000;
        scrollSpeed = 0;
        duration = 3000;
        interval = 20000;
        tints = {{255, 255, 255, 256}};
        screens = {{0, kNoCreditImage, kNoCreditImage}};
    }

    // An empty picture is written as byte = column mod 256, at the size stated when written.
    std::vector<std::uint8_t> bytes() const {
        formats::CreditsFile file = *this;
        if (file.picture.empty()) {
            for (int y = 0; y < pictureHeight; ++y) {
                for (int x = 0; x < pictureWidth; ++x) {
                    file.picture.push_back(static_cast<std::uint8_t>(x));
                }
            }
        }
        return formats::writeCreditsFile(file);
    }
};

}  // namespace veldrin::test
