// The setup dialog's dropped size list: its rows inside the dialog, scrolling by keys, wheel and
// scroll bar, the pointer's highlight, and choosing sizes below its first page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_events.h"
#include "setup/setup_dialog.h"

namespace veldrin::setup {
namespace {

using namespace test_events;

// A 1024x768 screen whose desktop keeps a panel: seven entries, "1024x768" and Native below the
// first five rows.
const DisplayRooms kXgaScreen{{{1024, 768}}, {{1024, 740}}};
// Every size fits: fourteen entries, Native (2880x2160) last.
const DisplayRooms kUhdScreen{{{3840, 2160}}, {{3840, 2100}}};
// The list shows five rows, so scrolled to its end its first row is entry 14 - 5 = 9, with entries
// 9 to 13 on show.
constexpr int kUhdEntries = 14;
constexpr int kUhdLastTop = kUhdEntries - 5;

// The dialog's list as it first opens on 640x480 (its first rows on show): where its rows and
// scroll bar are, for placing the pointer.
DroppedList openedList(const DisplayRooms& rooms) {
    // Builds a dialog that has handled no event and reads its list's geometry. While the top is
    // still 0, these rectangles give where each row will sit on screen once the list is opened.
    return SetupDialog({}, rooms).list();
}

// At top 0, entry `row` sits in screen row `row`. After a scroll, an event aimed at this rectangle
// lands on whichever entry has moved into that row.
DialogRect rowRect(const DisplayRooms& rooms, int row) {
    return openedList(rooms).entryRect(row);
}

// A click on the combo field, which opens the list. It is built once, from the static field
// rectangle, so every test shares it.
const DialogEvent kOpenList = clickAt(SetupDialog::comboFieldRect());

// Feeds the events in order and returns the dialog by value, so each case starts from a fresh
// dialog.
SetupDialog dialogAfter(const DisplayRooms& rooms, const std::vector<DialogEvent>& events) {
    SetupDialog dialog({}, rooms);
    for (const DialogEvent& e : events) {
        dialog.handle(e);
    }
    return dialog;
}

TEST(SetupDialogList, ShowsFiveRowsInsideTheDialogAndABarWhenThereAreMore) {
    // The box is 66 units (107 pixels) tall with its list: a 21-pixel field leaves five rows.
    EXPECT_EQ(kMostListRows, 5);
    const DialogRect field = SetupDialog::comboFieldRect();
    // The rooms run from no display to the UHD screen. Without a display the list ends at 800x600,
    // which gives five entries, so both a list that fits its rows and lists that scroll are
    // checked.
    const DisplayRooms roomsOf[] = {{}, {{{800, 600}}, {{800, 600}}}, kXgaScreen, kUhdScreen};
    for (const DisplayRooms& rooms : roomsOf) {
        const SetupDialog dialog({}, rooms);
        const int entries = dialog.entries().count();
        SCOPED_TRACE(entries);
        const DroppedList& list = dialog.list();
        EXPECT_EQ(list.rowCount(), std::min(entries, 5));
        EXPECT_EQ(list.scrolls(), entries > 5);
        const DialogRect frame = list.frame();
        EXPECT_EQ(frame.x, field.x);
        EXPECT_GE(frame.width, field.width);
        // The frame's bottom pixel row is the field's top row. For a field at y = 300 and a frame
        // 81 high, the frame starts at y = 220.
        EXPECT_EQ(frame.y + frame.height - 1, field.y) << "lies on the field's top edge";
        // The dropped frame must fit in the combo box's rectangle once the field's own height is
        // taken off.
        EXPECT_LE(frame.height, kResolutionComboRect.height - kComboFieldHeight);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.x + frame.width, kSetupDialogWidth);
        // Every entry's text, Native with either size, fits its row beside the scroll bar.
        const DialogRect row = list.entryRect(list.top());
        for (int i = 0; i < entries; ++i) {
            for (bool windowed : {false, true}) {
                // Both windowed forms are checked because Native's label carries a different size
                // in each, for example "Native (1024x768)" and "Native (984x738)" on the XGA
                // screen.
                EXPECT_LE(DroppedList::kTextIndent + textWidth(dialog.entries().label(i, windowed)),
                          row.width)
                    << dialog.entries().label(i, windowed);
            }
        }
        if (list.scrolls()) {
            const DialogRect bar = list.scrollBarRect();
            // The bar starts right after the rows and stops one pixel short of the frame's right
            // edge. It is exactly as tall as the five rows.
            EXPECT_EQ(bar.x, row.x + row.width);
            EXPECT_EQ(bar.x + bar.width, frame.x + frame.width - 1);
            EXPECT_EQ(bar.height, 5 * DroppedList::kRowHeight);
        }
    }
}

TEST(SetupDialogList, KeysMoveTheHighlightAndScrollItIntoView) {
    // Fourteen entries in five rows; the list opens on 640x480 (entry 3) with the first five on show.
    struct Case {
        std::vector<DialogKey> keys;
        int highlighted;
        int top;
    };
    // Each case is traced from highlight 3 with top 0. Two Downs reach 5, past the last row (4),
    // so top becomes 5 - 4 = 1. Three Downs reach 6 with top 2, and three Ups back to 3 leave top
    // at 2 because 3 is still on show. Page Down moves five entries to 8, with top 4. Page Up then
    // moves to 3, above top 4, so top follows it to 3. Keys past either end stop at entry 0 or
    // entry 13.
    const Case cases[] = {
        {{}, 3, 0},
        {{kDown}, 4, 0},
        {{kDown, kDown}, 5, 1},
        {{kDown, kDown, kDown, kUp, kUp, kUp}, 3, 2},
        {{kHome, kUp}, 0, 0},
        {{kPageDown}, 8, 4},
        {{kPageDown, kPageDown, kPageDown}, kUhdEntries - 1, kUhdLastTop},
        {{kPageDown, kPageUp}, 3, 3},
        {{kEnd}, kUhdEntries - 1, kUhdLastTop},
        {{kEnd, kDown}, kUhdEntries - 1, kUhdLastTop},
        {{kEnd, kHome}, 0, 0},
    };
    for (const Case& c : cases) {
        SetupDialog dialog({}, kUhdScreen);
        // Focus starts on Demo. Two Tabs reach the size combo, and Space opens its list without
        // moving the selection.
        dialog.handle(key(kTab));
        dialog.handle(key(kTab));
        dialog.handle(key(kSpace));
        for (DialogKey k : c.keys) {
            dialog.handle(key(k));
        }
        // Subtracting the array start from the case's address gives the case's index for the
        // trace.
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        ASSERT_TRUE(dialog.listOpen());
        EXPECT_EQ(dialog.highlighted(), c.highlighted);
        EXPECT_EQ(dialog.list().top(), c.top);
        EXPECT_EQ(dialog.selection(), 3) << "only Enter, Space, Tab or a click takes the highlight";
    }
}

TEST(SetupDialogList, TheWheelScrollsTheOpenListAndHighlightsWhatComesUnderThePointer) {
    const DialogRect demo = kDemoButtonRect;
    const DialogRect firstRow = rowRect(kUhdScreen, 0);
    struct Case {
        const char* name;
        std::vector<DialogEvent> events;
        int highlighted;
        int top;
    };
    // A positive turn scrolls down by three rows. Two turns over the first row give top 6, so
    // entry 6 comes under the pointer and is lit. Ten turns ask for 30 rows and stop at top 9.
    // Then +1 and -5 ask for 3 - 15 and stop at 0.
    const Case cases[] = {
        {"a turn scrolls three rows; the highlight stays where the pointer is not",
         {wheel(1, demo.x, demo.y)},
         3,
         3},
        {"the entry coming under the pointer is highlighted", {wheel(2, firstRow.x, firstRow.y)}, 6, 6},
        {"the list stops at its end", {wheel(10, demo.x, demo.y)}, 3, kUhdLastTop},
        {"and at its start", {wheel(1, demo.x, demo.y), wheel(-5, demo.x, demo.y)}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DialogEvent> events = {kOpenList};
        events.insert(events.end(), c.events.begin(), c.events.end());
        const SetupDialog dialog = dialogAfter(kUhdScreen, events);
        ASSERT_TRUE(dialog.listOpen());
        EXPECT_EQ(dialog.highlighted(), c.highlighted);
        EXPECT_EQ(dialog.list().top(), c.top);
    }
    // A closed list ignores the wheel.
    const SetupDialog closed = dialogAfter(
        kUhdScreen,
        {key(kTab), key(kTab), wheel(3, SetupDialog::comboFieldRect().x, SetupDialog::comboFieldRect().y)});
    // Two Tabs focus the combo without opening it, so the wheel over its field neither opens the
    // list nor steps the selection.
    EXPECT_FALSE(closed.listOpen());
    EXPECT_EQ(closed.selection(), 3);
}

TEST(SetupDialogList, TheScrollBarsArrowsScrollARowItsTrackAPage) {
    const DroppedList list = openedList(kUhdScreen);
    const DialogRect up = list.upArrowRect();
    const DialogRect down = list.downArrowRect();
    const int trackTop = up.y + up.height;
    const int trackBottom = down.y;
    // The thumb is to the track what five rows are to fourteen entries, and starts at its top.
    const DialogRect thumb = list.thumbRect();
    EXPECT_EQ(thumb.y, trackTop);
    // With integer division, the thumb height is the track height times 5/14, rounded down.
    EXPECT_EQ(thumb.height, (trackBottom - trackTop) * 5 / kUhdEntries);
    // Two pixels above the down arrow lies in the track below the thumb while the list is at its
    // start. Two pixels below the up arrow is above the thumb only after a scroll; at top 0 the
    // thumb starts at trackTop.
    const DialogEvent belowThumb = clickAt(down.x + 3, trackBottom - 2);
    const DialogEvent aboveThumb = clickAt(up.x + 3, trackTop + 2);
    struct Case {
        const char* name;
        std::vector<DialogEvent> events;
        int top;
    };
    // A track click pages by five rows, so two pages ask for 10 and stop at 9. Going below and
    // then above the thumb pages 0 to 5 and back to 0.
    const Case cases[] = {
        {"down arrow", {clickAt(down)}, 1},
        {"down arrow twice", {clickAt(down), clickAt(down)}, 2},
        {"up arrow at the start", {clickAt(up)}, 0},
        {"down then up", {clickAt(down), clickAt(up)}, 0},
        {"the track below the thumb", {belowThumb}, 5},
        {"twice, stopping at the end", {belowThumb, belowThumb}, kUhdLastTop},
        {"below, then above the thumb", {belowThumb, aboveThumb}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DialogEvent> events = {kOpenList};
        events.insert(events.end(), c.events.begin(), c.events.end());
        const SetupDialog dialog = dialogAfter(kUhdScreen, events);
        ASSERT_TRUE(dialog.listOpen()) << "the scroll bar does not close the list";
        EXPECT_EQ(dialog.list().top(), c.top);
        // Scroll bar clicks move neither the highlight nor the dialog's outcome.
        EXPECT_EQ(dialog.highlighted(), 3);
        EXPECT_EQ(dialog.outcome(), DialogOutcome::kOpen);
    }
    // At the end the thumb meets the down arrow.
    const SetupDialog atEnd = dialogAfter(kUhdScreen, {kOpenList, key(kEnd)});
    // At top 9 the thumb's bottom edge reaches the down arrow, so the thumb's travel spans the
    // whole scroll range.
    EXPECT_EQ(atEnd.list().thumbRect().y + atEnd.list().thumbRect().height, trackBottom);
}

TEST(SetupDialogList, TheThumbFollowsThePointerWhileHeld) {
    const DialogRect thumb = openedList(kUhdScreen).thumbRect();
    const int x = thumb.x + thumb.width / 2;
    const int y = thumb.y + 2;
    // Travel is the free track between the thumb's bottom and the down arrow: how far the thumb
    // can move from its start.
    const int travel = openedList(kUhdScreen).downArrowRect().y - thumb.y - thumb.height;
    SetupDialog dialog({}, kUhdScreen);
    dialog.handle(kOpenList);
    dialog.handle(clickAt(x, y));
    EXPECT_TRUE(dialog.list().thumbHeld());
    dialog.handle(moveTo(x, y + travel / 3));
    // A third of the travel maps to a third of the scroll range: 9 / 3 = 3.
    EXPECT_EQ(dialog.list().top(), kUhdLastTop / 3);
    dialog.handle(moveTo(x + 40, y + 500));  // far past the track, and off the bar: held all the same
    EXPECT_EQ(dialog.list().top(), kUhdLastTop);
    // Moving back to the press point returns the top to 0, so the top follows the pointer's
    // distance from where the thumb was pressed.
    dialog.handle(moveTo(x, y));
    EXPECT_EQ(dialog.list().top(), 0);
    dialog.handle(releaseAt(x, y));
    EXPECT_FALSE(dialog.list().thumbHeld());
    dialog.handle(moveTo(x, y + travel));
    EXPECT_EQ(dialog.list().top(), 0) << "a released thumb stays";
    EXPECT_TRUE(dialog.listOpen());
    EXPECT_EQ(dialog.highlighted(), 3) << "the thumb's travel over no row highlights nothing";
}

TEST(SetupDialogList, ThePointerHighlightsTheEntryUnderIt) {
    SetupDialog dialog({}, kXgaScreen);
    // Pointer moves over row positions do nothing while the list is closed.
    dialog.handle(moveTo(rowRect(kXgaScreen, 0)));
    EXPECT_EQ(dialog.highlighted(), 3) << "a closed list has no highlight to move";
    dialog.handle(kOpenList);
    // On the XGA screen the list opens with top 0, since entry 3 is within the first page, so row
    // 1 holds entry 1.
    dialog.handle(moveTo(rowRect(kXgaScreen, 1)));
    EXPECT_EQ(dialog.highlighted(), 1);
    dialog.handle(moveTo(kDemoButtonRect));
    EXPECT_EQ(dialog.highlighted(), 1) << "off the rows the highlight stays";
    dialog.handle(key(kEnter));
    // Enter takes the highlighted entry 1, 400x300, even though the pointer has left the rows.
    EXPECT_EQ(dialog.choice().width, 400);
}

struct Choosing {
    const char* name;
    DisplayRooms rooms;
    std::vector<DialogEvent> events;
    VideoChoice expected;
};

// The XGA screen's fifth row and the UHD screen's second row, as placed while the list is at its
// start. After a scroll they hold later entries.
std::vector<Choosing> choosingBelowTheFirstPage() {
    const DialogRect lastRow = rowRect(kXgaScreen, 4);
    const DialogRect secondRow = rowRect(kUhdScreen, 1);
    // Traced: two Downs from 3 reach XGA entry 5, "1024x768", and End reaches entry 6, Native.
    // With the list closed, Page Down steps 3 to 8 (1400x1050). One turn on XGA asks for top 3 and
    // stops at 2, so the fifth row is entry 6, Native. Two turns on UHD give top 6, so the second
    // row is entry 7 (1280x960). Three turns give top 9, so the second row is entry 10
    // (1920x1440).
    return {
        {"keyboard: two down from 640x480 to 1024x768",
         kXgaScreen,
         {key(kTab), key(kTab), key(kSpace), key(kDown), key(kDown), key(kEnter)},
         {1024, 768, false, false}},
        {"keyboard: End is Native, full screen",
         kXgaScreen,
         {key(kTab), key(kTab), key(kSpace), key(kEnd), key(kEnter)},
         {1024, 768, false, true}},
        {"keyboard: Native in a window has the usable area's size",
         kXgaScreen,
         {clickAt(kWindowedBoxRect), kOpenList, key(kEnd), key(kEnter)},
         {984, 738, true, true}},
        {"keyboard, list closed: Page Down steps a page",
         kUhdScreen,
         {key(kTab), key(kTab), key(kPageDown), key(kEnter)},
         {1400, 1050, false, false}},
        {"keyboard, list closed: End is Native",
         kUhdScreen,
         {key(kTab), key(kTab), key(kEnd), key(kEnter)},
         {2880, 2160, false, true}},
        {"wheel: the last row after a turn is Native",
         kXgaScreen,
         {kOpenList, wheel(1, lastRow.x + 5, lastRow.y + 5), clickAt(lastRow), clickAt(kDemoButtonRect)},
         {1024, 768, false, true}},
        {"wheel: two turns, the second row",
         kUhdScreen,
         {kOpenList, wheel(1, kDemoButtonRect.x, kDemoButtonRect.y),
          wheel(1, kDemoButtonRect.x, kDemoButtonRect.y), clickAt(secondRow), clickAt(kDemoButtonRect)},
         {1280, 960, false, false}},
        {"wheel, then Enter takes the entry under the pointer",
         kUhdScreen,
         {kOpenList, wheel(3, secondRow.x + 5, secondRow.y + 5), key(kEnter)},
         {1920, 1440, false, false}},
    };
}

TEST(SetupDialogList, EntriesBelowTheFirstPageCanBeChosen) {
    for (const Choosing& c : choosingBelowTheFirstPage()) {
        SCOPED_TRACE(c.name);
        SetupDialog dialog({}, c.rooms);
        for (const DialogEvent& e : c.events) {
            // Asserting before each event shows that no earlier event already ended the dialog.
            ASSERT_EQ(dialog.outcome(), DialogOutcome::kOpen) << "ended before its last event";
            dialog.handle(e);
        }
        ASSERT_EQ(dialog.outcome(), DialogOutcome::kDemo);
        const VideoChoice choice = dialog.choice();
        EXPECT_EQ(choice.width, c.expected.width);
        EXPECT_EQ(choice.height, c.expected.height);
        EXPECT_EQ(choice.windowed, c.expected.windowed);
        EXPECT_EQ(choice.native, c.expected.native);
    }
}

TEST(SetupDialogList, ARememberedChoiceIsPreselectedWhereTheListHoldsIt) {
    struct Case {
        const char* name;
        DisplayRooms rooms;
        VideoChoice start;
        std::string selected;  // the entry's text in the list
        int top;               // the list's first row when it opens
    };
    // The top when the list opens keeps the selection on the last row. Native is XGA entry 6,
    // giving top 6 - 4 = 2, and "1024x768" is entry 5, giving top 1. Sizes the list does not hold
    // fall back to 640x480 with top 0.
    const Case cases[] = {
        {"native", kXgaScreen, {1024, 768, false, true}, "Native (1024x768)", 2},
        {"native in a window", kXgaScreen, {640, 480, true, true}, "Native (984x738)", 2},
        {"a larger size the screen has room for", kXgaScreen, {1024, 768, false, false}, "1024x768", 1},
        {"a larger size it has no room for: the default",
         kXgaScreen,
         {1152, 864, false, false},
         "640x480",
         0},
        {"native without a display: the default", {}, {1024, 768, false, true}, "640x480", 0},
        {"a classic size", kUhdScreen, {800, 600, true, false}, "800x600", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupDialog dialog({}, c.rooms, c.start);
        EXPECT_EQ(dialog.entries().label(dialog.selection(), c.start.windowed), c.selected);
        dialog.handle(kOpenList);
        EXPECT_EQ(dialog.highlighted(), dialog.selection());
        EXPECT_EQ(dialog.list().top(), c.top);
    }
}

}  // namespace
}  // namespace veldrin::setup
