// The fill lab's input format and drawing.
//
// One command per line; '#' starts a comment. Relative file names are relative to the input file.
//   size W H              the target W x H, and the view's viewport and clip rectangle (0, 0, W, H); first
//   clear RRGGBB          fill the target with a colour (hex)
//   view tx ty tz r00 r01 r02 r10 r11 r12 r20 r21 r22
//                         the view's translation and rotation rows for the triangles after it (default:
//                         zero and identity)
//   texture K FILE        a 256 x 256 RGB PNG as texture page K
//   bump K FILE           a 256 x 256 8-bit grey PNG as the height map of bump page K
//   ramp R G B I          the light ramp of a light colour (R, G, B) and intensity I, as the global light
//                         builds it (default: the default ramp)
//   tri TYPE TEX BUMP  x y z u v s0 s1 s2  (three times)
//                         one triangle of filler type TYPE (0..5) with texture page TEX and bump page BUMP
//                         (-1: none); corners in object space, u and v in texels x 65536, shade0..shade2
// Every triangle gets its own three vertices, projected with the view in force at its line; a triangle with
// a vertex outside the clip rectangle or too near is skipped with a line on standard error. The rest are
// drawn after the whole file is read, with one DrawTriangleList call in file order (no culling, no sorting),
// so the last 'clear' and the last 'ramp' hold for all of them.
#include "fill_lab.h"

#include <charconv>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "fillers/bump_page.h"
#include "fillers/draw_triangle_list.h"
#include "fillers/project_vertices.h"
#include "fillers/shading_tables.h"
#include "png_files.h"

namespace veldrin::tools {
using tracks::Vec3;

namespace {

// Larger targets are refused: 16384 x 16384 pixels is already a gigabyte.
constexpr std::int32_t kLargestSide = 16384;

// A triangle with its own vertices and corners (the deque keeps their addresses).
struct LabTriangle {
    FillVertex vertices[3];
    FillCorner corners[3];
    FillTriangle triangle;
    std::int32_t line;
};

class BadInput : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FillLab {
  public:
    FillLab(std::string inputPath, std::ostream& errors) : inputPath_(std::move(inputPath)), errors_(errors) {
        tables_ = std::make_unique<ShadingTables>();
        buildShadingTables(*tables_);
    }

    void readLine(const std::string& text, std::int32_t line);
    void draw();
    bool write(const std::string& outputPath);
    bool sized() const { return width_ > 0; }

  private:
    void command(const std::string& word, const std::vector<std::string>& arguments);
    void requireSize(const std::string& word) const;
    std::string resolve(const std::string& name) const;

    std::string inputPath_;
    std::ostream& errors_;
    std::int32_t line_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint32_t> target_;
    ViewRecord view_;
    std::unique_ptr<ShadingTables> tables_;
    std::map<std::int32_t, std::vector<std::uint32_t>> textures_;
    std::map<std::int32_t, std::vector<std::uint16_t>> bumpPages_;
    std::deque<LabTriangle> triangles_;
};

void expectCount(const std::string& word, const std::vector<std::string>& arguments, std::size_t count) {
    if (arguments.size() != count) {
        throw BadInput("'" + word + "' takes " + std::to_string(count) + " values, not " +
                       std::to_string(arguments.size()));
    }
}

std::int32_t integerValue(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) {
        throw BadInput(std::string(what) + " '" + text + "' is not an integer");
    }
    return value;
}

float floatValue(const std::string& text, const char* what) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) {
        throw BadInput(std::string(what) + " '" + text + "' is not a number");
    }
    return value;
}

void FillLab::readLine(const std::string& text, std::int32_t line) {
    line_ = line;
    std::istringstream words(text.substr(0, text.find('#')));
    std::string word;
    if (!(words >> word)) {
        return;
    }
    std::vector<std::string> arguments;
    for (std::string argument; words >> argument;) {
        arguments.push_back(argument);
    }
    command(word, arguments);
}

void FillLab::requireSize(const std::string& word) const {
    if (!sized()) {
        throw BadInput("'" + word + "' before 'size'");
    }
}

std::string FillLab::resolve(const std::string& name) const {
    const std::filesystem::path path(name);
    if (path.is_absolute()) {
        return name;
    }
    return (std::filesystem::path(inputPath_).parent_path() / path).string();
}

