// Finding the data file when none is named on the command line.
#pragma once

#include <string>
#include <vector>

namespace veldrin {

inline constexpr const char* kDataFileName = "veldrin.dat";

// Where the data file may be, in the order it is looked for: the working directory, the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share), each system data folder
// ($XDG_DATA_DIRS, else /usr/local/share and /usr/share), each with "veldrin/" added, then
// the installed one beside the program (programFolder/../share/veldrin). Empty or unset
// variables fall back as the XDG base directory rules say.
struct DataFileEnvironment {
    const char* dataHome = nullptr;  // $XDG_DATA_HOME
    const char* dataDirs = nullptr;  // $XDG_DATA_DIRS
    const char* home = nullptr;      // $HOME
    std::string programFolder;       // the folder of the running program; empty when unknown
};
std::vector<std::string> dataFileFolders(const DataFileEnvironment& environment);

// The first "veldrin.dat" in the folders (its name matched without regard to case), else
// builtFile when it exists; "" when there is none.
std::string findDataFile(const std::vector<std::string>& folders, const std::string& builtFile);

// The environment of this process: the XDG variables and the running program's folder.
DataFileEnvironment processDataFileEnvironment();

}  // namespace veldrin
