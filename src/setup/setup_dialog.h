// The setup dialog: the resolution and window choice over the dialog's picture, before the show.
//
// SetupDialog is the dialog itself (its controls, what the keys and the mouse do to them, how
// it looks), independent of any window; runSetupDialog shows it in a platform dialog window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/dialog_picture.h"
#include "platform/dialog_window.h"
#include "setup/bitmap_font.h"
#include "setup/dialog_rect.h"
#include "setup/dropped_list.h"
#include "setup/resolution_entries.h"
#include "shell/frame_sizes.h"
#include "shell/show_sequence.h"

namespace veldrin::setup {

// The dialog: 341 x 276 units, the picture at its top left. Where there is no picture, the
// picture area shows the picture's grey fill.
inline constexpr int kSetupDialogWidth = dialogUnitsToPixelsX(341);
inline constexpr int kSetupDialogHeight = dialogUnitsToPixelsY(276);
inline constexpr int kSetupPictureWidth = kDialogPictureWidth;
inline constexpr int kSetupPictureHeight = kDialogPictureHeight;
inline constexpr std::uint8_t kSetupPictureFill = kDialogPictureFill;

inline constexpr DialogRect kDemoButtonRect = dialogUnitRect(103, 257, 50, 14);
inline constexpr DialogRect kDieButtonRect = dialogUnitRect(187, 257, 50, 14);
inline constexpr DialogRect kResolutionComboRect = dialogUnitRect(106, 241, 66, 66);  // with its list dropped
inline constexpr DialogRect kWindowedBoxRect = dialogUnitRect(181, 243, 49, 10);
inline constexpr DialogRect kResolutionLabelRect = dialogUnitRect(67, 243, 34, 8);

// The resolution list starts on 640x480, the fourth of the classic sizes that open it.
inline constexpr int kDefaultResolution = ResolutionEntries::defaultIndex();
// The resolution box is 66 units tall in the template: the field and, below it, its dropped
// list. The dropped list shows as many rows as that leaves room for inside its border, and
// scrolls through the rest.
inline constexpr int kComboFieldHeight = 21;  // one line of the dialog font and its frame
inline constexpr int kMostListRows =
    (kResolutionComboRect.height - kComboFieldHeight - 2) / DroppedList::kRowHeight;

// The controls that take the keyboard, in the template's order, which is the Tab order.
enum class DialogControl : std::uint8_t { kDemo, kDie, kResolution, kWindowed };
inline constexpr int kDialogControlCount = 4;

enum class DialogOutcome : std::uint8_t { kOpen, kDemo, kDie };

class SetupDialog {
  public:
    // pictureMemory: the picture as a 24-bit bitmap, 512 x 384, bottom row first (3 bytes per
    // pixel: blue, green, red); empty when there is none, and the area stays grey.
    // rooms: the display's room, which decides the sizes the list offers after the classic ones.
    // start: the choice to start on (the one remembered from the last run); a size the list does
    // not hold, or Native where there is no Native entry, leaves the list on its default.
    explicit SetupDialog(std::vector<std::uint8_t> pictureMemory, const DisplayRooms& rooms = {},
                         const VideoChoice& start = {});

    // Applies a key, mouse event or close request; returns the outcome so far.
    DialogOutcome handle(const platform::DialogEvent& event);

    DialogOutcome outcome() const { return outcome_; }
    // The choice "Demo" makes: the selected size and whether "Windowed" is ticked.
    VideoChoice choice() const;

    const ResolutionEntries& entries() const { return entries_; }
    int selection() const { return selection_; }
    bool windowedTicked() const { return windowed_; }
    DialogControl focus() const { return focus_; }
    bool listOpen() const { return listOpen_; }
    int highlighted() const { return list_.highlighted(); }
    // The dropped list: where it lies, its rows and scroll bar (whether open or not).
    const DroppedList& list() const { return list_; }
    static DialogRect comboFieldRect();

    // Draws the whole dialog (kSetupDialogWidth x kSetupDialogHeight).
    void render(RgbCanvas& canvas) const;

  private:
    void press(DialogControl control);
    void moveFocus(int step);
    void openList();
    void closeList(bool takeHighlighted);
    // What the keys that move through the list do while it is closed: step the selection.
    void stepSelection(int step);
    void onKey(platform::DialogKey key, bool shift);
    void onClick(int x, int y);
    void onWheel(int notches, int x, int y);

    void drawPicture(RgbCanvas& canvas) const;
    void drawPanel(RgbCanvas& canvas) const;
    void drawButton(RgbCanvas& canvas, const DialogRect& rect, const char* text, bool isDefault,
                    bool focused) const;
    void drawCombo(RgbCanvas& canvas) const;
    void drawCheckBox(RgbCanvas& canvas) const;

    std::vector<std::uint8_t> picture_;
    ResolutionEntries entries_;
    int selection_ = kDefaultResolution;
    bool windowed_ = false;
    DialogControl focus_ = DialogControl::kDemo;
    bool listOpen_ = false;
    DroppedList list_;
    DialogOutcome outcome_ = DialogOutcome::kOpen;
};

enum class SetupDialogResult : std::uint8_t {
    kDemo,         // choice holds the size and window mode
    kDie,          // "Die", Escape, or the window was closed
    kUnavailable,  // the window could not be opened (error says why); choice is unchanged
};

// Shows the dialog in the window, its list made for the display's rooms, starting on choice,
// and runs it until "Demo" or "Die", then closes the window.
SetupDialogResult runSetupDialog(platform::DialogWindow& window, std::vector<std::uint8_t> pictureMemory,
                                 const DisplayRooms& rooms, VideoChoice& choice, std::string& error);

}  // namespace veldrin::setup
