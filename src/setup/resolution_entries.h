// The entries of the setup dialog's size list: the classic sizes, the larger ones the screen has
// room for, and "Native" last, the largest size the display has room for in the chosen mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/frame_sizes.h"
#include "shell/show_sequence.h"

namespace veldrin::setup {

// The room a frame could fill, in real pixels, measured before the dialog opens.
struct DisplayRooms {
    std::optional<FrameSize> fullscreen;  // the whole screen; none when there is no display to measure
    std::optional<FrameSize> windowed;    // the desktop's usable area
};

class ResolutionEntries {
  public:
    // Without a measured screen the list is the classic sizes alone: with nothing to measure,
    // "Native" could only mean the default size, which the list holds already.
    explicit ResolutionEntries(const DisplayRooms& rooms);

    int count() const { return static_cast<int>(sizes_.size()) + (hasNative_ ? 1 : 0); }
    // The entry the dialog starts on when nothing was remembered: 640x480.
    static constexpr int defaultIndex() { return kDefaultFrameSizeIndex; }
    bool isNative(int index) const { return hasNative_ && index == count() - 1; }

    // The size an entry plays at; for Native, the largest allowed size within the room of that
    // mode, and the default size when the room is unknown or too small (as the show does).
    FrameSize size(int index, bool windowed) const;
    // "640x480", or "Native (1024x768)" with the size Native plays at in that mode.
    std::string label(int index, bool windowed) const;
    // The closed list's field is narrower than the dropped list: there Native goes without its size.
    std::string fieldLabel(int index) const;
    VideoChoice choice(int index, bool windowed) const;
    // The entry a remembered choice stands for: Native for a native choice, else the entry of its
    // size; the default entry when the list holds neither.
    int indexOf(const VideoChoice& choice) const;

  private:
    std::vector<FrameSize> sizes_;
    bool hasNative_ = false;
    FrameSize nativeFullscreen_ = kDefaultFrameSize;
    FrameSize nativeWindowed_ = kDefaultFrameSize;
};

}  // namespace veldrin::setup
