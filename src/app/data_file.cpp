// Finding the data file.
#include "app/data_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace veldrin {
namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string findDataFile(const std::string& folder, const std::string& fallback) {
    std::error_code error;
    const std::string exact = (std::filesystem::path(folder) / kDataFileName).string();
    if (std::filesystem::is_regular_file(exact, error)) {
        return exact;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && equalsIgnoringCase(entry.path().filename().string(), kDataFileName)) {
            return entry.path().string();
        }
    }
    return fallback;
}

}  // namespace veldrin
