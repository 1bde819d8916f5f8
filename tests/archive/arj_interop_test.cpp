// Interoperability with the standard arj archiver (Debian package arj): we read what it
// writes, it accepts what we write, and our method 1 compresses text about as well as its own.
#include <gtest/gtest.h>

#include "archive/crc32.h"
#include "archive/data_file_layout.h"
#include "archive/data_file_writer.h"
#include "archive/member_encoder.h"
#include "archive_test_support.h"

namespace veldrin {
namespace {

using test::Bytes;
using NamedFiles = std::vector<std::pair<std::string, Bytes>>;

// A far match: 600 random bytes that come back 26,622 bytes later, text in between.
Bytes farRepeat() {
    Bytes bytes = test::randomBytes(600, 5);
    const Bytes filler = test::textLike(26'622 - 600, 6);
    bytes.insert(bytes.end(), filler.begin(), filler.end());
    // The first 600 bytes are copied after the filler, so the repeat starts at offset 600 + 26,022
    // = 26,622, which is also the match distance.
    bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + 600);
    return bytes;
}

// Totals 100,000 bytes: 20,000 of a period-5 pattern, a 50,000-byte run of 'z', then 30,000 bytes
// with a newline every seventh byte.
Bytes repetitive() {
    Bytes bytes;
    for (int i = 0; i < 20'000; ++i) {
        bytes.push_back(static_cast<std::uint8_t>("abcab"[i % 5]));
    }
    bytes.insert(bytes.end(), 50'000, 'z');
    for (int i = 0; i < 30'000; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? '\n' : 'q'));
    }
    return bytes;
}

class ArjInteropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        arj_ = test::findProgram("arj");
        faketime_ = test::findProgram("faketime");
        // An assertion in SetUp ends the test as a failure, not a skip, when either program is
        // missing.
        ASSERT_FALSE(arj_.empty()) << "the arj archiver is not on PATH: install the Debian package arj "
                                      "(scripts/dependencies.sh lists it)";
        ASSERT_FALSE(faketime_.empty()) << "faketime is not on PATH: install the Debian package faketime "
                                           "(scripts/dependencies.sh lists it)";
    }

    // The archive arj makes of files with method -mN, with the clock frozen and no
    // system-specific extras, so that the same files always give the same archive.
    Bytes arjArchive(int method, const NamedFiles& files) {
        // The files are written to a fresh folder and arj runs from inside it, so the archive
        // stores bare names; faketime fixes the clock that arj reads.
        test::TempDir folder;
        std::string names;
        for (const auto& [name, bytes] : files) {
            test::writeFile(folder.file(name), bytes);
            names += " " + test::shellQuote(name);
        }
        const test::CommandResult result =
            test::runCommand("cd " + test::shellQuote(folder.path().string()) + " && " + faketime_ +
                             " '2024-01-01 00:00:00' " + arj_ + " a -m" + std::to_string(method) +
                             " -2d '-j$' -y made.arj" + names);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // The archive is read even after a non-zero exit; readFile throws if arj left no made.arj
        // behind.
        return test::readFile(folder.file("made.arj"));
    }

    // Runs "arj t" on an archive; the output names every member it tested.
    test::CommandResult arjTest(const Bytes& archive) {
        // Every call writes to the same ours.arj in the fixture's folder, so each call overwrites
        // the previous archive.
        const std::string path = folder_.file("ours.arj");
        test::writeFile(path, archive);
        return test::runCommand(arj_ + " t -y " + test::shellQuote(path));
    }

