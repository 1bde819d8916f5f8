// veldrin-fill-lab INPUT -o OUT.png: draws a text file of triangles with the show's fillers.
#include <cstring>
#include <iostream>
#include <string>

#include "fill_lab.h"

namespace {

void printUsage(std::ostream& out) {
    out << "Usage: veldrin-fill-lab INPUT -o OUT.png\n"
           "Draws the triangles of INPUT with the show's six fillers and writes the target as a PNG.\n"
           "INPUT lines: size W H | clear RRGGBB | view tx ty tz r00..r22 | texture K FILE | bump K FILE |\n"
           "             ramp R G B I | tri TYPE TEX BUMP followed by x y z u v s0 s1 s2 for three corners\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string input;
    std::string output;
    // Arguments may come in any order. The first "-o" with a word after it names the output, and
    // the first word not starting with '-' names the input. A second input, a second or trailing
    // "-o", or any other dash word prints the usage to standard error and exits with the usage
    // status.
    for (int i = 1; i < argc; ++i) {
        // Help wins only when it comes before any rejected argument, because the loop returns at
        // the first one.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage(std::cout);
            return 0;
        }
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc && output.empty()) {
            output = argv[++i];
        } else if (argv[i][0] != '-' && input.empty()) {
            input = argv[i];
        } else {
            printUsage(std::cerr);
            return veldrin::tools::kFillLabUsageError;
        }
    }
    // Both names are required; for example "lab.txt" alone, with no "-o", ends here with status 2.
    if (input.empty() || output.empty()) {
        printUsage(std::cerr);
        return veldrin::tools::kFillLabUsageError;
    }
    return veldrin::tools::runFillLab(input, output, std::cerr);
}
