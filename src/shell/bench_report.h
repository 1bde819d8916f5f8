// The timedemo: per-part frame counts and work time per frame, as a table and as JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "shell/presenter.h"

namespace veldrin {

struct PartTiming {
    int part = 0;
    std::string name;
    std::vector<double> workMs;  // one entry per presented frame
};

struct PartSummary {
    int part = 0;
    std::string name;
    std::size_t frames = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double fpsAtMedian = 0;
    double floors = 0;  // the median as a multiple of the frame-copy floor; 0 when no floor was measured
};

class BenchRecorder final : public FrameObserver {
  public:
    void partStarted(int part, const std::string& name);
    void framePresented(const FrameSurface& surface, double workSeconds) override;

    // The floor the parts are compared with (see measureFrameCopyFloorMs).
    void setFloorMs(double floorMs) { floorMs_ = floorMs; }
    double floorMs() const { return floorMs_; }
    // The threads that drew each frame.
    void setThreads(int threads) { threads_ = threads; }

    std::vector<PartSummary> summaries() const;
    void printTable(std::FILE* out, int width, int height) const;
    // False when the file cannot be written.
    bool writeJson(const std::string& path, int width, int height) const;

  private:
    std::vector<PartTiming> parts_;
    double floorMs_ = 0;
    int threads_ = 1;
};

// The least work a frame of this size can cost: the median time of one plain copy of a whole frame
// into another, over many copies. Each part's median is reported as a multiple of it, which
// compares runs on different machines better than milliseconds do.
double measureFrameCopyFloorMs(int width, int height, int copies = 501);

// The value below which the given fraction of the samples lie (nearest rank).
double percentile(std::vector<double> samples, double fraction);

}  // namespace veldrin