void FillLab::command(const std::string& word, const std::vector<std::string>& arguments) {
    if (word == "size") {
        expectCount(word, arguments, 2);
        if (sized()) {
            throw BadInput("'size' given twice");
        }
        width_ = integerValue(arguments[0], "width");
        height_ = integerValue(arguments[1], "height");
        if (width_ < 1 || height_ < 1 || width_ > kLargestSide || height_ > kLargestSide) {
            throw BadInput("size must be 1 to " + std::to_string(kLargestSide) + " pixels each way");
        }
        target_.assign(static_cast<std::size_t>(width_) * height_, 0);
        view_.setViewport(width_, height_, 0, 0, width_, height_);
    } else if (word == "clear") {
        expectCount(word, arguments, 1);
        requireSize(word);
        const std::string& hex = arguments[0];
        std::uint32_t colour = 0;
        const auto [end, status] = std::from_chars(hex.data(), hex.data() + hex.size(), colour, 16);
        if (hex.size() != 6 || status != std::errc() || end != hex.data() + hex.size()) {
            throw BadInput("colour '" + hex + "' is not RRGGBB");
        }
        target_.assign(target_.size(), colour);
    } else if (word == "view") {
        expectCount(word, arguments, 12);
        float v[12];
        for (int i = 0; i < 12; ++i) {
            v[i] = floatValue(arguments[i], "view value");
        }
        view_.translation = Vec3(v[0], v[1], v[2]);
        for (int row = 0; row < 3; ++row) {
            view_.rotation[row] = Vec3(v[3 + 3 * row], v[4 + 3 * row], v[5 + 3 * row]);
        }
    } else if (word == "texture" || word == "bump") {
        expectCount(word, arguments, 2);
        const std::int32_t page = integerValue(arguments[0], "page");
        if (page < 0) {
            throw BadInput("page numbers start at 0");
        }
        std::string error;
        if (word == "texture") {
            if (textures_.count(page) != 0) {
                throw BadInput("texture page " + std::to_string(page) + " given twice");
            }
            if (!readTexturePage(resolve(arguments[1]), textures_[page], error)) {
                throw BadInput(error);
            }
        } else {
            if (bumpPages_.count(page) != 0) {
                throw BadInput("bump page " + std::to_string(page) + " given twice");
            }
            std::vector<std::uint8_t> heights;
            if (!readHeightMap(resolve(arguments[1]), heights, error)) {
                throw BadInput(error);
            }
            bumpPages_[page].resize(kBumpPageEntries);
            slopeMap(heights.data(), bumpPages_[page].data());
        }
    } else if (word == "ramp") {
        expectCount(word, arguments, 4);
        const Vec3 colour(floatValue(arguments[0], "red"), floatValue(arguments[1], "green"),
                          floatValue(arguments[2], "blue"));
        buildGlobalLightRamp(tables_->lightRamp, colour, floatValue(arguments[3], "intensity"));
    } else if (word == "tri") {
        expectCount(word, arguments, 3 + 3 * 8);
        requireSize(word);
        const std::int32_t type = integerValue(arguments[0], "filler type");
        const std::int32_t texture = integerValue(arguments[1], "texture page");
        const std::int32_t bump = integerValue(arguments[2], "bump page");
        if (type < 0 || type >= kFillerTypeCount) {
            throw BadInput("filler type " + std::to_string(type) + " is not 0 to 5");
        }
        if (textures_.count(texture) == 0) {
            throw BadInput("texture page " + std::to_string(texture) + " was not given");
        }
        if (bump != -1 && bumpPages_.count(bump) == 0) {
            throw BadInput("bump page " + std::to_string(bump) + " was not given");
        }
        if (type == static_cast<std::int32_t>(FillerType::BumpLit) && bump == -1) {
            throw BadInput("filler type 5 needs a bump page");
        }
        LabTriangle& t = triangles_.emplace_back();
        t.line = line_;
        FillVertex* pointers[3];
        for (int k = 0; k < 3; ++k) {
            float value[8];
            for (int i = 0; i < 8; ++i) {
                value[i] = floatValue(arguments[3 + 8 * k + i], "corner value");
            }
            FillVertex& vertex = t.vertices[k];
            vertex.objX = value[0];
            vertex.objY = value[1];
            vertex.objZ = value[2];
            vertex.shade0 = value[5];
            vertex.shade1 = value[6];
            vertex.shade2 = value[7];
            t.corners[k] = {&vertex, value[3], value[4]};
            t.triangle.corners[k] = &t.corners[k];
            pointers[k] = &vertex;
        }
        ProjectVertices(view_, pointers, 3);
        t.triangle.type = type;
        t.triangle.texture = textures_[texture].data();
        t.triangle.bumpMap = bump == -1 ? nullptr : bumpPages_[bump].data();
    } else {
        throw BadInput("unknown word '" + word + "'");
    }
}

void FillLab::draw() {
    std::vector<DrawEntry> entries;
    for (LabTriangle& t : triangles_) {
        const std::int32_t flags =
            t.vertices[0].clipFlags | t.vertices[1].clipFlags | t.vertices[2].clipFlags;
        if (flags != 0) {
            errors_ << inputPath_ << ":" << t.line << ": triangle skipped, clip flags 0x" << std::hex << flags
                    << std::dec << "\n";
            continue;
        }
        entries.push_back(makeDrawEntry(0.0f, &t.triangle));
    }
    if (!entries.empty()) {
        DrawTriangleList(*tables_, entries.data(), static_cast<std::int32_t>(entries.size()), target_.data(),
                         width_);
    }
}

bool FillLab::write(const std::string& outputPath) {
    std::string error;
    if (!writeRgbPng(outputPath, target_.data(), width_, height_, error)) {
        errors_ << error << "\n";
        return false;
    }
    return true;
}

}  // namespace

int runFillLab(const std::string& inputPath, const std::string& outputPath, std::ostream& errors) {
    std::ifstream input(inputPath);
    if (!input) {
        errors << inputPath << ": cannot open\n";
        return kFillLabUsageError;
    }
    FillLab lab(inputPath, errors);
    std::string text;
    std::int32_t line = 0;
    try {
        while (std::getline(input, text)) {
            ++line;
            lab.readLine(text, line);
        }
    } catch (const BadInput& bad) {
        errors << inputPath << ":" << line << ": " << bad.what() << "\n";
        return kFillLabUsageError;
    }
    if (!lab.sized()) {
        errors << inputPath << ": no 'size' line\n";
        return kFillLabUsageError;
    }
    lab.draw();
    return lab.write(outputPath) ? 0 : kFillLabUsageError;
}

}  // namespace veldrin::tools
