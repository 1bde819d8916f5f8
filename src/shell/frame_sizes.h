// The frame sizes the show plays at: one table for the setup dialog's list, --resolution and their messages.
#pragma once

#include <iterator>
#include <optional>
#include <string>

namespace veldrin {

struct FrameSize {
    int width;
    int height;
};

// In the order the setup dialog lists them. Everything past this table takes the frame's width
// and height as they come: a size added here needs no other change to play.
inline constexpr FrameSize kFrameSizes[] = {{320, 240}, {400, 300}, {512, 384}, {640, 480}, {800, 600}};
inline constexpr int kFrameSizeCount = static_cast<int>(std::size(kFrameSizes));
// The size the dialog starts on, also used when neither the dialog nor the command line chose one.
inline constexpr int kDefaultFrameSizeIndex = 3;
inline constexpr FrameSize kDefaultFrameSize = kFrameSizes[kDefaultFrameSizeIndex];

// The size as the user writes it: "640x480".
std::string frameSizeName(FrameSize size);
// Every size's name as a sentence lists them: "320x240, 400x300, 512x384, 640x480 or 800x600".
std::string frameSizeList();
// The table's size of these dimensions, if it has one.
std::optional<FrameSize> findFrameSize(int width, int height);

}  // namespace veldrin
