// The setup dialog without a display: choices to outcomes, its picture area, and its run loop.
#include "setup/setup_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "dialog_events.h"

namespace veldrin::setup {
namespace {

using namespace test_events;

struct Scenario {
    const char* name;
    std::vector<DialogEvent> events;
    DialogOutcome outcome;
    VideoChoice choice;  // checked for "Demo"
};

std::vector<Scenario> scenarios() {
    const DialogRect field = SetupDialog::comboFieldRect();
    // The list geometry comes from a dialog with no display, whose list ends at 800x600.
    const DroppedList list = SetupDialog({}).list();
    // The traces show the focus order Demo, Die, combo, Windowed. In the 320x240 case, four Ups
    // from entry 3 stop at 0. A click on the Windowed box also focuses it, since the Space that
    // follows unticks it. The shifted Tabs reach the combo backwards, and three Downs from 3 stop
    // at 800x600, entry 4.
    return {
        {"Enter at once: 640 x 480 full screen", {key(kEnter)}, DialogOutcome::kDemo, {640, 480, false}},
        {"Demo clicked at once", {clickAt(kDemoButtonRect)}, DialogOutcome::kDemo, {640, 480, false}},
        {"Space on the first control, Demo", {key(kSpace)}, DialogOutcome::kDemo, {640, 480, false}},
        {"Die clicked", {clickAt(kDieButtonRect)}, DialogOutcome::kDie, {}},
        {"Escape", {key(kEscape)}, DialogOutcome::kDie, {}},
        {"window closed", {kClose}, DialogOutcome::kDie, {}},
        {"Tab to Die, Space", {key(kTab), key(kSpace)}, DialogOutcome::kDie, {}},
        {"keyboard: 320 x 240 in a window",
         {key(kTab), key(kTab), key(kUp), key(kUp), key(kUp), key(kUp), key(kTab), key(kSpace), key(kEnter)},
         DialogOutcome::kDemo,
         {320, 240, true}},
        {"mouse: 320 x 240 in a window",
         {clickAt(field), clickAt(list.entryRect(0)), clickAt(kWindowedBoxRect), clickAt(kDemoButtonRect)},
         DialogOutcome::kDemo,
         {320, 240, true}},
        {"the list's highlight counts for Enter",
         {clickAt(field), key(kDown), key(kEnter)},
         DialogOutcome::kDemo,
         {800, 600, false}},
        {"Escape closes the open list, leaving its highlight; a second Escape is Die",
         {clickAt(field), key(kDown), key(kEscape), key(kEscape)},
         DialogOutcome::kDie,
         {}},
        {"Escape closes the open list and the selection stays",
         {clickAt(field), key(kDown), key(kEscape), key(kEnter)},
         DialogOutcome::kDemo,
         {640, 480, false}},
        {"a click beside the open list only closes it",
         {clickAt(field), key(kUp), clickAt(5, 5), key(kEnter)},
         DialogOutcome::kDemo,
         {640, 480, false}},
        {"the closed list steps and stops at its ends",
         {key(kTab, true), key(kTab, true), key(kDown), key(kDown), key(kDown), key(kEnter)},
         DialogOutcome::kDemo,
         {800, 600, false}},
        {"Windowed ticked twice is unticked",
         {clickAt(kWindowedBoxRect), key(kSpace), key(kEnter)},
         DialogOutcome::kDemo,
         {640, 480, false}},
        {"arrows move between controls: Right to Die",
         {key(DialogKey::kRight), key(kSpace)},
         DialogOutcome::kDie,
         {}},
        {"other keys and clicks on nothing change nothing",
         {key(DialogKey::kOther), clickAt(10, 440), clickAt(kResolutionLabelRect), key(kEnter)},
         DialogOutcome::kDemo,
         {640, 480, false}},
    };
}

TEST(SetupDialog, ChoicesLeadToTheirOutcomes) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        SetupDialog dialog({});
        for (const DialogEvent& e : s.events) {
            // Checking before each event catches a scenario whose dialog ends before its script
            // runs out.
            ASSERT_EQ(dialog.outcome(), DialogOutcome::kOpen) << "ended before its last event";
            dialog.handle(e);
        }
        ASSERT_EQ(dialog.outcome(), s.outcome);
        if (s.outcome == DialogOutcome::kDemo) {
            const VideoChoice choice = dialog.choice();
            EXPECT_EQ(choice.width, s.choice.width);
            EXPECT_EQ(choice.height, s.choice.height);
            EXPECT_EQ(choice.windowed, s.choice.windowed);
        }
    }
}

