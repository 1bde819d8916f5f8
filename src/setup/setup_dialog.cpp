// The setup dialog: controls, keyboard and mouse, drawing, and its run in a window.
#include "setup/setup_dialog.h"

#include <algorithm>
#include <utility>

#include "setup/dialog_paint.h"

namespace veldrin::setup {
namespace {

using platform::DialogEvent;
using platform::DialogKey;

constexpr const char* kDialogTitle = "Veldrin";
constexpr int kComboFieldHeight = 21;  // the closed combo box: one line of the dialog font and its frame
constexpr int kComboButtonWidth = 17;
constexpr int kListEntryHeight = 16;
// The list drops upward, over the picture: below the combo box the dialog ends.
constexpr int kListHeight = kResolutionCount * kListEntryHeight + 2;
constexpr int kCheckSize = 13;

DialogRect windowedCheckRect() {
    return {kWindowedBoxRect.x, kWindowedBoxRect.y + (kWindowedBoxRect.height - kCheckSize) / 2, kCheckSize,
            kCheckSize};
}

}  // namespace

SetupDialog::SetupDialog(std::vector<std::uint8_t> pictureMemory) : picture_(std::move(pictureMemory)) {}

SetupDialog::SetupDialog(std::vector<std::uint8_t> pictureMemory, const VideoChoice& start)
    : picture_(std::move(pictureMemory)), windowed_(start.windowed) {
    for (int i = 0; i < kResolutionCount; ++i) {
        if (kClassicFrameSizes[i].width == start.width && kClassicFrameSizes[i].height == start.height) {
            selection_ = i;
            highlighted_ = i;
        }
    }
}

VideoChoice SetupDialog::choice() const {
    const FrameSize& size = kClassicFrameSizes[selection_];
    return VideoChoice{size.width, size.height, windowed_};
}

DialogRect SetupDialog::comboFieldRect() {
    return {kResolutionComboRect.x, kResolutionComboRect.y, kResolutionComboRect.width, kComboFieldHeight};
}

DialogRect SetupDialog::listRect() {
    return {kResolutionComboRect.x, kResolutionComboRect.y - kListHeight + 1, kResolutionComboRect.width,
            kListHeight};
}

DialogRect SetupDialog::listEntryRect(int index) {
    const DialogRect list = listRect();
    return {list.x + 1, list.y + 1 + index * kListEntryHeight, list.width - 2, kListEntryHeight};
}

DialogOutcome SetupDialog::handle(const DialogEvent& event) {
    if (outcome_ != DialogOutcome::kOpen) {
        return outcome_;
    }
    switch (event.kind) {
        case DialogEvent::Kind::kClose:
            outcome_ = DialogOutcome::kDie;
            break;
        case DialogEvent::Kind::kKey:
            onKey(event.key, event.shift);
            break;
        case DialogEvent::Kind::kClick:
            onClick(event.x, event.y);
            break;
        case DialogEvent::Kind::kRelease:
        case DialogEvent::Kind::kMotion:
        case DialogEvent::Kind::kWheel:
            break;
    }
    return outcome_;
}

void SetupDialog::press(DialogControl control) {
    switch (control) {
        case DialogControl::kDemo:
            outcome_ = DialogOutcome::kDemo;
            break;
        case DialogControl::kDie:
            outcome_ = DialogOutcome::kDie;
            break;
        case DialogControl::kResolution:
            if (listOpen_) {
                closeList(true);
            } else {
                openList();
            }
            break;
        case DialogControl::kWindowed:
            windowed_ = !windowed_;
            break;
    }
}

void SetupDialog::moveFocus(int step) {
    const int next = (static_cast<int>(focus_) + step + kDialogControlCount) % kDialogControlCount;
    focus_ = static_cast<DialogControl>(next);
}

void SetupDialog::openList() {
    listOpen_ = true;
    highlighted_ = selection_;
}

void SetupDialog::closeList(bool takeHighlighted) {
    if (takeHighlighted) {
        selection_ = highlighted_;
    }
    listOpen_ = false;
}

void SetupDialog::onKey(DialogKey key, bool shift) {
    switch (key) {
        case DialogKey::kEscape:
            outcome_ = DialogOutcome::kDie;
            return;
        case DialogKey::kEnter:
            // Enter is always "Demo", the default button; an entry picked in the open list counts.
            if (listOpen_) {
                closeList(true);
            }
            outcome_ = DialogOutcome::kDemo;
            return;
        case DialogKey::kTab:
            if (listOpen_) {
                closeList(true);
            }
            moveFocus(shift ? -1 : 1);
            return;
        case DialogKey::kSpace:
            press(focus_);
            return;
        case DialogKey::kLeft:
        case DialogKey::kRight:
            if (listOpen_) {
                return;
            }
            moveFocus(key == DialogKey::kLeft ? -1 : 1);
            return;
        case DialogKey::kUp:
        case DialogKey::kDown: {
            const int step = key == DialogKey::kUp ? -1 : 1;
            if (listOpen_) {
                highlighted_ = std::clamp(highlighted_ + step, 0, kResolutionCount - 1);
            } else if (focus_ == DialogControl::kResolution) {
                // A closed drop-down list steps through its entries.
                selection_ = std::clamp(selection_ + step, 0, kResolutionCount - 1);
            } else {
                moveFocus(step);
            }
            return;
        }
        case DialogKey::kPageUp:
        case DialogKey::kPageDown:
        case DialogKey::kHome:
        case DialogKey::kEnd:
        case DialogKey::kOther:
            return;
    }
}

void SetupDialog::onClick(int x, int y) {
    if (listOpen_) {
        // A click with the list open either picks an entry or just closes the list.
        for (int i = 0; i < kResolutionCount; ++i) {
            if (listEntryRect(i).contains(x, y)) {
                highlighted_ = i;
                closeList(true);
                return;
            }
        }
        closeList(false);
        return;
    }
    if (kDemoButtonRect.contains(x, y)) {
        focus_ = DialogControl::kDemo;
        press(DialogControl::kDemo);
    } else if (kDieButtonRect.contains(x, y)) {
        focus_ = DialogControl::kDie;
        press(DialogControl::kDie);
    } else if (comboFieldRect().contains(x, y)) {
        focus_ = DialogControl::kResolution;
        openList();
    } else if (kWindowedBoxRect.contains(x, y)) {
        focus_ = DialogControl::kWindowed;
        press(DialogControl::kWindowed);
    }
}

// ---- Drawing ----

void SetupDialog::render(RgbCanvas& canvas) const {
    drawPicture(canvas);
    drawPanel(canvas);
    drawText(canvas, kResolutionLabelRect.x,
             textTopCentred(kResolutionLabelRect.y, kResolutionLabelRect.height), "Resolution", kText);
    drawCombo(canvas);
    drawCheckBox(canvas);
    drawButton(canvas, kDemoButtonRect, "Demo", true, focus_ == DialogControl::kDemo);
    drawButton(canvas, kDieButtonRect, "Die", false, focus_ == DialogControl::kDie);
    if (listOpen_) {
        drawList(canvas);
    }
}

void SetupDialog::drawPicture(RgbCanvas& canvas) const {
    const Rgb grey{kSetupPictureFill, kSetupPictureFill, kSetupPictureFill};
    const std::size_t rowBytes = static_cast<std::size_t>(kSetupPictureWidth) * 3;
    const bool havePicture = picture_.size() == rowBytes * kSetupPictureHeight;
    for (int y = 0; y < kSetupPictureHeight; ++y) {
        // The bitmap is bottom-up: its last memory row is the top row on screen.
        const std::uint8_t* row =
            havePicture ? picture_.data() + (kSetupPictureHeight - 1 - y) * rowBytes : nullptr;
        for (int x = 0; x < kSetupPictureWidth; ++x) {
            if (row == nullptr) {
                canvas.set(x, y, grey);
            } else {
                const std::uint8_t* bgr = row + static_cast<std::size_t>(x) * 3;
                canvas.set(x, y, Rgb{bgr[2], bgr[1], bgr[0]});
            }
        }
    }
}

void SetupDialog::drawPanel(RgbCanvas& canvas) const {
    const int top = kSetupPictureHeight;
    const int height = kSetupDialogHeight - top;
    for (int y = top; y < kSetupDialogHeight; ++y) {
        canvas.fillRect(0, y, kSetupDialogWidth, 1, blend(kFaceTop, kFaceBottom, y - top, height));
    }
    // A copper seam under the picture, and a dark edge around the face.
    canvas.fillRect(0, top, kSetupDialogWidth, 1, kCopper);
    canvas.fillRect(0, top + 1, kSetupDialogWidth, 1, kCopperDark);
    canvas.fillRect(0, top, 1, height, kShadow);
    canvas.fillRect(kSetupDialogWidth - 1, top, 1, height, kShadow);
    canvas.fillRect(0, kSetupDialogHeight - 1, kSetupDialogWidth, 1, kShadow);
}

void SetupDialog::drawButton(RgbCanvas& canvas, const DialogRect& rect, const char* text, bool isDefault,
                             bool focused) const {
    fillGradient(canvas, rect, kButtonTop, kButtonBottom);
    DialogRect bevel = rect;
    if (isDefault) {
        // The default button wears a copper ring.
        frameRect(canvas, rect, kCopper, kCopperDark);
        bevel = inset(rect, 1);
    }
    frameRect(canvas, bevel, kLight, kShadow);
    const int textX = rect.x + (rect.width - textWidth(text)) / 2;
    drawText(canvas, textX + 1, textTopCentred(rect.y, rect.height) + 1, text, kShadow);
    drawText(canvas, textX, textTopCentred(rect.y, rect.height), text, kText);
    if (focused) {
        focusRect(canvas, inset(rect, 4));
    }
}

void SetupDialog::drawCombo(RgbCanvas& canvas) const {
    const DialogRect field = comboFieldRect();
    canvas.fillRect(field.x, field.y, field.width, field.height, kWell);
    frameRect(canvas, field, kShadow, kLight);
    const DialogRect button{field.x + field.width - 1 - kComboButtonWidth, field.y + 1, kComboButtonWidth,
                            field.height - 2};
    drawRaisedFace(canvas, button);
    drawArrow(canvas, button.x + button.width / 2, button.y + button.height / 2 - 2, 4, true,
              listOpen_ ? kAmber : kText);
    const DialogRect textArea{field.x + 2, field.y + 2, field.width - kComboButtonWidth - 5,
                              field.height - 4};
    const bool focused = focus_ == DialogControl::kResolution;
    if (focused) {
        canvas.fillRect(textArea.x, textArea.y, textArea.width, textArea.height, kHighlight);
    }
    drawText(canvas, textArea.x + 4, textTopCentred(field.y, field.height),
             frameSizeName(kClassicFrameSizes[selection_]), kText);
    if (focused) {
        focusRect(canvas, textArea);
    }
}

void SetupDialog::drawList(RgbCanvas& canvas) const {
    const DialogRect list = listRect();
    canvas.fillRect(list.x, list.y, list.width, list.height, kWell);
    frameRect(canvas, list, kCopper, kCopperDark);
    for (int i = 0; i < kResolutionCount; ++i) {
        const DialogRect entry = listEntryRect(i);
        const bool lit = i == highlighted_;
        if (lit) {
            canvas.fillRect(entry.x, entry.y, entry.width, entry.height, kHighlight);
        }
        drawText(canvas, entry.x + 5, textTopCentred(entry.y, entry.height),
                 frameSizeName(kClassicFrameSizes[i]), lit ? kText : kTextDim);
    }
}

void SetupDialog::drawCheckBox(RgbCanvas& canvas) const {
    const DialogRect box = windowedCheckRect();
    canvas.fillRect(box.x, box.y, box.width, box.height, kWell);
    frameRect(canvas, box, kShadow, kLight);
    if (windowed_) {
        // A tick: a short stroke down to the right, then a long one up.
        const int x0 = box.x + 3;
        const int y0 = box.y + 6;
        for (int i = 0; i < 3; ++i) {
            canvas.fillRect(x0 + i, y0 + i, 1, 2, kAmber);
        }
        for (int i = 0; i < 5; ++i) {
            canvas.fillRect(x0 + 3 + i, y0 + 1 - i, 1, 2, kAmber);
        }
    }
    const int labelX = box.x + box.width + 5;
    const int labelTop = textTopCentred(kWindowedBoxRect.y, kWindowedBoxRect.height);
    const int labelEnd = drawText(canvas, labelX, labelTop, "Windowed", kText);
    if (focus_ == DialogControl::kWindowed) {
        focusRect(canvas,
                  DialogRect{labelX - 2, labelTop - 3, labelEnd - labelX + 4, kFontRowsAboveBaseline + 6});
    }
}

// ---- Running it ----

SetupDialogResult runSetupDialog(platform::DialogWindow& window, std::vector<std::uint8_t> pictureMemory,
                                 VideoChoice& choice, std::string& error) {
    if (!window.open(kSetupDialogWidth, kSetupDialogHeight, kDialogTitle, error)) {
        window.close();
        return SetupDialogResult::kUnavailable;
    }
    SetupDialog dialog(std::move(pictureMemory), choice);
    RgbCanvas canvas(kSetupDialogWidth, kSetupDialogHeight);
    dialog.render(canvas);
    window.show(canvas.data());
    while (dialog.handle(window.waitEvent()) == DialogOutcome::kOpen) {
        dialog.render(canvas);
        window.show(canvas.data());
    }
    window.close();
    if (dialog.outcome() == DialogOutcome::kDemo) {
        choice = dialog.choice();
        return SetupDialogResult::kDemo;
    }
    return SetupDialogResult::kDie;
}

}  // namespace veldrin::setup
