// Run-length-encoded TGA writer.
#include "tools/content/tga_writer.h"

#include <cstring>

namespace veldrin::tools {
namespace {

constexpr std::uint8_t kTypeRleTrueColour = 10;
constexpr int kMaxPacketPixels = 128;  // the packet header holds the count less one in 7 bits
constexpr std::uint8_t kRunPacketBit = 0x80;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";  // with its terminating zero: 18 bytes

void putU16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void putPixel(std::vector<std::uint8_t>& out, std::uint32_t value, int pixelDepth) {
    if (pixelDepth == 16) {
        putU16(out, static_cast<int>(value & 0xFFFF));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));          // blue
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));   // green
    out.push_back(static_cast<std::uint8_t>((value >> 16) & 0xFF));  // red
}

// Length of the run of equal values starting at first, at most the packet limit.
int runLength(const std::uint32_t* row, int first, int end) {
    int length = 1;
    while (first + length < end && length < kMaxPacketPixels && row[first + length] == row[first]) {
        ++length;
    }
    return length;
}

void encodeRow(std::vector<std::uint8_t>& out, const std::uint32_t* row, int width, int pixelDepth) {
    int x = 0;
    while (x < width) {
        const int run = runLength(row, x, width);
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(kRunPacketBit | (run - 1)));
            putPixel(out, row[x], pixelDepth);
            x += run;
            continue;
        }
        // A raw packet runs until the next run of two or more equal pixels.
        int count = 1;
        while (x + count < width && count < kMaxPacketPixels && runLength(row, x + count, width) < 2) {
            ++count;
        }
        out.push_back(static_cast<std::uint8_t>(count - 1));
        for (int i = 0; i < count; ++i) {
            putPixel(out, row[x + i], pixelDepth);
        }
        x += count;
    }
}

}  // namespace

std::vector<std::uint8_t> encodeRleTga(const TgaLayout& layout, std::span<const std::uint32_t> storedPixels) {
    std::vector<std::uint8_t> out;
    out.reserve(kTgaHeaderBytes + storedPixels.size() * 3 + kTgaFooterBytes);
    out.push_back(0);  // no image ID
    out.push_back(0);  // no colour map
    out.push_back(kTypeRleTrueColour);
    for (int i = 0; i < 5; ++i) {
        out.push_back(0);  // colour-map fields: no map
    }
    putU16(out, 0);  // x origin
    putU16(out, 0);  // y origin
    putU16(out, layout.width);
    putU16(out, layout.height);
    out.push_back(static_cast<std::uint8_t>(layout.pixelDepth));
    out.push_back(layout.descriptor);

    for (int y = 0; y < layout.height; ++y) {
        encodeRow(out, storedPixels.data() + static_cast<std::size_t>(y) * layout.width, layout.width,
                  layout.pixelDepth);
    }

    if (layout.withFooter) {
        for (int i = 0; i < 8; ++i) {
            out.push_back(0);  // no extension area, no developer directory
        }
        out.insert(out.end(), kFooterSignature, kFooterSignature + sizeof(kFooterSignature));
    }
    return out;
}

}  // namespace veldrin::tools
