// One line per presented frame, its number and the CRC-32 of the working frame: what golden runs compare.
#pragma once

#include <cstdio>
#include <string>

#include "archive/crc32.h"
#include "shell/presenter.h"

namespace veldrin {

class FrameLog final : public FrameObserver {
  public:
    FrameLog() = default;
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    ~FrameLog() override;

    bool open(const std::string& path);
    void framePresented(const FrameSurface& surface, double workSeconds) override;
    // The CRC-32 of the frame's pixels as 0x00RRGGBB words in memory order.
    std::uint32_t frameChecksum(const FrameSurface& surface) const;

  private:
    Crc32Table crc_;
    std::FILE* file_ = nullptr;
    long frame_ = 0;
};

}  // namespace veldrin
