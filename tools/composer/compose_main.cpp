// veldrin-compose: writes the show's three songs as .xm files, for opening in any tracker.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/composer/songs.h"

int main(int argc, char** argv) {
    // With exactly one argument, usage goes to stdout with status 0 only when that argument is
    // --help. Any other argument count prints usage to stderr and exits with status 2.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: veldrin-compose OUTDIR\n"
                     "Writes fx.xm, looping.xm and brolt.xm into OUTDIR.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing, and a directory
    // that already exists is not an error.
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "veldrin-compose: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    // Songs are written in table order. The first failed write exits with status 1, and files
    // already written stay on disk.
    for (const veldrin::tools::SongEntry& song : veldrin::tools::songTable()) {
        const std::vector<std::uint8_t> bytes = song.compose();
        const std::filesystem::path path = directory / song.name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before testing the stream lets a failure while flushing on close show up in the
        // check below.
        file.close();
        if (!file) {
            std::fprintf(stderr, "veldrin-compose: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-11s %8zu bytes (slot %u)\n", song.name, bytes.size(), song.slotBytes);
    }
    return 0;
}
