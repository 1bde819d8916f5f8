// The frame log.
#include "app/frame_log.h"

namespace veldrin {

FrameLog::~FrameLog() {
    // The file is closed only if open succeeded.
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool FrameLog::open(const std::string& path) {
    // Mode "w" empties any existing log.
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

std::uint32_t FrameLog::frameChecksum(const FrameSurface& surface) const {
    return crc_.checksum({surface.buffer, surface.sizeBytes});
}

void FrameLog::framePresented(const FrameSurface& surface, double) {
    if (file_ != nullptr) {
        // Each line is flushed so the log stays complete up to the last frame. The frame number
        // advances even without a file.
        std::fprintf(file_, "%06ld %08x\n", frame_, frameChecksum(surface));
        std::fflush(file_);
    }
    ++frame_;
}

}  // namespace veldrin
