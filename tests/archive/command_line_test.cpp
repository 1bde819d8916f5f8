// The command-line programs on data files: veldrin-data list, extract and pack, and the show
// opening a missing or damaged data file.
#include <gtest/gtest.h>

#include <cinttypes>

#include "archive/crc32.h"
#include "archive/data_file_layout.h"
#include "archive_test_support.h"

namespace veldrin {
namespace {

using test::Bytes;

// VELDRIN_DATA_TOOL and VELDRIN_SHOW_PROGRAM must be defined as macros by the build; they are
// pasted into shell commands as the programs to run.
const std::string kTool = VELDRIN_DATA_TOOL;
const std::string kShow = VELDRIN_SHOW_PROGRAM;

class CommandLineTest : public ::testing::Test {
  protected:
    // Running from inside folder_ makes relative file names in the arguments resolve there.
    test::CommandResult tool(const std::string& arguments) {
        return test::runCommand("cd " + test::shellQuote(folder_.path().string()) + " && " + kTool + " " +
                                arguments);
    }
    std::string listLine(const std::string& name, int method, const Bytes& bytes,
                         std::uint32_t compressedSize) {
        char line[200];
        std::snprintf(line, sizeof line, "%-24s %d %10u %10zu %08x", name.c_str(), method, compressedSize,
                      bytes.size(), Crc32Table().checksum(bytes));
        return line;
    }
    // Writes the three songs that pack takes; the second one fills its slot exactly.
    void writeSongs() {
        // fx.xm has 100 bytes, looping.xm exactly slot 1's length, and brolt.xm a single byte.
        test::writeFile(folder_.file("fx.xm"), Bytes(100, 1));
        test::writeFile(folder_.file("looping.xm"), Bytes(kSongSlots[1].length, 2));
        test::writeFile(folder_.file("brolt.xm"), Bytes{3});
    }

