// The frame sizes the show plays at: which sizes are allowed, the setup dialog's list, and their names.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace veldrin {

struct FrameSize {
    int width;
    int height;

    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// Every formula of the show is written in the frame's width and height, so any 4:3 size plays.
// The width is a multiple of 8 (the height then comes out whole: 3/4 of it), from the smallest
// size the show was ever drawn at to the 4:3 picture that fills a 3840x2160 screen's height.
inline constexpr int kFrameWidthStep = 8;
inline constexpr FrameSize kSmallestFrameSize = {320, 240};
inline constexpr FrameSize kLargestFrameSize = {2880, 2160};

// The sizes the setup dialog has always listed, in its order.
inline constexpr FrameSize kClassicFrameSizes[] = {
    {320, 240}, {400, 300}, {512, 384}, {640, 480}, {800, 600}};
inline constexpr int kClassicFrameSizeCount = static_cast<int>(std::size(kClassicFrameSizes));
// The largest of them. Fixed-point steps that were made for it keep their old format up to its size,
// so that those sizes keep every pixel, and take more fraction bits on larger frames.
inline constexpr FrameSize kLargestClassicFrameSize = kClassicFrameSizes[kClassicFrameSizeCount - 1];
// The larger sizes the dialog offers after them, each only where the display has room for it.
inline constexpr FrameSize kLargerDialogFrameSizes[] = {{1024, 768},  {1152, 864},  {1280, 960},
                                                        {1400, 1050}, {1600, 1200}, {1920, 1440},
                                                        {2048, 1536}, {2880, 2160}};
// The size the dialog starts on, also used when neither the dialog nor the command line chose one,
// and what "native" means where there is no display to measure.
inline constexpr int kDefaultFrameSizeIndex = 3;
inline constexpr FrameSize kDefaultFrameSize = kClassicFrameSizes[kDefaultFrameSizeIndex];

// What the user writes for the largest size the display has room for.
inline constexpr const char* kNativeResolutionName = "native";

// The size as the user writes it: "640x480".
std::string frameSizeName(FrameSize size);
// "WxH" read back; no size for any other text.
std::optional<FrameSize> parseFrameSizeName(const std::string& text);

bool isAllowedFrameSize(FrameSize size);
// The rule in words, for messages: "a 4:3 size with a width divisible by 8, from 320x240 to 2880x2160".
std::string allowedFrameSizeRule();
// The allowed sizes nearest to one that is not allowed, closest first (one to three of them):
// 1920x1080 gives 1440x1080 (its height) and 1920x1440 (its width).
std::vector<FrameSize> nearestAllowedFrameSizes(FrameSize size);
// The largest allowed size that fits within the given room (a screen, a desktop's usable area);
// none when not even the smallest fits.
std::optional<FrameSize> largestAllowedFrameSizeWithin(int width, int height);

// What "native" plays at in a room: the largest allowed size within it, and the default size where
// the room is unknown (no screen to measure) or smaller than the smallest size.
FrameSize nativeFrameSize(std::optional<FrameSize> room);

// The sizes a setup dialog lists on a display with the given room (the classic sizes always,
// the larger ones where they fit); with no room known, the classic sizes alone.
std::vector<FrameSize> dialogFrameSizes(std::optional<FrameSize> room);

}  // namespace veldrin