TEST(SetupDialog, StartsWith640x480SelectedWindowedUntickedAndDemoFocused) {
    const SetupDialog dialog({});
    EXPECT_EQ(frameSizeName(kClassicFrameSizes[dialog.selection()]), "640x480");
    EXPECT_FALSE(dialog.windowedTicked());
    EXPECT_EQ(dialog.focus(), DialogControl::kDemo);
    EXPECT_FALSE(dialog.listOpen());
}

TEST(SetupDialog, ControlsSitWhereTheDialogUnitsPutThem) {
    // 1 unit is 1.5 pixels across and 1.625 down (the dialog font's base units 6 and 13).
    EXPECT_EQ(kSetupDialogWidth, 512);
    // Of these sizes only the width, 512, is 1.5 times a whole number of units, 341⅓ being none.
    EXPECT_EQ(kSetupDialogHeight, 449);
    EXPECT_EQ(kDemoButtonRect.x, 155);
    EXPECT_EQ(kDemoButtonRect.y, 418);
    EXPECT_EQ(kDemoButtonRect.width, 75);
    EXPECT_EQ(kDemoButtonRect.height, 23);
    EXPECT_EQ(kDieButtonRect.x, 281);
    // Every control lies below the picture; the opened list drops over it, inside the dialog.
    for (const DialogRect& r : {kDemoButtonRect, kDieButtonRect, SetupDialog::comboFieldRect(),
                                kWindowedBoxRect, kResolutionLabelRect}) {
        // Each control's top lies on or below the picture's bottom, and each stays inside the
        // dialog.
        EXPECT_GE(r.y, kSetupPictureHeight);
        EXPECT_LE(r.y + r.height, kSetupDialogHeight);
        EXPECT_LE(r.x + r.width, kSetupDialogWidth);
    }
    EXPECT_GE(SetupDialog({}).list().frame().y, 0);
}

// A bottom-up 24-bit picture with the grey fill, memory row 382 (screen row 1) in one colour
// and memory row 0 (the bottom row on screen) in another, bytes blue, green, red.
std::vector<std::uint8_t> markedPicture() {
    // Rows are packed three bytes a pixel with no padding, so pixel (x, row) starts at byte (row *
    // width + x) * 3.
    std::vector<std::uint8_t> memory(kSetupPictureWidth * kSetupPictureHeight * 3, kSetupPictureFill);
    for (int x = 0; x < kSetupPictureWidth; ++x) {
        std::uint8_t* second = memory.data() + (382 * kSetupPictureWidth + x) * 3;
        second[0] = 0x01;
        second[1] = 0x02;
        second[2] = 0x03;
        std::uint8_t* bottom = memory.data() + x * 3;
        bottom[0] = 0x10;
        bottom[1] = 0x20;
        bottom[2] = 0x30;
    }
    return memory;
}

TEST(SetupDialog, ShowsThePictureUprightWithItsGreyTopRow) {
    RgbCanvas canvas(kSetupDialogWidth, kSetupDialogHeight);
    SetupDialog(markedPicture()).render(canvas);
    for (int x = 0; x < kSetupPictureWidth; ++x) {
        // Screen row 0 comes from the last memory row, left at the fill, which reads 0x3F in each
        // channel.
        const Rgb top = canvas.at(x, 0);
        ASSERT_EQ(top.red, 0x3F);
        ASSERT_EQ(top.green, 0x3F);
        ASSERT_EQ(top.blue, 0x3F);
        const Rgb second = canvas.at(x, 1);
        // Red comes from the third stored byte and blue from the first, so the blue-green-red
        // order is turned into RGB.
        ASSERT_EQ(second.red, 0x03);
        ASSERT_EQ(second.blue, 0x01);
        const Rgb bottom = canvas.at(x, kSetupPictureHeight - 1);
        ASSERT_EQ(bottom.red, 0x30);
        ASSERT_EQ(bottom.blue, 0x10);
    }
}

