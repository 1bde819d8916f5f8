// The timedemo's figures.
#include "shell/bench_report.h"

#include <algorithm>
#include <cmath>

namespace veldrin {

void BenchRecorder::partStarted(int part, const std::string& name) { parts_.push_back(PartTiming{part, name, {}}); }

void BenchRecorder::framePresented(const FrameSurface&, double workSeconds) {
    if (!parts_.empty()) {
        parts_.back().workMs.push_back(workSeconds * 1000.0);
    }
}

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

std::vector<PartSummary> BenchRecorder::summaries() const {
    std::vector<PartSummary> result;
    for (const PartTiming& timing : parts_) {
        PartSummary summary{timing.part, timing.name, timing.workMs.size()};
        summary.medianMs = percentile(timing.workMs, 0.5);
        summary.p95Ms = percentile(timing.workMs, 0.95);
        summary.fpsAtMedian = summary.medianMs > 0 ? 1000.0 / summary.medianMs : 0;
        result.push_back(summary);
    }
    return result;
}

void BenchRecorder::printTable(std::FILE* out, int width, int height) const {
    std::fprintf(out, "Veldrin timedemo at %dx%d (work per frame: drawing and conversion)\n", width, height);
    std::fprintf(out, "%-4s %-22s %8s %11s %11s %10s\n", "part", "name", "frames", "median ms", "p95 ms", "fps");
    const auto rows = summaries();
    for (const PartSummary& row : rows) {
        std::fprintf(out, "%-4d %-22s %8zu %11.3f %11.3f %10.1f\n", row.part, row.name.c_str(), row.frames, row.medianMs,
                     row.p95Ms, row.fpsAtMedian);
    }
    if (rows.empty()) {
        std::fprintf(out, "(no part of the show is built yet)\n");
    }
}

bool BenchRecorder::writeJson(const std::string& path, int width, int height) const {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "{\n  \"width\": %d,\n  \"height\": %d,\n  \"parts\": [", width, height);
    const auto rows = summaries();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PartSummary& row = rows[i];
        std::fprintf(out,
                     "%s\n    {\"part\": %d, \"name\": \"%s\", \"frames\": %zu, \"median_ms\": %.4f, "
                     "\"p95_ms\": %.4f, \"fps_at_median\": %.2f}",
                     i == 0 ? "" : ",", row.part, row.name.c_str(), row.frames, row.medianMs, row.p95Ms,
                     row.fpsAtMedian);
    }
    std::fprintf(out, "%s]\n}\n", rows.empty() ? "" : "\n  ");
    return std::fclose(out) == 0;
}

}  // namespace veldrin
