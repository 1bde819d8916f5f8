// The setup dialog's size list, built from the room the display has.
#include "setup/resolution_entries.h"

namespace veldrin::setup {
namespace {

constexpr const char* kNativeLabel = "Native";

}  // namespace

// The initialisers follow the declaration order of the fields. Native is added only when the
// fullscreen room was measured; a windowed room alone adds no entry.
ResolutionEntries::ResolutionEntries(const DisplayRooms& rooms)
    : sizes_(dialogFrameSizes(rooms.fullscreen)),
      hasNative_(rooms.fullscreen.has_value()),
      nativeFullscreen_(nativeFrameSize(rooms.fullscreen)),
      nativeWindowed_(nativeFrameSize(rooms.windowed)) {}

FrameSize ResolutionEntries::size(int index, bool windowed) const {
    // Native is the index one past sizes_, so it has to be answered before sizes_ is indexed.
    if (isNative(index)) {
        return windowed ? nativeWindowed_ : nativeFullscreen_;
    }
    return sizes_[index];
}

std::string ResolutionEntries::label(int index, bool windowed) const {
    const std::string name = frameSizeName(size(index, windowed));
    return isNative(index) ? std::string(kNativeLabel) + " (" + name + ")" : name;
}

std::string ResolutionEntries::fieldLabel(int index) const {
    // In the narrow field, other entries are named from sizes_ directly.
    return isNative(index) ? std::string(kNativeLabel) : frameSizeName(sizes_[index]);
}

VideoChoice ResolutionEntries::choice(int index, bool windowed) const {
    const FrameSize chosen = size(index, windowed);
    return VideoChoice{chosen.width, chosen.height, windowed, isNative(index)};
}

int ResolutionEntries::indexOf(const VideoChoice& choice) const {
    // A native choice falls back to the default entry when this list has no Native.
    if (choice.native) {
        return hasNative_ ? count() - 1 : defaultIndex();
    }
    // A size is matched only on exact width and height, and the first match is taken.
    for (int i = 0; i < static_cast<int>(sizes_.size()); ++i) {
        if (sizes_[i] == FrameSize{choice.width, choice.height}) {
            return i;
        }
    }
    return defaultIndex();
}

}  // namespace veldrin::setup
