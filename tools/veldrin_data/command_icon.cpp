// veldrin-data icon: the desktop icon, a square cut from the middle of the setup dialog's picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tools/content/builtin_pictures.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

constexpr const char* kName = "icon";
// The output is always this many pixels square, whatever the picture's size.
constexpr int kIconSize = 128;

std::uint32_t channel(double value) {
    // Clamps to [0, 1], scales to 0-255 and rounds to nearest; e.g. 0.5 gives 127.5, which rounds
    // to 128.
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

int runIcon(const std::vector<std::string>& givenArguments) {
    const std::vector<std::string> arguments = withoutOptionsEnd(givenArguments);
    if (arguments.size() != 1) {
        return commandUsageError(kName, "expects the output file");
    }
    const Painting picture = paintDialogPicture();
    // The largest centred square, each icon pixel the average of the picture's pixels it covers.
    const int side = std::min(picture.width, picture.height);
    // Centres the square on the longer axis; e.g. a 640 x 480 picture gives side 480, left 80, top
    // 0.
    const int left = (picture.width - side) / 2;
    const int top = (picture.height - side) / 2;
    std::vector<std::uint32_t> icon(static_cast<std::size_t>(kIconSize) * kIconSize);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // Integer division makes neighbouring icon pixels share their edges, so each source
            // pixel in the square is counted once; with side 480, icon column 0 covers source
            // columns 0-2 and column 1 covers 3-6.
            const int x0 = left + x * side / kIconSize;
            const int x1 = left + (x + 1) * side / kIconSize;
            const int y0 = top + y * side / kIconSize;
            const int y1 = top + (y + 1) * side / kIconSize;
            double red = 0;
            double green = 0;
            double blue = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    red += picture.at(sx, sy).x;
                    green += picture.at(sx, sy).y;
                    blue += picture.at(sx, sy).z;
                }
            }
            // With side at least 128, every span holds at least one source pixel.
            const double count = static_cast<double>((x1 - x0) * (y1 - y0));
            // Packs the pixel as 0x00RRGGBB with the top byte left zero.
            icon[static_cast<std::size_t>(y) * kIconSize + x] =
                (channel(red / count) << 16) | (channel(green / count) << 8) | channel(blue / count);
        }
    }
    // The row stride is four bytes per pixel times the icon width.
    if (!platform::writePng(arguments[0], icon.data(), kIconSize, kIconSize, kIconSize * 4)) {
        std::fprintf(stderr, "veldrin-data icon: cannot write %s\n", arguments[0].c_str());
        return 1;
    }
    return 0;
}

const CommandRegistration kRegistration{Command{
    kName, "OUT.png", "write the 128 x 128 desktop icon, cut from the setup dialog's picture", runIcon}};

}  // namespace
}  // namespace veldrin::tools
