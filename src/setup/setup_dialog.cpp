// The setup dialog: controls, keyboard and mouse, drawing, and its run in a window.
#include "setup/setup_dialog.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "setup/dialog_paint.h"

namespace veldrin::setup {
namespace {

using platform::DialogEvent;
using platform::DialogKey;

constexpr const char* kDialogTitle = "Veldrin";
constexpr int kComboButtonWidth = 17;
constexpr int kCheckSize = 13;

DialogRect windowedCheckRect() {
    return {kWindowedBoxRect.x, kWindowedBoxRect.y + (kWindowedBoxRect.height - kCheckSize) / 2, kCheckSize,
            kCheckSize};
}

// The dropped list lies on the field's top edge and opens upward, over the picture: below the
// box the dialog ends after a few pixels. It is as wide as the box, or wider where an entry's
// text needs it (Native with its size), running out to the right like a wide combo list.
DialogRect droppedListFrame(const ResolutionEntries& entries) {
    const int rows = std::min(entries.count(), kMostListRows);
    int widestText = 0;
    for (int i = 0; i < entries.count(); ++i) {
        for (bool windowed : {false, true}) {
            widestText = std::max(widestText, textWidth(entries.label(i, windowed)));
        }
    }
    const int scrollBar = entries.count() > rows ? DroppedList::kScrollBarWidth : 0;
    const int width =
        std::max(kResolutionComboRect.width, 2 + 2 * DroppedList::kTextIndent + widestText + scrollBar);
    const int height = rows * DroppedList::kRowHeight + 2;
    return {kResolutionComboRect.x, kResolutionComboRect.y - height + 1, width, height};
}

}  // namespace

SetupDialog::SetupDialog(std::vector<std::uint8_t> pictureMemory, const DisplayRooms& rooms,
                         const VideoChoice& start)
    : picture_(std::move(pictureMemory)),
      entries_(rooms),
      selection_(entries_.indexOf(start)),
      windowed_(start.windowed),
      list_(droppedListFrame(entries_), entries_.count()) {
    list_.open(selection_);
}

VideoChoice SetupDialog::choice() const {
    return entries_.choice(selection_, windowed_);
}

DialogRect SetupDialog::comboFieldRect() {
    return {kResolutionComboRect.x, kResolutionComboRect.y, kResolutionComboRect.width, kComboFieldHeight};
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
            list_.release();
            break;
        case DialogEvent::Kind::kMotion:
            if (listOpen_) {
                list_.pointerMoved(event.x, event.y);
            }
            break;
        case DialogEvent::Kind::kWheel:
            onWheel(event.wheelNotches, event.x, event.y);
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
    list_.open(selection_);
}

void SetupDialog::closeList(bool takeHighlighted) {
    if (takeHighlighted) {
        selection_ = list_.highlighted();
    }
    list_.release();
    listOpen_ = false;
}

void SetupDialog::stepSelection(int step) {
    selection_ = std::clamp(selection_ + step, 0, entries_.count() - 1);
}

void SetupDialog::onKey(DialogKey key, bool shift) {
    switch (key) {
        case DialogKey::kEscape:
            // Escape first takes back an open list, as a drop-down list does; then it is "Die".
            if (listOpen_) {
                closeList(false);
            } else {
                outcome_ = DialogOutcome::kDie;
            }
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
                list_.moveHighlight(step);
            } else if (focus_ == DialogControl::kResolution) {
                // A closed drop-down list steps through its entries.
                stepSelection(step);
            } else {
                moveFocus(step);
            }
            return;
        }
        case DialogKey::kPageUp:
        case DialogKey::kPageDown:
        case DialogKey::kHome:
        case DialogKey::kEnd: {
            // A page is the rows the dropped list shows; Home and End go to the ends.
            const int page = list_.rowCount();
            const int step = key == DialogKey::kPageUp     ? -page
                             : key == DialogKey::kPageDown ? page
                             : key == DialogKey::kHome     ? -entries_.count()
                                                           : entries_.count();
            if (listOpen_) {
                list_.moveHighlight(step);
            } else if (focus_ == DialogControl::kResolution) {
                stepSelection(step);
            }
            return;
        }
        case DialogKey::kOther:
            return;
    }
}

void SetupDialog::onClick(int x, int y) {
    if (listOpen_) {
        // A click with the list open picks an entry, works its scroll bar, or just closes it.
        switch (list_.press(x, y)) {
            case DroppedList::Hit::kEntry:
                closeList(true);
                return;
            case DroppedList::Hit::kInside:
                return;
            case DroppedList::Hit::kOutside:
                closeList(false);
                return;
        }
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

void SetupDialog::onWheel(int notches, int x, int y) {
    // The wheel scrolls an open list wherever the pointer is, as the list holds the mouse while
    // it is dropped; the entry that comes under a pointer resting on the rows is highlighted, as
    // if the pointer had moved onto it. A closed list ignores the wheel, so that no turn
    // meant for something else changes the size unseen.
    if (!listOpen_) {
        return;
    }
    list_.scrollBy(notches * DroppedList::kWheelRows);
    list_.pointerMoved(x, y);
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
        std::vector<std::string> labels;
        for (int i = 0; i < entries_.count(); ++i) {
            labels.push_back(entries_.label(i, windowed_));
        }
        list_.draw(canvas, labels);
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
    drawText(canvas, textArea.x + 4, textTopCentred(field.y, field.height), entries_.fieldLabel(selection_),
             kText);
    if (focused) {
        focusRect(canvas, textArea);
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
                                 const DisplayRooms& rooms, VideoChoice& choice, std::string& error) {
    if (!window.open(kSetupDialogWidth, kSetupDialogHeight, kDialogTitle, error)) {
        window.close();
        return SetupDialogResult::kUnavailable;
    }
    SetupDialog dialog(std::move(pictureMemory), rooms, choice);
    RgbCanvas canvas(kSetupDialogWidth, kSetupDialogHeight);
    dialog.render(canvas);
    window.show(canvas.data());
    // The pointer moving over the dialog sends a stream of events that mostly change nothing;
    // the window is only given a picture that differs from the one it shows.
    RgbCanvas next(kSetupDialogWidth, kSetupDialogHeight);
    const std::size_t canvasBytes = static_cast<std::size_t>(kSetupDialogWidth) * kSetupDialogHeight * 3;
    while (dialog.handle(window.waitEvent()) == DialogOutcome::kOpen) {
        dialog.render(next);
        if (std::memcmp(next.data(), canvas.data(), canvasBytes) != 0) {
            std::swap(canvas, next);
            window.show(canvas.data());
        }
    }
    window.close();
    if (dialog.outcome() == DialogOutcome::kDemo) {
        choice = dialog.choice();
        return SetupDialogResult::kDemo;
    }
    return SetupDialogResult::kDie;
}

}  // namespace veldrin::setup
