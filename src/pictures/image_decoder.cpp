// TGA decoding for the built-in pictures.
#include "pictures/image_decoder.h"

#include <cstddef>
#include <cstring>

namespace veldrin {
namespace {

constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint8_t kTypeRawTrueColour = 2;
constexpr std::uint8_t kTypeRleTrueColour = 10;
constexpr std::uint8_t kRunPacketBit = 0x80;
constexpr std::uint8_t kPacketCountMask = 0x7F;

// Reads pixel values from the image data, never past its end.
class PixelReader {
  public:
    PixelReader(std::span<const std::uint8_t> image, std::size_t offset, int pixelDepth)
        : image_(image), position_(offset), pixelDepth_(pixelDepth) {}

    bool readByte(std::uint8_t& value) {
        if (position_ >= image_.size()) {
            return false;
        }
        value = image_[position_++];
        return true;
    }

    // One stored pixel as 0x00RRGGBB.
    bool readPixel(std::uint32_t& value) {
        const std::size_t bytes = static_cast<std::size_t>((pixelDepth_ + 7) / 8);
        if (position_ > image_.size() || image_.size() - position_ < bytes) {
            return false;
        }
        const std::uint8_t* p = image_.data() + position_;
        position_ += bytes;
        if (bytes == 2) {
            // [A][RRRRR][GGGGG][BBBBB], little-endian; the attribute bit is ignored and each
            // 5-bit channel keeps its place at the top of its byte.
            const std::uint32_t v =
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
            const std::uint32_t red = ((v >> 10) & 31) << 3;
            const std::uint32_t green = ((v >> 5) & 31) << 3;
            const std::uint32_t blue = (v & 31) << 3;
            value = (red << 16) | (green << 8) | blue;
        } else {
            // Bytes blue, green, red (and alpha at 32 bits, ignored).
            value = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        }
        return true;
    }

  private:
    std::span<const std::uint8_t> image_;
    std::size_t position_;
    int pixelDepth_;
};

// Writes decoded pixels in the caller's order: the destination's last row first, each row
// from its first column.
class PixelWriter {
  public:
    PixelWriter(std::uint8_t* destination, int width, int rows, int stride)
        : destination_(destination),
          width_(width),
          stride_(stride),
          total_(static_cast<std::size_t>(width) * rows),
          rows_(rows) {}

    bool full() const { return written_ == total_; }

    void write(std::uint32_t value) {
        const std::size_t row = static_cast<std::size_t>(rows_ - 1) - written_ / width_;
        const std::size_t column = written_ % width_;
        std::uint8_t* target = destination_ + (row * width_ + column) * stride_;
        if (stride_ == 4) {
            std::memcpy(target, &value, sizeof value);
        } else {
            target[0] = static_cast<std::uint8_t>(value);
            target[1] = static_cast<std::uint8_t>(value >> 8);
            target[2] = static_cast<std::uint8_t>(value >> 16);
        }
        ++written_;
    }

  private:
    std::uint8_t* destination_;
    std::size_t width_;
    std::size_t stride_;
    std::size_t total_;
    int rows_;
    std::size_t written_ = 0;
};

bool supportedDepth(int pixelDepth) {
    return pixelDepth == 15 || pixelDepth == 16 || pixelDepth == 24 || pixelDepth == 32;
}

}  // namespace

int decodeImage(std::uint8_t* destination, std::span<const std::uint8_t> image, int width, int rows,
                int stride) {
    if (image.size() < kHeaderBytes) {
        return kDecodeNotTrueColour;
    }
    const std::uint8_t idLength = image[0];
    const std::uint8_t imageType = image[2];
    const std::size_t colourMapLength =
        static_cast<std::size_t>(image[5]) | (static_cast<std::size_t>(image[6]) << 8);
    const std::size_t colourMapEntryBits = image[7];
    const int pixelDepth = image[16];
    if (imageType != kTypeRawTrueColour && imageType != kTypeRleTrueColour) {
        return kDecodeNotTrueColour;
    }
    if (!supportedDepth(pixelDepth) || (stride != 3 && stride != 4) || width <= 0 || rows <= 0) {
        return kDecodeNotTrueColour;
    }

    // Pixel data follow the header, the image ID and any colour map (entries rounded up to
    // whole bytes), which a true-colour image may carry but does not use.
    const std::size_t pixelData = kHeaderBytes + idLength + colourMapLength * ((colourMapEntryBits + 7) / 8);
    PixelReader reader(image, pixelData, pixelDepth);
    PixelWriter writer(destination, width, rows, stride);
    std::uint32_t value = 0;

    if (imageType == kTypeRawTrueColour) {
        while (!writer.full()) {
            if (!reader.readPixel(value)) {
                return kDecodeNotTrueColour;
            }
            writer.write(value);
        }
        return kDecodeDone;
    }

    // Run-length packets may run on from one row into the next; pixels of the last packet
    // beyond the last row are dropped.
    while (!writer.full()) {
        std::uint8_t header = 0;
        if (!reader.readByte(header)) {
            return kDecodeNotTrueColour;
        }
        const int count = (header & kPacketCountMask) + 1;
        if ((header & kRunPacketBit) != 0) {
            if (!reader.readPixel(value)) {
                return kDecodeNotTrueColour;
            }
            for (int i = 0; i < count && !writer.full(); ++i) {
                writer.write(value);
            }
        } else {
            for (int i = 0; i < count && !writer.full(); ++i) {
                if (!reader.readPixel(value)) {
                    return kDecodeNotTrueColour;
                }
                writer.write(value);
            }
        }
    }
    return kDecodeDone;
}

}  // namespace veldrin
