// The setup dialog's size list: the sizes a display's room brings in, and what Native stands for.
#include "setup/resolution_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldrin::setup {
namespace {

// Gathers every entry's label in index order, as the list shows them with the Windowed box ticked
// or unticked.
std::vector<std::string> labelsOf(const ResolutionEntries& entries, bool windowed) {
    std::vector<std::string> labels;
    for (int i = 0; i < entries.count(); ++i) {
        labels.push_back(entries.label(i, windowed));
    }
    return labels;
}

TEST(ResolutionEntries, ListTheClassicSizesThenTheLargerOnesThatFitThenNative) {
    const std::vector<std::string> classic = {"320x240", "400x300", "512x384", "640x480", "800x600"};
    // Appends the sizes after the five classic ones, which every case expects first, display or
    // not.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> labels = classic;
        labels.insert(labels.end(), more.begin(), more.end());
        return labels;
    };
    struct Case {
        const char* name;
        DisplayRooms rooms;
        std::vector<std::string> fullScreen;  // the labels with "Windowed" unticked
        std::string nativeWindowed;           // Native's label with it ticked
    };
    // Each room pair is the display's full size, then its usable area. The expected Native is the
    // largest 4:3 size that fits: a 1920x1080 display gives 1440x1080 full screen, and a 1920x1050
    // usable area gives 1400x1050 windowed.
    const Case cases[] = {
        {"no display: the classic sizes alone", {}, classic, ""},
        {"800x600: nothing larger fits",
         {{{800, 600}}, {{800, 570}}},
         with({"Native (800x600)"}),
         "Native (760x570)"},
        {"1024x768, a panel below the usable area",
         {{{1024, 768}}, {{1024, 740}}},
         with({"1024x768", "Native (1024x768)"}),
         "Native (984x738)"},
        {"1920x1080: the 4:3 sizes up to its height",
         {{{1920, 1080}}, {{1920, 1050}}},
         with({"1024x768", "1152x864", "1280x960", "1400x1050", "Native (1440x1080)"}),
         "Native (1400x1050)"},
        {"3840x2160: every size",
         {{{3840, 2160}}, {{3840, 2100}}},
         with({"1024x768", "1152x864", "1280x960", "1400x1050", "1600x1200", "1920x1440", "2048x1536",
               "2880x2160", "Native (2880x2160)"}),
         "Native (2800x2100)"},
        {"a usable area that could not be measured: Native in a window is the default size",
         {{{1024, 768}}, std::nullopt},
         with({"1024x768", "Native (1024x768)"}),
         "Native (640x480)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolutionEntries entries(c.rooms);
        EXPECT_EQ(labelsOf(entries, false), c.fullScreen);
        const std::vector<std::string> windowed = labelsOf(entries, true);
        // An empty expected label marks the no-display case. That case has no Native entry, so
        // ticking Windowed must leave the whole list as it was.
        if (c.nativeWindowed.empty()) {
            EXPECT_EQ(windowed, c.fullScreen);
        } else {
            // Only Native's label changes with the tick, so only the last label is compared.
            // isNative must also report that last entry.
            EXPECT_EQ(windowed.back(), c.nativeWindowed);
            EXPECT_TRUE(entries.isNative(entries.count() - 1));
        }
        // The default index names 640x480 in every case, whatever the display brings in.
        EXPECT_EQ(entries.label(ResolutionEntries::defaultIndex(), false), "640x480");
    }
}

TEST(ResolutionEntries, NativeChoosesTheNativeSizeOfTheModeAndSaysItIsNative) {
    const ResolutionEntries entries({{{1024, 768}}, {{1024, 740}}});
    const int native = entries.count() - 1;
    struct Case {
        int index;
        bool windowed;
        VideoChoice expected;
    };
    // The last field is the native flag, and only the Native entry sets it. Native's size follows
    // the tick (1024x768 full screen, 984x738 windowed). Other entries keep their size and only
    // carry the tick through.
    const Case cases[] = {
        {native, false, {1024, 768, false, true}},
        {native, true, {984, 738, true, true}},
        {native - 1, false, {1024, 768, false, false}},
        {0, true, {320, 240, true, false}},
    };
    for (const Case& c : cases) {
        const VideoChoice choice = entries.choice(c.index, c.windowed);
        // Streams the index and the tick so that a failure names its case.
        EXPECT_EQ(choice.width, c.expected.width) << c.index << " " << c.windowed;
        EXPECT_EQ(choice.height, c.expected.height) << c.index << " " << c.windowed;
        EXPECT_EQ(choice.windowed, c.expected.windowed) << c.index << " " << c.windowed;
        EXPECT_EQ(choice.native, c.expected.native) << c.index << " " << c.windowed;
    }
    // The closed box is narrower than the dropped list: Native shows there without its size.
    EXPECT_EQ(entries.fieldLabel(native), "Native");
    // Entries other than Native show the same label in the closed box as in the dropped list.
    EXPECT_EQ(entries.fieldLabel(native - 1), "1024x768");
}

}  // namespace
}  // namespace veldrin::setup
