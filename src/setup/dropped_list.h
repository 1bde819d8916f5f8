// The resolution box's dropped list: a few rows at a time onto its entries, one entry
// highlighted, and a scroll bar at the right when the entries do not all show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setup/bitmap_font.h"
#include "setup/dialog_rect.h"

namespace veldrin::setup {

class DroppedList {
  public:
    static constexpr int kRowHeight = 16;
    // As wide as the closed box's button, which it sits above.
    static constexpr int kScrollBarWidth = 17;
    // Rows one turn of the wheel scrolls, as desktops do by default.
    static constexpr int kWheelRows = 3;
    // The thumb never gets shorter than this, so that it can still be seen and caught.
    static constexpr int kShortestThumb = 8;
    // Where an entry's text starts, from the row's left edge.
    static constexpr int kTextIndent = 5;

    enum class Hit : std::uint8_t {
        kEntry,    // an entry was pressed: it is highlighted
        kInside,   // the list but no entry: the scroll bar (which has scrolled, or holds its thumb), the
                   // border
        kOutside,  // beside the list
    };

    DroppedList() = default;
    // frame: the whole list, a one-pixel border around as many rows as its height holds.
    DroppedList(const DialogRect& frame, int entryCount);

    const DialogRect& frame() const { return frame_; }
    int entryCount() const { return entryCount_; }
    int rowCount() const { return rowCount_; }
    bool scrolls() const { return entryCount_ > rowCount_; }
    // The entry shown in the first row.
    int top() const { return top_; }
    int highlighted() const { return highlighted_; }
    bool thumbHeld() const { return thumbGrab_.has_value(); }

    // Where an entry is drawn; an empty rectangle when it is scrolled out of view.
    DialogRect entryRect(int index) const;
    std::optional<int> entryAt(int x, int y) const;
    DialogRect scrollBarRect() const;
    DialogRect upArrowRect() const;
    DialogRect downArrowRect() const;
    DialogRect thumbRect() const;

    // Highlights the selected entry and scrolls it into view.
    void open(int selected);
    // Moves the highlight by step entries, stopping at the ends, and scrolls it into view.
    void moveHighlight(int step);
    void highlight(int index);
    // Scrolls the rows by a number of entries (positive: down the list); the highlight stays.
    void scrollBy(int rows);

    // The main button went down at (x, y). On the scroll bar an arrow scrolls one row, the track
    // a page towards the pointer, and the thumb is taken hold of.
    Hit press(int x, int y);
    // The pointer moved: a held thumb follows it, otherwise the entry under it is highlighted.
    void pointerMoved(int x, int y);
    // The main button came up: a held thumb is let go.
    void release() { thumbGrab_.reset(); }

    // labels: every entry's text, in list order.
    void draw(RgbCanvas& canvas, const std::vector<std::string>& labels) const;

  private:
    int lastTop() const { return entryCount_ - rowCount_ > 0 ? entryCount_ - rowCount_ : 0; }
    DialogRect rowsRect() const;
    DialogRect trackRect() const;
    // How far the thumb's top moves between the first and the last top entry.
    int thumbTravel() const;
    void scrollTo(int top);
    void scrollIntoView(int index);
    void drawScrollBar(RgbCanvas& canvas) const;

    DialogRect frame_;
    int entryCount_ = 0;
    int rowCount_ = 0;
    int top_ = 0;
    int highlighted_ = 0;
    // While the thumb is held: how far below the thumb's top the pointer took it.
    std::optional<int> thumbGrab_;
};

}  // namespace veldrin::setup
