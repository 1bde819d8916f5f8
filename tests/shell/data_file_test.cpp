// Where the show looks for its data file: the folders the environment gives, and the first match.
#include "app/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace veldrin {
namespace {

using Folders = std::vector<std::string>;

// Every case starts with the current folder ".". The last field, "/opt/v/bin", leads to its
// sibling "/opt/v/share/veldrin". Setting the second field replaces both /usr folders, and empty
// values behave as unset ones.
TEST(DataFile, TheFoldersFollowTheBaseDirectoryRules) {
    struct Case {
        const char* what;
        DataFileEnvironment environment;
        Folders folders;
    };
    const Case cases[] = {
        {"nothing set",
         {nullptr, nullptr, nullptr, ""},
         {".", "/usr/local/share/veldrin", "/usr/share/veldrin"}},
        {"home only",
         {nullptr, nullptr, "/home/a", ""},
         {".", "/home/a/.local/share/veldrin", "/usr/local/share/veldrin", "/usr/share/veldrin"}},
        {"empty variables count as unset",
         {"", "", "/home/a", ""},
         {".", "/home/a/.local/share/veldrin", "/usr/local/share/veldrin", "/usr/share/veldrin"}},
        {"all set, in order",
         {"/d", "/s1:/s2", "/home/a", "/opt/v/bin"},
         {".", "/d/veldrin", "/s1/veldrin", "/s2/veldrin", "/opt/v/share/veldrin"}},
        {"relative and empty entries are ignored", {"rel", "x::/s", "/home/a", ""}, {".", "/s/veldrin"}},
    };
    // Compares whole ordered lists, so an extra folder or a wrong order fails.
    for (const Case& c : cases) {
        EXPECT_EQ(dataFileFolders(c.environment), c.folders) << c.what;
    }
}

TEST(DataFile, TheFirstFolderHoldingOneWinsWhateverItsCase) {
    // The process id in the folder name keeps concurrent test runs apart, and remove_all clears
    // anything a crashed run left behind.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("veldrin-data-file-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    for (const char* folder : {"a", "b", "c"}) {
        std::filesystem::create_directories(root / folder);
    }
    const auto touch = [](const std::filesystem::path& path) { std::ofstream(path) << "x"; };
    touch(root / "b" / "VELDRIN.Dat");
    touch(root / "c" / "veldrin.dat");
    touch(root / "built.dat");
    // Folder "a" comes first, but its veldrin.dat is a directory, so the search must pass over it
    // rather than return it.
    std::filesystem::create_directories(root / "a" / "veldrin.dat");  // a folder by that name is no file

    const Folders folders = {(root / "a").string(), (root / "b").string(), (root / "c").string()};
    const std::string built = (root / "built.dat").string();
    // "b" comes before "c", and its VELDRIN.Dat matches despite the different case.
    EXPECT_EQ(findDataFile(folders, built), (root / "b" / "VELDRIN.Dat").string());
    EXPECT_EQ(findDataFile({folders[0], folders[2]}, built), (root / "c" / "veldrin.dat").string());
    // When no folder holds the file, the second argument is returned if it exists, and "" if it
    // does not.
    EXPECT_EQ(findDataFile({folders[0]}, built), built);
    EXPECT_EQ(findDataFile({folders[0]}, (root / "missing.dat").string()), "");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace veldrin
