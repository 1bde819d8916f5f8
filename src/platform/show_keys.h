// The keys a viewer may press while the show plays, besides Escape and Alt+Enter, and their default names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veldrin::platform {

enum class ShowKey : std::uint8_t { kScreenshot, kPause, kVolumeUp, kVolumeDown, kMute };
inline constexpr int kShowKeyCount = 5;

// One key name per ShowKey, in its order, as a keyboard labels it ("F12", "P", "+").
using ShowKeyNames = std::array<std::string, kShowKeyCount>;

inline const ShowKeyNames& defaultShowKeyNames() {
    static const ShowKeyNames names = {"F12", "P", "+", "-", "M"};
    return names;
}

}  // namespace veldrin::platform
