// The timedemo's figures.
#include "shell/bench_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace veldrin {

void BenchRecorder::partStarted(int part, const std::string& name) {
    // Each call opens a new row, and later frames go to it. Calling twice with the same part
    // number gives two separate rows.
    parts_.push_back(PartTiming{part, name, {}});
}

void BenchRecorder::framePresented(const FrameSurface&, double workSeconds) {
    // Frames presented before any partStarted are not recorded.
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
        // A part with no frames has median 0, and its fps is reported as 0 rather than dividing by
        // zero.
        summary.fpsAtMedian = summary.medianMs > 0 ? 1000.0 / summary.medianMs : 0;
        // floors stays 0 when setFloorMs was never given a positive value.
        summary.floors = floorMs_ > 0 ? summary.medianMs / floorMs_ : 0;
        result.push_back(summary);
    }
    return result;
}

void BenchRecorder::printTable(std::FILE* out, int width, int height) const {
    std::fprintf(out, "Veldrin timedemo at %dx%d on %d thread%s (work per frame: drawing and conversion)\n",
                 width, height, threads_, threads_ == 1 ? "" : "s");
    std::fprintf(out, "%-4s %-22s %8s %11s %11s %10s %8s\n", "part", "name", "frames", "median ms", "p95 ms",
                 "fps", "floors");
    const auto rows = summaries();
    for (const PartSummary& row : rows) {
        std::fprintf(out, "%-4d %-22s %8zu %11.3f %11.3f %10.1f %8.1f\n", row.part, row.name.c_str(),
                     row.frames, row.medianMs, row.p95Ms, row.fpsAtMedian, row.floors);
    }
    // The floor line appears only when a floor was measured.
    if (floorMs_ > 0) {
        std::fprintf(out, "floor: one plain copy of a %dx%d frame takes %.4f ms (median)\n", width, height,
                     floorMs_);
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
    std::fprintf(
        out,
        "{\n  \"width\": %d,\n  \"height\": %d,\n  \"threads\": %d,\n  \"floor_ms\": %.5f,\n  \"parts\": [",
        width, height, threads_, floorMs_);
    const auto rows = summaries();
    // Each entry after the first is preceded by a comma, so the array has no trailing comma.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PartSummary& row = rows[i];
        std::fprintf(out,
                     "%s\n    {\"part\": %d, \"name\": \"%s\", \"frames\": %zu, \"median_ms\": %.4f, "
                     "\"p95_ms\": %.4f, \"fps_at_median\": %.2f, \"floors\": %.2f}",
                     i == 0 ? "" : ",", row.part, row.name.c_str(), row.frames, row.medianMs, row.p95Ms,
                     row.fpsAtMedian, row.floors);
    }
    // Closes the array; with no rows it ends as "[]" on the same line.
    std::fprintf(out, "%s]\n}\n", rows.empty() ? "" : "\n  ");
    // A failure while closing, such as an unwritten buffer, also reports false.
    return std::fclose(out) == 0;
}

double measureFrameCopyFloorMs(int width, int height, int copies) {
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Copies write into target, which starts zeroed, so every copy changes the memory it writes.
    std::vector<std::uint32_t> source(pixels, 0x0F0F0F0Fu);
    std::vector<std::uint32_t> target(pixels, 0);
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(copies));
    for (int i = 0; i < copies; ++i) {
        // One word of source changes before each copy, cycling through the frame.
        source[static_cast<std::size_t>(i) % pixels] =
            static_cast<std::uint32_t>(i);  // no copy is of the same bytes
        // Only the memcpy lies between the two clock readings; the change to source is outside the
        // timing.
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(target.data(), source.data(), pixels * sizeof(std::uint32_t));
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // Read the copy back so that it cannot be left out.
    volatile std::uint32_t sink = target[pixels / 2];
    (void)sink;
    // The median of the samples; with no copies the list is empty and the result is 0.
    return percentile(std::move(samples), 0.5);
}

}  // namespace veldrin