TEST(BitmapFont, HasEveryPrintableCharacterOnItsGrid) {
    for (char c = kFontFirstCharacter; c <= kFontLastCharacter; ++c) {
        const std::string rows = glyphRows(c);
        int rowCount = 1;
        // Glyph rows are separated by '/', so the first slash's position gives the first row's
        // width, which every other row must match.
        std::size_t width = rows.find('/');
        // Each slash ends one row. The row after the last slash is counted by the starting
        // rowCount of 1, but its width is not checked.
        for (std::size_t start = 0, slash; (slash = rows.find('/', start)) != std::string::npos;
             start = slash + 1) {
            EXPECT_EQ(slash - start, width) << "ragged glyph for '" << c << "'";
            ++rowCount;
        }
        EXPECT_EQ(rowCount, kFontCellHeight) << "glyph for '" << c << "'";
        EXPECT_EQ(rows.find_first_not_of("#./"), std::string::npos) << "glyph for '" << c << "'";
    }
    EXPECT_EQ(glyphRows('\n'), nullptr);
    // The width is the glyphs' widths with one pixel between neighbours and none after the last.
    EXPECT_EQ(textWidth("Die"), 5 + 1 + 3 + 1 + 5);
    EXPECT_EQ(textWidth(""), 0);
}

// A dialog window that plays back events and remembers what it was asked to do.
class ScriptedWindow final : public platform::DialogWindow {
  public:
    // Records the requested size and title. When canOpen is false it reports "no display" through
    // the error out-parameter.
    bool open(int width, int height, const std::string& title, std::string& error) override {
        openedWidth = width;
        openedHeight = height;
        openedTitle = title;
        if (!canOpen) {
            error = "no display";
        }
        return canOpen;
    }
    // Only the first pixel's three bytes are kept, enough to check the picture's top-left colour.
    void show(const std::uint8_t* rgb) override {
        ++shown;
        firstPixel = {rgb[0], rgb[1], rgb[2]};
    }
    // Returns kClose when the script is used up, which ends the dialog as Die instead of waiting
    // forever.
    DialogEvent waitEvent() override {
        if (events.empty()) {
            ADD_FAILURE() << "the dialog waited for more events than the script has";
            return kClose;
        }
        const DialogEvent e = events.front();
        events.pop_front();
        return e;
    }
    void close() override { ++closed; }

    bool canOpen = true;
    std::deque<DialogEvent> events;
    int openedWidth = 0;
    int openedHeight = 0;
    std::string openedTitle;
    int shown = 0;
    int closed = 0;
    Rgb firstPixel;
};

TEST(RunSetupDialog, ShowsTheDialogUntilDemoAndHandsBackTheChoice) {
    ScriptedWindow window;
    // Two Tabs reach the combo, Down steps 640x480 to 800x600, the third Tab reaches Windowed and
    // Space ticks it.
    window.events = {key(kTab), key(kTab), key(kDown), key(kTab), key(kSpace), clickAt(kDemoButtonRect)};
    VideoChoice choice;
    std::string error;
    EXPECT_EQ(runSetupDialog(window, markedPicture(), {}, choice, error), SetupDialogResult::kDemo);
    EXPECT_EQ(window.openedWidth, kSetupDialogWidth);
    EXPECT_EQ(window.openedHeight, kSetupDialogHeight);
    EXPECT_EQ(window.openedTitle, "Veldrin");
    EXPECT_EQ(window.shown, 6);  // once at the start, then after every event that changed it
    EXPECT_EQ(window.firstPixel.red, 0x3F);
    EXPECT_EQ(window.closed, 1);
    EXPECT_EQ(choice.width, 800);
    EXPECT_EQ(choice.height, 600);
    EXPECT_TRUE(choice.windowed);
}

