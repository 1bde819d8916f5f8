// The dropped list: its rows and scroll bar, what the keys, the wheel and the pointer do to them,
// and how it looks.
#include "setup/dropped_list.h"

#include <algorithm>

#include "setup/dialog_paint.h"

namespace veldrin::setup {
namespace {

// With the widest row at 2 * 4 - 1, each arrow is 7 pixels across at its base.
constexpr int kArrowRows = 4;

// The scroll bar's arrow buttons: raised, the arrow dimmed when there is nowhere to go.
void drawArrowButton(RgbCanvas& canvas, const DialogRect& r, bool pointsDown, bool canScroll) {
    drawRaisedFace(canvas, r);
    // The arrow's top is set so that its rows sit centred in the button; a 17-pixel button gives
    // (17 - 4) / 2 = 6.
    drawArrow(canvas, r.x + r.width / 2, r.y + (r.height - kArrowRows) / 2, kArrowRows, pointsDown,
              canScroll ? kText : kTextDim);
}

}  // namespace

// The frame's two border rows are taken off and the rest is divided by the row height. The count
// is capped by the entries, so a 162-pixel frame gives 160 / 16 = 10 rows, or 7 rows with 7
// entries.
DroppedList::DroppedList(const DialogRect& frame, int entryCount)
    : frame_(frame),
      entryCount_(entryCount),
      rowCount_(std::min(entryCount, std::max(frame.height - 2, 0) / kRowHeight)) {}

DialogRect DroppedList::rowsRect() const {
    const DialogRect inner = inset(frame_, 1);
    // The height is whole rows only, so pixels that do not make a full row stay below the rows,
    // inside the border.
    return {inner.x, inner.y, inner.width - (scrolls() ? kScrollBarWidth : 0), rowCount_ * kRowHeight};
}

DialogRect DroppedList::entryRect(int index) const {
    // Only the rows on show have a place; any other index gets the empty rectangle.
    if (index < top_ || index >= top_ + rowCount_) {
        return {};
    }
    const DialogRect rows = rowsRect();
    return {rows.x, rows.y + (index - top_) * kRowHeight, rows.width, kRowHeight};
}

std::optional<int> DroppedList::entryAt(int x, int y) const {
    const DialogRect rows = rowsRect();
    if (!rows.contains(x, y)) {
        return std::nullopt;
    }
    // The row under the pointer is counted from the first shown entry, top_.
    const int index = top_ + (y - rows.y) / kRowHeight;
    return index < entryCount_ ? std::optional<int>(index) : std::nullopt;
}

DialogRect DroppedList::scrollBarRect() const {
    if (!scrolls()) {
        return {};
    }
    const DialogRect rows = rowsRect();
    // The bar sits just right of the rows and is as tall as they are.
    return {rows.x + rows.width, rows.y, kScrollBarWidth, rows.height};
}

DialogRect DroppedList::upArrowRect() const {
    const DialogRect bar = scrollBarRect();
    // Each arrow button is a square as wide as the bar, one at each end.
    return {bar.x, bar.y, bar.width, bar.width};
}

DialogRect DroppedList::downArrowRect() const {
    const DialogRect bar = scrollBarRect();
    return {bar.x, bar.y + bar.height - bar.width, bar.width, bar.width};
}

DialogRect DroppedList::trackRect() const {
    const DialogRect bar = scrollBarRect();
    // The track is what lies between the two arrow squares. It is clamped at zero for a list too
    // short to fit both arrows.
    return {bar.x, bar.y + bar.width, bar.width, std::max(bar.height - 2 * bar.width, 0)};
}

DialogRect DroppedList::thumbRect() const {
    const DialogRect track = trackRect();
    // The empty list returns early, so the divisions below never divide by zero.
    if (entryCount_ == 0) {
        return {};
    }
    // The thumb is to the track what the rows on show are to the whole list.
    const int length =
        std::min(std::max(track.height * rowCount_ / entryCount_, kShortestThumb), track.height);
    const int travel = track.height - length;
    // For example, a track of 126 with 10 of 30 rows gives a length of 42 and a travel of 84. With
    // lastTop 20 and top_ 5, the offset is 84 * 5 / 20 = 21.
    const int offset = lastTop() > 0 ? travel * top_ / lastTop() : 0;
    return {track.x, track.y + offset, track.width, length};
}

int DroppedList::thumbTravel() const {
    return trackRect().height - thumbRect().height;
}

void DroppedList::scrollTo(int top) {
    // Every change of top_ passes through here, so top_ stays within 0..lastTop and the rows never
    // run past the last entry.
    top_ = std::clamp(top, 0, lastTop());
}

void DroppedList::scrollIntoView(int index) {
    // The list scrolls only as far as needed. With 10 rows, top_ 0 and index 12, the top becomes 3
    // and entry 12 shows in the last row.
    if (index < top_) {
        scrollTo(index);
    } else if (index >= top_ + rowCount_) {
        scrollTo(index - rowCount_ + 1);
    }
}

void DroppedList::open(int selected) {
    // The top is reset before highlighting, so a selection past the first page ends up in the
    // bottom row. A thumb grab left from an earlier opening is dropped.
    top_ = 0;
    thumbGrab_.reset();
    highlight(selected);
}

void DroppedList::highlight(int index) {
    // An empty list keeps its old highlight, since there is no valid index to clamp to.
    if (entryCount_ == 0) {
        return;
    }
    highlighted_ = std::clamp(index, 0, entryCount_ - 1);
    scrollIntoView(highlighted_);
}

void DroppedList::moveHighlight(int step) {
    highlight(highlighted_ + step);
}

void DroppedList::scrollBy(int rows) {
    scrollTo(top_ + rows);
}

DroppedList::Hit DroppedList::press(int x, int y) {
    // Entries are tested first; a pressed entry is on show already, so nothing scrolls.
    if (const std::optional<int> entry = entryAt(x, y)) {
        highlighted_ = *entry;
        return Hit::kEntry;
    }
    // A press on the border or on the leftover space under the rows falls through to kInside
    // without doing anything.
    if (!frame_.contains(x, y)) {
        return Hit::kOutside;
    }
    if (scrollBarRect().contains(x, y)) {
        // The thumb is measured before any scrolling, so a track press pages towards the pointer
        // as the user saw it.
        const DialogRect thumb = thumbRect();
        if (upArrowRect().contains(x, y)) {
            scrollBy(-1);
        } else if (downArrowRect().contains(x, y)) {
            scrollBy(1);
        } else if (thumb.contains(x, y)) {
            thumbGrab_ = y - thumb.y;
        } else {
            scrollBy(y < thumb.y ? -rowCount_ : rowCount_);
        }
    }
    return Hit::kInside;
}

void DroppedList::pointerMoved(int x, int y) {
    // With no thumb held, a pointer off the rows leaves the highlight where it was.
    if (!thumbGrab_) {
        if (const std::optional<int> entry = entryAt(x, y)) {
            highlighted_ = *entry;
        }
        return;
    }
    const int travel = thumbTravel();
    // A thumb that fills its whole track has nowhere to be dragged.
    if (travel <= 0) {
        return;
    }
    // The top entry whose thumb position lies nearest to where the pointer holds the thumb.
    const int offset = std::clamp(y - *thumbGrab_ - trackRect().y, 0, travel);
    // This rounds offset * lastTop / travel to the nearest top. With a travel of 84 and lastTop
    // 20, an offset of 25 gives 1084 / 168 = 6, where truncating would give 5.
    scrollTo((offset * lastTop() * 2 + travel) / (2 * travel));
}

// ---- Drawing ----

void DroppedList::draw(RgbCanvas& canvas, const std::vector<std::string>& labels) const {
    canvas.fillRect(frame_.x, frame_.y, frame_.width, frame_.height, kWell);
    // The border is painted over the well's edge pixels.
    frameRect(canvas, frame_, kCopper, kCopperDark);
    // Only the shown rows are drawn, reaching at most index entryCount - 1, so labels needs at
    // least entryCount strings.
    for (int index = top_; index < top_ + rowCount_; ++index) {
        const DialogRect row = entryRect(index);
        const bool lit = index == highlighted_;
        if (lit) {
            canvas.fillRect(row.x, row.y, row.width, row.height, kHighlight);
        }
        drawText(canvas, row.x + kTextIndent, textTopCentred(row.y, row.height), labels[index],
                 lit ? kText : kTextDim);
    }
    if (scrolls()) {
        drawScrollBar(canvas);
    }
}

void DroppedList::drawScrollBar(RgbCanvas& canvas) const {
    // The track in the classic half-tone: alternate pixels of the well and the button face.
    const DialogRect track = trackRect();
    for (int y = track.y; y < track.y + track.height; ++y) {
        for (int x = track.x; x < track.x + track.width; ++x) {
            // Pixels whose x + y is odd take the well colour and the rest take the button face.
            canvas.set(x, y, ((x + y) & 1) != 0 ? kWell : kButtonBottom);
        }
    }
    // The up arrow dims at top_ 0 and the down arrow dims at lastTop().
    drawArrowButton(canvas, upArrowRect(), false, top_ > 0);
    drawArrowButton(canvas, downArrowRect(), true, top_ < lastTop());
    const DialogRect thumb = thumbRect();
    // The thumb is drawn after the track, covering it. While held it gets a copper frame over its
    // own bevel.
    drawRaisedFace(canvas, thumb);
    if (thumbHeld()) {
        frameRect(canvas, thumb, kCopper, kCopperDark);
    }
}

}  // namespace veldrin::setup
