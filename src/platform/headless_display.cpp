// Headless display: converted frames land in a memory buffer.
#include "platform/headless_display.h"

namespace veldrin::platform {

bool HeadlessDisplay::open(const DisplayConfig& config, std::string& error) {
    (void)error;
    config_ = config;
    pitch_ = config.width * bytesPerPixel(config.pixelFormat);
    screen_.assign(static_cast<std::size_t>(pitch_) * config.height, 0);
    return true;
}

bool HeadlessDisplay::lockFrame(FrameLock& lock) {
    lock.pixels = screen_.data();
    lock.pitch = pitch_;
    return !screen_.empty();
}

}  // namespace veldrin::platform
