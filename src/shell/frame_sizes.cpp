// Which frame sizes the show plays at, and their names as the dialog and the command line show them.
#include "shell/frame_sizes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace veldrin {
namespace {

// The first character must be a digit, which refuses empty text and signs; from_chars must then
// consume the whole text. "0" passes here, and isAllowedFrameSize rejects it later.
bool parsePositive(const std::string& text, int& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last;
}

// The 4:3 size of this width, the width first taken to a whole step and into the allowed range.
FrameSize fourByThreeOfWidth(int width) {
    // The width is clamped into range, then rounded down to a multiple of the step. The height is
    // width / 4 * 3, dividing first.
    width = std::clamp(width, kSmallestFrameSize.width, kLargestFrameSize.width);
    width -= width % kFrameWidthStep;
    return {width, width / 4 * 3};
}

}  // namespace

std::string frameSizeName(FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::optional<FrameSize> parseFrameSizeName(const std::string& text) {
    // The text is split at the first 'x', so "640x480x2" fails: its height part "480x2" is not all
    // digits.
    const auto x = text.find('x');
    FrameSize size{0, 0};
    if (x == std::string::npos || !parsePositive(text.substr(0, x), size.width) ||
        !parsePositive(text.substr(x + 1), size.height)) {
        return std::nullopt;
    }
    return size;
}

bool isAllowedFrameSize(FrameSize size) {
    // The 4:3 test cross-multiplies in 64 bits, with no division: for 640x480, 640 * 3 = 1920 =
    // 480 * 4.
    return size.width >= kSmallestFrameSize.width && size.width <= kLargestFrameSize.width &&
           size.width % kFrameWidthStep == 0 && std::int64_t{size.width} * 3 == std::int64_t{size.height} * 4;
}

std::string allowedFrameSizeRule() {
    return "a 4:3 size with a width divisible by " + std::to_string(kFrameWidthStep) + ", from " +
           frameSizeName(kSmallestFrameSize) + " to " + frameSizeName(kLargestFrameSize);
}

std::vector<FrameSize> nearestAllowedFrameSizes(FrameSize size) {
    // The sizes that keep the asked width or the asked height, one step below and above each.
    const std::int64_t widthOfHeight = std::int64_t{size.height} * 4 / 3;
    const std::int64_t widths[] = {size.width, std::int64_t{size.width} + kFrameWidthStep - 1, widthOfHeight,
                                   widthOfHeight + kFrameWidthStep - 1};
    std::vector<FrameSize> candidates;
    for (std::int64_t width : widths) {
        // The width is clamped before the narrowing cast, so a width derived from a very large
        // height still fits in int.
        const FrameSize candidate = fourByThreeOfWidth(static_cast<int>(
            std::clamp<std::int64_t>(width, kSmallestFrameSize.width, kLargestFrameSize.width)));
        // Duplicates are dropped and first-seen order is kept; stable_sort keeps that order among
        // sizes with equal distance.
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end()) {
            candidates.push_back(candidate);
        }
    }
    // Closest in area first: what the viewer asked for is mostly how big a picture.
    const std::int64_t area = std::int64_t{size.width} * size.height;
    const auto distance = [area](FrameSize s) { return std::llabs(std::int64_t{s.width} * s.height - area); };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](FrameSize a, FrameSize b) { return distance(a) < distance(b); });
    constexpr std::size_t kMostNamed = 3;
    if (candidates.size() > kMostNamed) {
        candidates.resize(kMostNamed);
    }
    return candidates;
}

std::optional<FrameSize> largestAllowedFrameSizeWithin(int width, int height) {
    // A negative height counts as 0. The largest width is bounded by the room's width, by its
    // height × 4 / 3, and by the largest allowed width.
    const std::int64_t widthOfHeight = std::int64_t{std::max(height, 0)} * 4 / 3;
    const std::int64_t largest = std::min<std::int64_t>({width, widthOfHeight, kLargestFrameSize.width});
    if (largest < kSmallestFrameSize.width) {
        return std::nullopt;
    }
    return fourByThreeOfWidth(static_cast<int>(largest));
}

// Without room, or with room smaller than the smallest allowed size, the result is
// kDefaultFrameSize.
FrameSize nativeFrameSize(std::optional<FrameSize> room) {
    const std::optional<FrameSize> size =
        room ? largestAllowedFrameSizeWithin(room->width, room->height) : std::nullopt;
    return size.value_or(kDefaultFrameSize);
}

// The classic sizes are always offered. The larger sizes are added only when the room is known,
// and each must fit both its width and its height.
std::vector<FrameSize> dialogFrameSizes(std::optional<FrameSize> room) {
    std::vector<FrameSize> sizes(std::begin(kClassicFrameSizes), std::end(kClassicFrameSizes));
    if (room) {
        for (const FrameSize& size : kLargerDialogFrameSizes) {
            if (size.width <= room->width && size.height <= room->height) {
                sizes.push_back(size);
            }
        }
    }
    return sizes;
}

}  // namespace veldrin