    test::TempDir folder_;
};

TEST_F(CommandLineTest, PackListExtract) {
    writeSongs();
    const Bytes text = test::textLike(40'000, 71);
    const Bytes tiny = {9, 8, 7};
    test::writeFile(folder_.file("text.txt"), text);
    test::writeFile(folder_.file("tiny.bin"), tiny);
    const auto packed = tool("pack out.dat --music fx.xm looping.xm brolt.xm --method 3 text.txt tiny.bin");
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    const Bytes file = test::readFile(folder_.file("out.dat"));
    // A 2 in the last byte of slot 1 shows that the full-length song was written to its end; slot
    // 2 begins with brolt.xm's only byte.
    EXPECT_EQ(file[kSongSlots[1].offset + kSongSlots[1].length - 1], 2);
    EXPECT_EQ(file[kSongSlots[2].offset], 3);

    // The packed sizes come from the archive itself, because the expected list lines cannot
    // compute them.
    ArchiveStream archive(folder_.file("out.dat"));
    const auto& entries = archive.directory().inFileOrder();
    ASSERT_EQ(entries.size(), 2u);
    const auto listed = tool("list out.dat");
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.output, std::string("NAME                     M     PACKED       SIZE CRC-32\n") +
                                 listLine("text.txt", 3, text, entries[0].header.compressedSize) + "\n" +
                                 listLine("tiny.bin", 3, tiny, entries[1].header.compressedSize) + "\n");

    // Asking for TEXT.TXT must find text.txt, so member lookup ignores case.
    ASSERT_EQ(tool("extract out.dat TEXT.TXT -o copy.txt").exitCode, 0);
    EXPECT_EQ(test::readFile(folder_.file("copy.txt")), text);
    // Removing tiny.bin means the extract without -o must recreate it.
    std::filesystem::remove(folder_.file("tiny.bin"));
    ASSERT_EQ(tool("extract out.dat tiny.bin").exitCode, 0);  // named after the member
    EXPECT_EQ(test::readFile(folder_.file("tiny.bin")), tiny);
}

TEST_F(CommandLineTest, ListsAndExtractsAnArjArchiveBehindTheMusic) {
    const std::string arj = test::findProgram("arj");
    ASSERT_FALSE(arj.empty()) << "the arj archiver is not on PATH: install the Debian package arj";
    const Bytes text = test::textLike(60'000, 72);
    test::writeFile(folder_.file("made.txt"), text);
    const auto made = test::runCommand("cd " + test::shellQuote(folder_.path().string()) + " && " + arj +
                                       " a -m2 -2d '-j$' -y made.arj made.txt");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    test::writeFile(folder_.file("arj.dat"), test::withMusicArea(test::readFile(folder_.file("made.arj"))));

    const auto listed = tool("list arj.dat");
    EXPECT_EQ(listed.exitCode, 0);
    // The leading newline makes this match only at the start of a line; the 2 is the method
    // column.
    EXPECT_NE(listed.output.find("\nmade.txt                 2 "), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find(" 60000 "), std::string::npos) << listed.output;
    char crc[16];
    // The CRC-32 must be followed by a newline, as it is the last column of the row.
    std::snprintf(crc, sizeof crc, "%08x\n", Crc32Table().checksum(text));
    EXPECT_NE(listed.output.find(crc), std::string::npos) << listed.output;

    ASSERT_EQ(tool("extract arj.dat made.txt -o back.txt").exitCode, 0);
    EXPECT_EQ(test::readFile(folder_.file("back.txt")), text);
}

TEST_F(CommandLineTest, ToolErrors) {
    writeSongs();
    // big.xm is one byte longer than slot 2.
    test::writeFile(folder_.file("big.xm"), Bytes(kSongSlots[2].length + 1, 0));
    test::writeFile(folder_.file("m.bin"), Bytes(10, 1));
    test::writeFile(folder_.file("short.dat"), Bytes(10, 1));
    ASSERT_EQ(tool("pack out.dat --music fx.xm looping.xm brolt.xm m.bin").exitCode, 0);
    Bytes damaged = test::readFile(folder_.file("out.dat"));
    // Flips the lowest bit of the tenth byte of the archive area, leaving the music area intact.
    damaged[kArchiveStart + 10] ^= 1;
    test::writeFile(folder_.file("damaged.dat"), damaged);

    struct Case {
        const char* arguments;
        int exitCode;
        const char* output;
    };
    const std::vector<Case> cases = {
        {"pack x.dat --music fx.xm looping.xm big.xm m.bin", 1,
         "brolt.xm is 453435 bytes long; its slot holds 453434"},
        {"pack x.dat --music fx.xm looping.xm", 2, "--music needs three song files"},
        {"pack x.dat --music fx.xm looping.xm brolt.xm --method 0 m.bin", 2, "--method takes 1, 2 or 3"},
        {"extract out.dat nope.bin -o x", 1, "ERROR: File nope.bin not found: no member nope.bin in out.dat"},
        {"list missing.dat", 1,
         "ERROR: Error reading datafile: cannot read missing.dat: No such file or directory"},
        {"list short.dat", 1, "not a data file: it is 10 bytes long"},
        {"render-song missing.dat fx.xm -o x.wav", 1, "cannot read missing.dat: No such file or directory"},
        {"render-song out.dat nope.xm -o x.wav", 1, "no song named 'nope.xm' (fx.xm, looping.xm, brolt.xm)"},
        {"list damaged.dat", 1, "ERROR: Corrupt data file: the header at offset 2068325 fails its CRC check"},
        {"list", 2, "usage: veldrin-data list FILE"},
        // Help for every command, wherever it stands before "--"; never a file named "--help".
        {"-h", 0, "usage: veldrin-data COMMAND"},
        {"build --help", 0, "usage: veldrin-data build OUT"},
        {"list -h", 0, "usage: veldrin-data list FILE"},
        {"extract out.dat m.bin --help", 0, "usage: veldrin-data extract FILE MEMBER [-o OUT]"},
        {"pack --help", 0, "usage: veldrin-data pack OUT --music"},
        {"pictures --help", 0, "usage: veldrin-data pictures OUTDIR"},
        {"render-song --help", 0, "fx.xm, looping.xm, brolt.xm"},
        // An argument starting with '-' is an option or refused, never an output file.
        {"build -x", 2, "veldrin-data build: unknown option -x"},
        {"extract out.dat m.bin -o -x", 2, "veldrin-data extract: unknown option -x"},
        {"extract out.dat m.bin -o --", 2, "-o needs a file name"},
        {"render-song out.dat fx.xm -o --", 2, "-o needs a file name"},
        {"pictures -", 2, "unknown option -"},
        // After "--" it is a file name like any other.
        {"list -- -x.dat", 1, "cannot read -x.dat: No such file or directory"},
        {"frobnicate", 2, "veldrin-data: unknown command 'frobnicate'"},
        {"--version", 0, "veldrin-data "},
        {"-v", 0, "veldrin-data "},
    };
    // Each case must match the exit code and contain its text somewhere in the combined output.
    for (const Case& c : cases) {
        const auto result = tool(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.output), std::string::npos) << c.arguments << "\n" << result.output;
    }
    // None of the option-like arguments may have been created as a file in folder_.
    for (const char* name : {"--help", "-h", "-x", "--", "-"}) {
        EXPECT_FALSE(std::filesystem::exists(folder_.file(name))) << name;
    }
}

TEST_F(CommandLineTest, TheShowStopsOnAMissingOrDamagedDataFile) {
    const auto missing = test::runCommand("cd " + test::shellQuote(folder_.path().string()) + " && " + kShow +
                                          " --headless --data missing.dat");
    // Both failures must end the show with exit status 255 and print their ERROR line.
    EXPECT_EQ(missing.exitCode, 255);
    EXPECT_NE(missing.output.find("ERROR: Error reading datafile"), std::string::npos) << missing.output;

    Bytes archive = test::archiveOf({{"m.bin", test::textLike(100, 1), CompressionMethod::kBest}});
    // Flips one bit of archive byte 20 so that the show finds a damaged archive.
    archive[20] ^= 0x40;
    test::writeFile(folder_.file("damaged.dat"), test::withMusicArea(archive));
    const auto damaged =
        test::runCommand(kShow + " --headless --data " + test::shellQuote(folder_.file("damaged.dat")));
    EXPECT_EQ(damaged.exitCode, 255);
    EXPECT_NE(damaged.output.find("ERROR: Corrupt data file: "), std::string::npos) << damaged.output;
}

}  // namespace
}  // namespace veldrin