TEST(RunSetupDialog, ShowsAPictureOnlyWhenTheDialogChanged) {
    // The pointer moving over the dialog changes nothing until it moves over the open list's rows.
    const DialogRect firstRow = SetupDialog({}).list().entryRect(0);
    ScriptedWindow window;
    window.events = {moveTo(10, 10),
                     moveTo(20, 20),
                     clickAt(SetupDialog::comboFieldRect()),
                     moveTo(firstRow.x + 2, firstRow.y + 2),
                     moveTo(firstRow.x + 3, firstRow.y + 3),
                     key(kEscape),
                     key(kEscape)};
    VideoChoice choice;
    std::string error;
    // The second move stays on the same row, so it changes nothing and draws no new picture.
    EXPECT_EQ(runSetupDialog(window, {}, {}, choice, error), SetupDialogResult::kDie);
    EXPECT_EQ(window.shown, 4);  // at the start, the list opened, its first row lit, the list closed
}

TEST(RunSetupDialog, DieLeavesTheChoiceAloneAndClosesTheWindow) {
    ScriptedWindow window;
    window.events = {key(kUp), key(kEscape)};
    VideoChoice choice{400, 300, true};
    std::string error;
    EXPECT_EQ(runSetupDialog(window, {}, {}, choice, error), SetupDialogResult::kDie);
    EXPECT_EQ(window.closed, 1);
    // The Up stepped only the dialog's own selection; Die leaves the caller's choice as it was.
    EXPECT_EQ(choice.width, 400);
}

TEST(RunSetupDialog, AWindowThatCannotOpenIsReported) {
    ScriptedWindow window;
    window.canOpen = false;
    VideoChoice choice;
    std::string error;
    EXPECT_EQ(runSetupDialog(window, {}, {}, choice, error), SetupDialogResult::kUnavailable);
    EXPECT_EQ(error, "no display");
    EXPECT_EQ(window.shown, 0);
    // The failed open leaves the choice reading 640 wide and full screen, and nothing is drawn.
    EXPECT_EQ(choice.width, 640);
    EXPECT_FALSE(choice.windowed);
}

TEST(RunSetupDialog, StartsOnTheChoiceItIsGiven) {
    // The remembered choice is preselected: Enter at once hands it back, and the arrows step
    // from it, not from the default size.
    struct Case {
        VideoChoice start;
        std::vector<platform::DialogEvent> events;
        VideoChoice expected;
    };
    // 800x600 starts on entry 4, and Up steps to 640x480. Three Tabs reach the Windowed box, and
    // Space unticks the remembered window. 1024x768 is not in the list without a display, so the
    // size falls back while windowed stays as given.
    const Case cases[] = {
        {{320, 240, true}, {key(kEnter)}, {320, 240, true}},
        {{800, 600, false}, {key(kTab), key(kTab), key(kUp), key(kEnter)}, {640, 480, false}},
        {{512, 384, true}, {key(kTab), key(kTab), key(kTab), key(kSpace), key(kEnter)}, {512, 384, false}},
        // A size the list does not hold: the list's default, the window choice as given.
        {{1024, 768, true}, {key(kEnter)}, {640, 480, true}},
    };
    for (const Case& c : cases) {
        ScriptedWindow window;
        window.events.assign(c.events.begin(), c.events.end());
        VideoChoice choice = c.start;
        std::string error;
        ASSERT_EQ(runSetupDialog(window, {}, {}, choice, error), SetupDialogResult::kDemo);
        EXPECT_EQ(choice.width, c.expected.width) << c.start.width;
        EXPECT_EQ(choice.height, c.expected.height) << c.start.width;
        EXPECT_EQ(choice.windowed, c.expected.windowed) << c.start.width;
    }
}

}  // namespace
}  // namespace veldrin::setup
