// The archive stream: directory rules, block-wise reading, and the data-file writer's layout.
#include "archive/archive_stream.h"

#include <gtest/gtest.h>

#include "archive/archive_decoder.h"
#include "archive/data_file_layout.h"
#include "archive/data_file_writer.h"
#include "archive/header_reader.h"
#include "archive_test_support.h"

namespace veldrin {
namespace {

using test::Bytes;

// The method is taken as an int and cast, so that cases can also pass values the writer refuses,
// such as 0 and 4.
ArchiveMemberSource member(const std::string& name, Bytes bytes, int method = 1) {
    return {name, std::move(bytes), static_cast<CompressionMethod>(method)};
}

// Each data file gets a new numbered name in the test's temporary folder, so one test can write
// several files side by side.
class ArchiveStreamTest : public ::testing::Test {
  protected:
    // Writes a data file holding an archive of members and returns its path.
    std::string dataFileOf(const std::vector<ArchiveMemberSource>& members) {
        return dataFileFromArchive(test::archiveOf(members));
    }
    std::string dataFileFromArchive(const Bytes& archive) {
        const std::string path = folder_.file("data" + std::to_string(files_++) + ".dat");
        // The archive goes through withMusicArea before it is written, because the stream expects
        // the archive to start at kArchiveStart, after the music.
        test::writeFile(path, test::withMusicArea(archive));
        return path;
    }

