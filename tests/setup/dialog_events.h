// Events for driving the setup dialog in tests: keys, clicks, pointer motion and the wheel.
#pragma once

#include "platform/dialog_window.h"
#include "setup/dialog_rect.h"

namespace veldrin::setup::test_events {

using platform::DialogEvent;
using platform::DialogKey;

inline DialogEvent key(DialogKey k, bool shift = false) {
    DialogEvent e{DialogEvent::Kind::kKey, k};
    e.shift = shift;
    return e;
}

inline DialogEvent pointerAt(DialogEvent::Kind kind, int x, int y) {
    DialogEvent e{kind};
    e.x = x;
    e.y = y;
    return e;
}

inline DialogEvent clickAt(int x, int y) {
    return pointerAt(DialogEvent::Kind::kClick, x, y);
}

// A click in the middle of the rectangle.
inline DialogEvent clickAt(const DialogRect& r) {
    return clickAt(r.x + r.width / 2, r.y + r.height / 2);
}

inline DialogEvent moveTo(int x, int y) {
    return pointerAt(DialogEvent::Kind::kMotion, x, y);
}

inline DialogEvent moveTo(const DialogRect& r) {
    return moveTo(r.x + r.width / 2, r.y + r.height / 2);
}

inline DialogEvent releaseAt(int x, int y) {
    return pointerAt(DialogEvent::Kind::kRelease, x, y);
}

// The wheel turned by notches (positive: towards the user) with the pointer at (x, y).
inline DialogEvent wheel(int notches, int x, int y) {
    DialogEvent e = pointerAt(DialogEvent::Kind::kWheel, x, y);
    e.wheelNotches = notches;
    return e;
}

inline constexpr DialogEvent kClose{DialogEvent::Kind::kClose};

inline constexpr DialogKey kTab = DialogKey::kTab;
inline constexpr DialogKey kUp = DialogKey::kUp;
inline constexpr DialogKey kDown = DialogKey::kDown;
inline constexpr DialogKey kPageUp = DialogKey::kPageUp;
inline constexpr DialogKey kPageDown = DialogKey::kPageDown;
inline constexpr DialogKey kHome = DialogKey::kHome;
inline constexpr DialogKey kEnd = DialogKey::kEnd;
inline constexpr DialogKey kSpace = DialogKey::kSpace;
inline constexpr DialogKey kEnter = DialogKey::kEnter;
inline constexpr DialogKey kEscape = DialogKey::kEscape;

}  // namespace veldrin::setup::test_events
