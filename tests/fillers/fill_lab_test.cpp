// The fill lab: a file of a few hundred random triangles of every type draws into a PNG; bad input is
// reported with its line and exit status 2.
#include "fill_lab.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "image_diff.h"

namespace veldrin {
namespace {

// Each test works in its own temporary folder. SetUp writes the two input pictures there, and run
// writes the input text there and points the lab at those files.
class FillLabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the running test, so no two tests share an input.txt or an
        // out.png.
        directory_ =
            std::filesystem::path(::testing::TempDir()) /
            ("fill-lab-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(directory_);
        // A fixed seed makes the checker picture the same on every run.
        std::mt19937 random(12);
        std::vector<std::uint32_t> texels(256 * 256);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // With a width of 256, bit 4 of the index picks a 16-pixel column stripe and bit 12 a
            // 16-pixel row stripe. Squares of 16 by 16 alternate between one fixed colour and
            // random dark colours, each channel masked to 0x3F.
            texels[i] = ((i >> 4) & 1) != ((i >> 12) & 1) ? 0xE0C040 : (random() & 0x3F3F3F);
        }
        ASSERT_TRUE(testing::writePng(path("checker.png"), texels.data(), 256, 256));
        std::vector<std::uint8_t> heights(256 * 256);
        for (std::size_t i = 0; i < heights.size(); ++i) {
            // The cast keeps the low 8 bits of the mixed index.
            heights[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8) * 13);
        }
        // This uses libpng's simplified writer. It takes a zeroed struct, a version, a size and a
        // format, and a stride of 0 means the rows are packed.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 256;
        image.height = 256;
        image.format = PNG_FORMAT_GRAY;
        ASSERT_NE(png_image_write_to_file(&image, path("heights.png").c_str(), 0, heights.data(), 0, nullptr),
                  0);
    }

    std::string path(const std::string& name) const { return (directory_ / name).string(); }

    int run(const std::string& text, std::string& errors) {
        // The temporary stream is flushed and closed at the end of this statement, before
        // runFillLab opens the file.
        std::ofstream(path("input.txt")) << text;
        std::ostringstream messages;
        const int status = tools::runFillLab(path("input.txt"), path("out.png"), messages);
        errors = messages.str();
        return status;
    }

    std::filesystem::path directory_;
};

TEST_F(FillLabTest, DrawsAFewHundredRandomTrianglesOfEveryType) {
    std::ostringstream text;
    text << "# random triangles\nsize 320 240\nclear 102030\ntexture 0 checker.png\nbump 3 heights.png\n"
         << "ramp 1.0 0.8 0.5 0.9\n";
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int kTriangles = 300;
    for (int i = 0; i < kTriangles; ++i) {
        // The type runs through 0 to 5. Only type 5 gets bump page 3; the others pass -1.
        const int type = i % 6;
        text << "tri " << type << " 0 " << (type == 5 ? 3 : -1);
        const float cx = unit(random) * 1.6f - 0.8f;
        const float cy = unit(random) * 1.6f - 0.8f;
        const float z = 1.0f + unit(random) * 4.0f;
        for (int k = 0; k < 3; ++k) {
            // clockwise on the screen: angles grow downward from +x
            const float angle = 2.0944f * static_cast<float>(k) + unit(random);
            const float radius = 0.05f + unit(random) * 0.3f;
            text << "  " << (cx + radius * std::cos(angle)) * z << " " << (cy + radius * std::sin(angle)) * z
                 << " " << z + unit(random) << " " << unit(random) * 3e7f << " " << unit(random) * 3e7f << " "
                 << unit(random) * 65000 << " " << unit(random) * 65000 << " " << unit(random) * 65000;
        }
        text << "\n";
    }
    // One triangle behind the eye: skipped with a message.
    text << "tri 0 0 -1  0 0 -1 0 0 0 0 0  1 0 -1 0 0 0 0 0  0 1 -1 0 0 0 0 0\n";
    std::string errors;
    ASSERT_EQ(run(text.str(), errors), 0) << errors;
    EXPECT_NE(errors.find(":" + std::to_string(7 + kTriangles) + ": triangle skipped"), std::string::npos)
        << errors;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path("out.png").c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 240u);
    std::size_t background = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        // Clear colour 102030 marks the background, so a pixel of exactly 0x10, 0x20, 0x30 was
        // left uncovered.
        background += rgb[i] == 0x10 && rgb[i + 1] == 0x20 && rgb[i + 2] == 0x30;
    }
    // The triangles cover more than half the frame but not all of it.
    EXPECT_LT(background, rgb.size() / 3 / 2) << "most of the target should be covered";
    EXPECT_GT(background, 0u);
}

TEST_F(FillLabTest, BadInputNamesItsLineAndExitsWith2) {
    // Each line gives three corners of eight numbers after the type, texture page and bump page.
    const std::string tri = " 0 0 1 0 0 0 0 0  1 0 1 0 0 0 0 0  0 1 1 0 0 0 0 0\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"size 8 8\nfrobnicate 3\n", ":2: unknown word 'frobnicate'"},
        {"size 8\n", ":1: 'size' takes 2 values, not 1"},
        {"size 8 8\n\n# comment\nclear 12345G\n", ":4: colour '12345G' is not RRGGBB"},
        {"size 8 8\ntexture 0 missing.png\n", ":2: cannot read PNG"},
        {"size 8 8\ntexture 0 heights.png\n", ":2: PNG"},
        {"size 8 8\ntexture 0 checker.png\ntri 6 0 -1" + tri, ":3: filler type 6 is not 0 to 5"},
        {"size 8 8\ntexture 0 checker.png\ntri 5 0 -1" + tri, ":3: filler type 5 needs a bump page"},
        {"size 8 8\ntri 0 1 -1" + tri, ":2: texture page 1 was not given"},
        {"clear 000000\n", ":1: 'clear' before 'size'"},
        {"view 0 0 0 1 0 0 0 1 0 0 0 x\n", ":1: view value 'x' is not a number"},
        {"# nothing\n", "no 'size' line"},
    };
    for (const auto& c : cases) {
        std::string errors;
        // Every bad input must end with the lab's usage status, kFillLabUsageError.
        EXPECT_EQ(run(c.text, errors), tools::kFillLabUsageError) << c.text;
        EXPECT_NE(errors.find(c.message), std::string::npos) << "got: " << errors << "wanted: " << c.message;
    }
}

}  // namespace
}  // namespace veldrin