    test::TempDir folder_;
    int files_ = 0;
};

// With the offset id 0x239A the size field carries 0x8000 on top: 0x801E - 0x8000 = 30, the same
// as the plain id 0xEA60 with 0x001E. A bare 0x8000 comes out as 0, which marks the end.
TEST(HeaderSizeTest, OffsetIdTakesTheBiasOff) {
    EXPECT_EQ(basicHeaderSize(0x239A, 0x801E), 30);
    EXPECT_EQ(basicHeaderSize(0xEA60, 0x001E), 30);
    EXPECT_EQ(basicHeaderSize(0x239A, 0x8000), 0);  // the end marker
}

// The sequence is 600 random bytes, then 26,022 text-like bytes, then a copy of the first 600
// bytes. The copy therefore begins exactly 26,622 bytes after its source.
TEST_F(ArchiveStreamTest, RoundTripsEveryKindOfMember) {
    Bytes farRepeat = test::randomBytes(600, 5);
    const Bytes filler = test::textLike(26'622 - 600, 6);
    farRepeat.insert(farRepeat.end(), filler.begin(), filler.end());
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 600);  // 26,622 bytes back

    // The inputs cover an empty member, a single byte, a long run, a member of exactly kBlockSize
    // and one a byte longer, text, incompressible data and the far repeat.
    const std::vector<std::pair<const char*, Bytes>> inputs = {
        {"empty", {}},
        {"one byte", {'x'}},
        {"one byte repeated", Bytes(100'000, 'a')},
        {"exactly one block", test::randomBytes(kBlockSize, 1)},
        {"one block and a byte", test::textLike(kBlockSize + 1, 2)},
        {"text", test::textLike(300'000, 3)},
        {"random", test::randomBytes(70'000, 4)},
        {"far repeat", farRepeat},
    };
    // Each of the methods 1 to 3 is written and read back. The current member's method is also
    // checked, to show the writer used the one asked for.
    for (int method = 1; method <= 3; ++method) {
        std::vector<ArchiveMemberSource> members;
        for (const auto& [name, bytes] : inputs) {
            members.push_back(member(name, bytes, method));
        }
        ArchiveStream archive(dataFileOf(members));
        for (const auto& [name, bytes] : inputs) {
            EXPECT_EQ(test::readMember(archive, name), bytes) << name << ", method " << method;
            EXPECT_EQ(archive.currentMember().method, method);
        }
    }
}

TEST_F(ArchiveStreamTest, NamesMatchWithoutRegardToCase) {
    ArchiveStream archive(dataFileOf({member("scene.bin", {1, 2, 3})}));
    EXPECT_EQ(test::readMember(archive, "SCENE.BIN"), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::readMember(archive, "Scene.Bin"), (Bytes{1, 2, 3}));
}

// The lookup is without regard to case, so A.BIN replaces a.bin for lookup. The directory in file
// order still keeps all three entries.
TEST_F(ArchiveStreamTest, OfTwoEqualNamesTheLaterWins) {
    ArchiveStream archive(dataFileOf({member("a.bin", {1}), member("b.bin", {2}), member("A.BIN", {3})}));
    EXPECT_EQ(test::readMember(archive, "a.bin"), Bytes{3});
    ASSERT_EQ(archive.directory().inFileOrder().size(), 3u);
}

// The stored name has 150 characters. It is listed and found under its first 99, in any case. The
// full name is not found, and the message repeats it whole along with the path.
TEST_F(ArchiveStreamTest, LongNamesAreListedUnderTheirFirst99Characters) {
    const std::string longName(150, 'n');
    const std::string path = dataFileOf({member(longName, {7, 8})});
    ArchiveStream archive(path);
    EXPECT_EQ(archive.directory().inFileOrder()[0].name, std::string(99, 'n'));
    EXPECT_EQ(test::readMember(archive, std::string(99, 'N')), (Bytes{7, 8}));
    EXPECT_EQ(test::fatalMessageOf([&] { archive.open(longName); }),
              "File " + longName + " not found: no member " + longName + " in " + path);
}

TEST_F(ArchiveStreamTest, AnArchiveWithoutMembersFindsNothing) {
    const std::string path = dataFileOf({});
    ArchiveStream archive(path);
    EXPECT_TRUE(archive.directory().empty());
    EXPECT_EQ(test::fatalMessageOf([&] { archive.open("x.bin"); }),
              "File x.bin not found: no member x.bin in " + path);
}

TEST_F(ArchiveStreamTest, AMemberWithoutCompressedBytesEndsTheDirectory) {
    // As the standard archiver stores an empty file: method 0, no compressed bytes.
    Bytes archive;
    appendArchiveHeader(archive);
    test::appendCompressedMember(archive, "first.bin", {1, 2});
    appendMemberHeader(archive, "empty.bin", 0, 0, 0, 0);
    test::appendCompressedMember(archive, "last.bin", {3});
    appendArchiveEnd(archive);

    const std::string path = dataFileFromArchive(archive);
    ArchiveStream stream(path);
    ASSERT_EQ(stream.directory().inFileOrder().size(), 1u);
    EXPECT_EQ(test::readMember(stream, "first.bin"), (Bytes{1, 2}));
    EXPECT_EQ(test::fatalMessageOf([&] { stream.open("last.bin"); }),
              "File last.bin not found: no member last.bin in " + path);
}

TEST_F(ArchiveStreamTest, HeadersWithTheOffsetSizeIdAreRead) {
    Bytes archive = test::archiveOf({member("m.bin", test::textLike(500, 1))});
    // Main header and member header: id 0x239A, size field N + 0x8000; the CRC covers
    // neither field, so it stays valid.
    const std::size_t mainSize = archive[2] | (archive[3] << 8);
    // The member header starts after the main header's 4 bytes of id and size, its mainSize bytes
    // of body, and 4 + 2 further bytes.
    const std::size_t memberHeader = 4 + mainSize + 4 + 2;
    for (const std::size_t at : {std::size_t{0}, memberHeader}) {
        const int size = archive[at + 2] | (archive[at + 3] << 8);
        archive[at] = 0x9A;
        archive[at + 1] = 0x23;
        archive[at + 2] = static_cast<std::uint8_t>(size);
        // Only the high byte changes, because it takes the 0x8000 bias. The low byte of the size
        // stays as it was.
        archive[at + 3] = static_cast<std::uint8_t>((size + 0x8000) >> 8);
    }
    ArchiveStream stream(dataFileFromArchive(archive));
    EXPECT_EQ(test::readMember(stream, "m.bin"), test::textLike(500, 1));
}

TEST_F(ArchiveStreamTest, AReadOf30000BytesSpansTwoBlocks) {
    const Bytes bytes = test::textLike(80'000, 9);
    ArchiveStream archive(dataFileOf({member("m.bin", bytes)}));
    archive.open("m.bin");
    Bytes got(30'000);
    EXPECT_EQ(archive.read(got.data(), 30'000), 30'000);
    EXPECT_EQ(got, Bytes(bytes.begin(), bytes.begin() + 30'000));
    // Position counts from the start of the current block, so 30,000 bytes read leaves it at
    // 30,000 less one block.
    EXPECT_EQ(archive.position(), 3'376);
    EXPECT_EQ(archive.readU8(), bytes[30'000]);
    // A read of zero bytes returns 0. A negative length is also treated as nothing to read and
    // returns 0.
    EXPECT_EQ(archive.read(got.data(), 0), 0);
    EXPECT_EQ(archive.read(got.data(), -5), 0);
}

// After skipping exactly one block the stream still stands at the end of the first block, at
// position kBlockSize. The next read decodes the second block and leaves position 1.
TEST_F(ArchiveStreamTest, SkippingAWholeBlockDecodesTheNextOnDemand) {
    const Bytes bytes = test::textLike(60'000, 10);
    ArchiveStream archive(dataFileOf({member("m.bin", bytes)}));
    archive.open("m.bin");
    archive.skip(kBlockSize);
    EXPECT_EQ(archive.position(), kBlockSize);
    // The second block is not decoded yet (a match may have run a little past the first).
    EXPECT_LT(archive.decoder().produced(), kBlockSize + kMaxMatchLength);
    EXPECT_EQ(archive.readU8(), bytes[kBlockSize]);
    EXPECT_EQ(archive.position(), 1);
    archive.skip(100);
    // The read leaves the stream at position 1, and 100 more bytes are skipped, so the byte read
    // is at kBlockSize + 101.
    EXPECT_EQ(archive.readU8(), bytes[kBlockSize + 101]);
}

TEST_F(ArchiveStreamTest, ConvenienceReadersAreLittleEndian) {
    ArchiveStream archive(
        dataFileOf({member("m.bin", {0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3F, 0xFE})}));
    archive.open("m.bin");
    // The bytes 01 00 00 80 read little-endian as 0x80000001, which is -2147483647 as a signed
    // 32-bit value. The bytes 00 00 80 3F make 0x3F800000, the IEEE single for 1.0.
    EXPECT_EQ(archive.readI32(), -2147483647);
    EXPECT_EQ(archive.readF32(), 1.0f);
    EXPECT_EQ(archive.readU8(), 0xFE);
}

// The decoder is driven by hand to see its states: the directory from kArchiveStart, a seek to the
// member header, then the header itself.
TEST_F(ArchiveStreamTest, AMemberOfExactlyOneBlockEndsOnTheCallAfterIt) {
    const std::string path = dataFileOf({member("m.bin", test::randomBytes(kBlockSize, 12))});
    const Crc32Table crc;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    DataFileInput input;
    input.attach(file);
    const MemberDirectory directory = readMemberDirectory(input, crc, kArchiveStart);
    input.seek(directory.inFileOrder()[0].headerPosition);
    MemberHeader header;
    readHeader(input, crc, header);
    ArchiveDecoder decoder(crc);
    decoder.startMember(header);
    Bytes block(kBlockSize);
    EXPECT_EQ(decoder.decodeBlock(input, block.data()), kBlockSize);
    EXPECT_EQ(decoder.state(), ArchiveDecoder::State::kBlockFull);  // random bytes end in a literal
    EXPECT_EQ(block, test::randomBytes(kBlockSize, 12));
    // A member that exactly fills a block only reaches kFinished on the following call, which
    // returns 0.
    EXPECT_EQ(decoder.decodeBlock(input, block.data()), 0);  // checks the CRC over nothing more
    EXPECT_EQ(decoder.state(), ArchiveDecoder::State::kFinished);
    // Once finished, the decoder keeps returning 0.
    EXPECT_EQ(decoder.decodeBlock(input, block.data()), 0);
    std::fclose(file);
}

TEST_F(ArchiveStreamTest, ReadingPastAMembersEndIsCorruptData) {
    ArchiveStream archive(dataFileOf({member("m.bin", test::textLike(1000, 1))}));
    archive.open("m.bin");
    // Skipping 996 bytes leaves exactly the last four bytes of the 1000-byte member for readI32.
    // The readU8 after it is the first read past the end.
    archive.skip(996);
    EXPECT_EQ(archive.readI32(),
              static_cast<std::int32_t>(test::textLike(1000, 1)[996] | (test::textLike(1000, 1)[997] << 8) |
                                        (test::textLike(1000, 1)[998] << 16) |
                                        (test::textLike(1000, 1)[999] << 24)));
    const auto message = test::fatalMessageOf([&] { archive.readU8(); });
    ASSERT_TRUE(message);
    // rfind with a start of 0 only matches at the beginning, so this checks that the message
    // starts with this text.
    EXPECT_EQ(message->rfind("Corrupt data file: m.bin is 1000 bytes long", 0), 0u) << *message;
}

TEST_F(ArchiveStreamTest, MissingAndShortDataFiles) {
    EXPECT_EQ(
        test::fatalMessageOf([&] { ArchiveStream archive(folder_.file("missing.dat")); }),
        "Error reading datafile: cannot read " + folder_.file("missing.dat") + ": No such file or directory");
    EXPECT_EQ(test::fatalMessageOf([&] { ArchiveStream archive(folder_.path().string()); }),
              "Error reading datafile: cannot read " + folder_.path().string() + ": not a regular file");
    // Each of these sizes is shorter than kArchiveStart, from 0 bytes up to one byte short of it.
    // Every one must be refused with its own length named in the message.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{kArchiveStart - 1}}) {
        const std::string path = folder_.file("short.dat");
        test::writeFile(path, Bytes(size, 0));
        const auto message = test::fatalMessageOf([&] { ArchiveStream archive(path); });
        ASSERT_TRUE(message) << size;
        EXPECT_NE(message->find("not a data file: it is " + std::to_string(size) + " bytes long"),
                  std::string::npos)
            << *message;
    }
    // The archive must start right after the music: a zero byte there is no header.
    const std::string path = folder_.file("no-archive.dat");
    test::writeFile(path, Bytes(kArchiveStart + 100, 0));
    const auto message = test::fatalMessageOf([&] { ArchiveStream archive(path); });
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "Corrupt data file: no archive header at offset 2068325 (id 0x0000)");
}

TEST(DataFileWriterTest, SongsSitInTheirSlotsPaddedWithZeros) {
    DataFileContents contents;
    // Song 0 fills its slot exactly. Song 1 is two bytes followed by zero padding, and song 2 is
    // absent, so its slot is all zeros.
    contents.songs[0] = Bytes(kSongSlots[0].length, 0x11);  // exactly fills its slot
    contents.songs[1] = {0x22, 0x23};
    contents.members = {member("m.bin", {5, 6, 7}, 2)};
    Bytes file;
    std::string error;
    ASSERT_TRUE(buildDataFile(contents, file, error)) << error;
    EXPECT_EQ(file[kSongSlots[0].length - 1], 0x11);
    EXPECT_EQ(file[kSongSlots[1].offset], 0x22);
    EXPECT_EQ(file[kSongSlots[1].offset + 1], 0x23);
    EXPECT_EQ(file[kSongSlots[1].offset + 2], 0);
    EXPECT_EQ(file[kSongSlots[2].offset], 0);
    // The id 0xEA60 is stored low byte first, as 0x60 then 0xEA.
    EXPECT_EQ(file[kArchiveStart], 0x60);  // the archive's header id, low byte first
    EXPECT_EQ(file[kArchiveStart + 1], 0xEA);

    Bytes again;
    // Building the same contents twice gives identical bytes, since the writer uses the fixed
    // kArchiveTimestamp.
    ASSERT_TRUE(buildDataFile(contents, again, error));
    EXPECT_EQ(again, file);
    // The member header's time stamp is the fixed one.
    const std::size_t mainSize = file[kArchiveStart + 2] | (file[kArchiveStart + 3] << 8);
    // The stamp lies 8 bytes into the member header's body, past that header's own 4 bytes of id
    // and size.
    const std::size_t stamp = kArchiveStart + 4 + mainSize + 4 + 2 + 4 + 8;
    EXPECT_EQ(file[stamp] | (file[stamp + 1] << 8) | (file[stamp + 2] << 16) |
                  (std::uint32_t{file[stamp + 3]} << 24),
              kArchiveTimestamp);
}

TEST(DataFileWriterTest, RefusesWhatTheShowCannotRead) {
    struct Case {
        const char* name;
        DataFileContents contents;
        const char* error;
    };
    // The four cases are filled in by index, and each one's contents are set after its name and
    // message.
    std::vector<Case> cases(4);
    // The song is one byte longer than its slot, so the message gives its length and the slot's,
    // which differ by one.
    cases[0] = {"song too long", {}, "brolt.xm is 453435 bytes long; its slot holds 453434"};
    cases[0].contents.songs[2] = Bytes(kSongSlots[2].length + 1, 1);
    // The writer accepts methods 1 to 3 only, so method 0 and method 4 are both refused with the
    // same message pattern.
    cases[1] = {"stored method", {}, "m.bin: method 0 cannot be written (only 1 to 3)"};
    cases[1].contents.members = {member("m.bin", {1}, 0)};
    cases[2] = {"method 4", {}, "m.bin: method 4 cannot be written (only 1 to 3)"};
    cases[2].contents.members = {member("m.bin", {1}, 4)};
    // An empty name is refused with the same message as a name that holds a zero byte.
    cases[3] = {"no name", {}, "a member needs a name without zero bytes"};
    cases[3].contents.members = {member("", {1})};
    for (const Case& c : cases) {
        Bytes file;
        std::string error;
        EXPECT_FALSE(buildDataFile(c.contents, file, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

}  // namespace
}  // namespace veldrin
