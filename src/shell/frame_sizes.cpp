// The frame sizes' names, as the dialog and the command line show them.
#include "shell/frame_sizes.h"

namespace veldrin {

std::string frameSizeName(FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string frameSizeList() {
    std::string list;
    for (int i = 0; i < kFrameSizeCount; ++i) {
        if (i > 0) {
            list += i == kFrameSizeCount - 1 ? " or " : ", ";
        }
        list += frameSizeName(kFrameSizes[i]);
    }
    return list;
}

std::optional<FrameSize> findFrameSize(int width, int height) {
    for (const FrameSize& size : kFrameSizes) {
        if (size.width == width && size.height == height) {
            return size;
        }
    }
    return std::nullopt;
}

}  // namespace veldrin