    std::string arj_;
    std::string faketime_;
    test::TempDir folder_;
};

TEST_F(ArjInteropTest, ReadsArchivesThatArjMade) {
    const NamedFiles files = {
        {"block.txt", test::textLike(kBlockSize, 31)},
        {"block1.txt", test::textLike(kBlockSize + 1, 32)},
        {"repeat.bin", repetitive()},
        {"large.txt", test::textLike(250'000, 33)},
        {"far.bin", farRepeat()},
    };
    for (int method = 1; method <= 3; ++method) {
        const std::string path = folder_.file("arj" + std::to_string(method) + ".dat");
        // Wrapping arj's archive in a music area gives the data-file layout that ArchiveStream
        // opens.
        test::writeFile(path, test::withMusicArea(arjArchive(method, files)));
        ArchiveStream archive(path);
        // All five members must be listed before any of them is read.
        ASSERT_EQ(archive.directory().inFileOrder().size(), files.size());
        for (const auto& [name, bytes] : files) {
            EXPECT_EQ(test::readMember(archive, name), bytes) << name << ", arj -m" << method;
            // arj stores what it cannot compress (method 0); these files must really be compressed.
            EXPECT_EQ(archive.currentMember().method, method) << name;
        }
    }
}

TEST_F(ArjInteropTest, AnEmptyFileThatArjStoredEndsTheDirectory) {
    // arj stores an empty file without compressed bytes, which ends the member scan.
    const std::string path = folder_.file("empty.dat");
    test::writeFile(
        path,
        test::withMusicArea(arjArchive(
            1, {{"a.txt", test::textLike(500, 1)}, {"empty.txt", {}}, {"b.txt", test::textLike(500, 2)}})));
    ArchiveStream archive(path);
    // Only a.txt is listed: the scan stops at empty.txt, so b.txt is never reached.
    ASSERT_EQ(archive.directory().inFileOrder().size(), 1u);
    EXPECT_EQ(test::readMember(archive, "a.txt"), test::textLike(500, 1));
}

TEST_F(ArjInteropTest, ArjAcceptsWhatWeWrite) {
    DataFileContents contents;
    // Three songs of 1000, 2000 and 3000 bytes, each filled with a single value.
    contents.songs = {Bytes(1000, 1), Bytes(2000, 2), Bytes(3000, 3)};
    const NamedFiles files = {
        {"empty.bin", {}},
        {"one.bin", {'x'}},
        {"run.bin", Bytes(100'000, 'a')},
        {"block.bin", test::randomBytes(kBlockSize, 41)},
        {"block1.txt", test::textLike(kBlockSize + 1, 42)},
        {"large.txt", test::textLike(300'000, 43)},
        {"random.bin", test::randomBytes(70'000, 44)},
        {"repeat.bin", repetitive()},
        {"far.bin", farRepeat()},
    };
    for (int method = 1; method <= 3; ++method) {
        contents.members.clear();
        for (const auto& [name, bytes] : files) {
            // All nine members use the method of the current pass.
            contents.members.push_back({name, bytes, static_cast<CompressionMethod>(method)});
        }
        Bytes dataFile;
        std::string error;
        ASSERT_TRUE(buildDataFile(contents, dataFile, error)) << error;
        // Strips the music area so that arj sees only the archive part of the data file.
        const test::CommandResult result = arjTest(Bytes(dataFile.begin() + kArchiveStart, dataFile.end()));
        EXPECT_EQ(result.exitCode, 0) << "method " << method << ":\n" << result.output;
        std::size_t passed = 0;
        // Counts every occurrence of "OK" in arj's output, expecting one per tested member, so
        // nine in total.
        for (std::size_t at = result.output.find("OK"); at != std::string::npos;
             at = result.output.find("OK", at + 1)) {
            ++passed;
        }
        EXPECT_EQ(passed, files.size()) << result.output;
    }
}

TEST_F(ArjInteropTest, Method1CompressesTextWithin5PercentOfArj) {
    const Bytes text = test::textLike(400'000, 51);
    const std::string path = folder_.file("text.dat");
    test::writeFile(path, test::withMusicArea(arjArchive(1, {{"text.txt", text}})));
    ArchiveStream archive(path);
    // arj's compressed size is taken from our own directory entry for the only member.
    const std::uint32_t arjSize = archive.directory().inFileOrder()[0].header.compressedSize;
    const std::size_t ourSize = compressMember(text, CompressionMethod::kBest).size();
    // Integer arithmetic allows 5 percent: an arj size of 150,000 permits up to 157,500 bytes.
    EXPECT_LE(ourSize, arjSize * 105 / 100) << "ours " << ourSize << ", arj -m1 " << arjSize;
}

TEST(EncoderQualityTest, IncompressibleDataBarelyGrows) {
    const Bytes noise = test::randomBytes(200'000, 61);
    for (CompressionMethod method :
         {CompressionMethod::kBest, CompressionMethod::kGood, CompressionMethod::kFast}) {
        // For 200,000 bytes of noise the limit is 202,000, a 1 percent growth allowance for every
        // method.
        EXPECT_LE(compressMember(noise, method).size(), noise.size() * 101 / 100);
    }
}

}  // namespace
}  // namespace veldrin
