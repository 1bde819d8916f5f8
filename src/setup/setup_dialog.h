// The setup dialog: the resolution and window choice over the dialog's picture, before the show.
//
// SetupDialog is the dialog itself (its controls, what keys and clicks do to them, how it
// looks), independent of any window; runSetupDialog shows it in a platform dialog window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/dialog_picture.h"
#include "platform/dialog_window.h"
#include "setup/bitmap_font.h"
#include "setup/dialog_rect.h"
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

// The resolution list is the table of frame sizes, in its order, starting on its default.
inline constexpr int kResolutionCount = kClassicFrameSizeCount;
inline constexpr int kDefaultResolution = kDefaultFrameSizeIndex;

// The controls that take the keyboard, in the template's order, which is the Tab order.
enum class DialogControl : std::uint8_t { kDemo, kDie, kResolution, kWindowed };
inline constexpr int kDialogControlCount = 4;

enum class DialogOutcome : std::uint8_t { kOpen, kDemo, kDie };

class SetupDialog {
  public:
    // pictureMemory: the picture as a 24-bit bitmap, 512 x 384, bottom row first (3 bytes per
    // pixel: blue, green, red); empty when there is none, and the area stays grey.
    explicit SetupDialog(std::vector<std::uint8_t> pictureMemory);
    // Starts on the given choice (the one remembered from the last run) instead of the defaults;
    // a size the list does not hold leaves the list on its default.
    SetupDialog(std::vector<std::uint8_t> pictureMemory, const VideoChoice& start);

    // Applies a key, click or close request; returns the outcome so far.
    DialogOutcome handle(const platform::DialogEvent& event);

    DialogOutcome outcome() const { return outcome_; }
    // The choice "Demo" makes: the selected size and whether "Windowed" is ticked.
    VideoChoice choice() const;

    int selection() const { return selection_; }
    bool windowedTicked() const { return windowed_; }
    DialogControl focus() const { return focus_; }
    bool listOpen() const { return listOpen_; }
    int highlighted() const { return highlighted_; }
    // Where the dropped list is, and its rows.
    static DialogRect listRect();
    static DialogRect listEntryRect(int index);
    static DialogRect comboFieldRect();

    // Draws the whole dialog (kSetupDialogWidth x kSetupDialogHeight).
    void render(RgbCanvas& canvas) const;

  private:
    void press(DialogControl control);
    void moveFocus(int step);
    void openList();
    void closeList(bool takeHighlighted);
    void onKey(platform::DialogKey key, bool shift);
    void onClick(int x, int y);

    void drawPicture(RgbCanvas& canvas) const;
    void drawPanel(RgbCanvas& canvas) const;
    void drawButton(RgbCanvas& canvas, const DialogRect& rect, const char* text, bool isDefault,
                    bool focused) const;
    void drawCombo(RgbCanvas& canvas) const;
    void drawList(RgbCanvas& canvas) const;
    void drawCheckBox(RgbCanvas& canvas) const;

    std::vector<std::uint8_t> picture_;
    int selection_ = kDefaultResolution;
    bool windowed_ = false;
    DialogControl focus_ = DialogControl::kDemo;
    bool listOpen_ = false;
    int highlighted_ = kDefaultResolution;
    DialogOutcome outcome_ = DialogOutcome::kOpen;
};

enum class SetupDialogResult : std::uint8_t {
    kDemo,         // choice holds the size and window mode
    kDie,          // "Die", Escape, or the window was closed
    kUnavailable,  // the window could not be opened (error says why); choice is unchanged
};

// Shows the dialog in the window, starting on choice, and runs it until "Demo" or "Die", then
// closes the window.
SetupDialogResult runSetupDialog(platform::DialogWindow& window, std::vector<std::uint8_t> pictureMemory,
                                 VideoChoice& choice, std::string& error);

}  // namespace veldrin::setup
