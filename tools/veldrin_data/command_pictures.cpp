// veldrin-data pictures OUTDIR: writes the built-in pictures as dialog.tga and hidden.tga, upright in
// viewers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/builtin_pictures.h"
#include "tools/veldrin_data/command_registry.h"

namespace veldrin::tools {
namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "veldrin-data pictures: cannot write %s\n", path.string().c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "veldrin-data pictures: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// The generators are deterministic, so these are the pixels the build compiled into veldrin,
// stored as viewers expect them (top row first, and saying so).
int runPictures(const std::vector<std::string>& givenArguments) {
    const std::vector<std::string> arguments = withoutOptionsEnd(givenArguments);
    if (arguments.size() != 1) {
        return commandUsageError("pictures", "expected one output folder");
    }
    const std::filesystem::path folder = arguments[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "veldrin-data pictures: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    if (!writeFile(folder / "dialog.tga", buildDialogPictureForViewers()) ||
        !writeFile(folder / "hidden.tga", buildHiddenPictureForViewers())) {
        return 1;
    }
    return 0;
}

const CommandRegistration kRegistration{Command{
    "pictures", "OUTDIR",
    "write the built-in pictures (the setup dialog's and the hidden screen's) as dialog.tga and hidden.tga",
    runPictures}};

}  // namespace
}  // namespace veldrin::tools
