// Finding the data file: the working directory, the XDG data folders, the install, the build.
#include "app/data_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace veldrin {
namespace {

// Sizes are compared first so std::equal never reads past the end of b. Each char goes through
// unsigned char because std::tolower is undefined for negative values.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Both null and empty count as not given, which gives the fallback for unset or empty variables.
bool given(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// A file named veldrin.dat in any case in the folder; "" when none is there.
std::string findInFolder(const std::string& folder) {
    // With the error_code overloads, a missing or unreadable folder makes the checks fail quietly
    // instead of throwing. The iterator then yields no entries.
    std::error_code error;
    const std::string exact = (std::filesystem::path(folder) / kDataFileName).string();
    // The exact name is tried first, so the common case needs no directory scan.
    if (std::filesystem::is_regular_file(exact, error)) {
        return exact;
    }
    // When several case variants exist, the one found first in directory order wins.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) &&
            equalsIgnoringCase(entry.path().filename().string(), kDataFileName)) {
            return entry.path().string();
        }
    }
    return "";
}

}  // namespace

std::vector<std::string> dataFileFolders(const DataFileEnvironment& environment) {
    // The working directory is always searched first.
    std::vector<std::string> folders = {"."};
    // The base directory rules: a relative path in these variables is invalid and ignored.
    const auto addData = [&folders](const std::string& base) {
        // Relative or empty bases add nothing.
        if (!base.empty() && base[0] == '/') {
            folders.push_back((std::filesystem::path(base) / "veldrin").string());
        }
    };
    if (given(environment.dataHome)) {
        addData(environment.dataHome);
    } else if (given(environment.home)) {
        addData(std::string(environment.home) + "/.local/share");
    }
    const std::string dataDirs =
        given(environment.dataDirs) ? environment.dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // The `<=` reads the segment after the last colon as well, and find's npos is clamped to the
    // size. For example, "/a::/b" yields "/a", "" and "/b", and the empty one is skipped.
    while (start <= dataDirs.size()) {
        const std::size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
        addData(dataDirs.substr(start, end - start));
        start = end + 1;
    }
    if (!environment.programFolder.empty()) {
        // For example, /opt/v/bin becomes /opt/v/share/veldrin.
        folders.push_back(
            (std::filesystem::path(environment.programFolder).parent_path() / "share" / "veldrin").string());
    }
    return folders;
}

std::string findDataFile(const std::vector<std::string>& folders, const std::string& builtFile) {
    for (const std::string& folder : folders) {
        if (std::string found = findInFolder(folder); !found.empty()) {
            return found;
        }
    }
    std::error_code error;
    // The built-in file is checked only after every folder has failed.
    return std::filesystem::is_regular_file(builtFile, error) ? builtFile : "";
}

DataFileEnvironment processDataFileEnvironment() {
    DataFileEnvironment environment;
    environment.dataHome = std::getenv("XDG_DATA_HOME");
    environment.dataDirs = std::getenv("XDG_DATA_DIRS");
    environment.home = std::getenv("HOME");
    std::error_code error;
    // The /proc/self/exe link names the running program. If reading it fails, programFolder stays
    // empty and no install folder is searched.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        environment.programFolder = program.parent_path().string();
    }
    return environment;
}

}  // namespace veldrin
