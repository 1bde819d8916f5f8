// XM file writer: fixed-size little-endian header records, packed pattern cells, delta samples.
#include "tools/composer/xm_writer.h"

#include <stdexcept>
#include <string>

namespace veldrin::tools {
namespace {

// Sizes the XM format fixes for its records.
constexpr std::uint32_t kSongHeaderSize = 276;  // counted from the header-size field
// Nine bytes counted from the length field itself: the 4-byte length, the packing type byte, 2
// bytes of row count and 2 bytes of packed size, as writePattern emits them.
constexpr std::uint32_t kPatternHeaderSize = 9;
// The fields writeInstrument writes before its padding take 241 bytes; the zeros call fills the
// remaining 22 so each header is exactly this long.
constexpr std::uint32_t kInstrumentHeaderSize = 263;  // with samples; includes 22 reserved bytes
// The fields writeSampleHeader writes: three 4-byte lengths, six single bytes and a 22-byte name,
// 40 in all.
constexpr std::uint32_t kSampleHeaderSize = 40;
// Limits that writeXm, writePattern and writeEnvelopePoints enforce before anything reaches the
// output.
constexpr int kMaxOrders = 256;
constexpr int kMaxPatterns = 256;
constexpr int kMaxInstruments = 128;
constexpr int kMaxEnvelopePoints = 12;
constexpr int kMaxRows = 256;
// Written little-endian, so the file holds the bytes 0x04 0x01.
constexpr std::uint16_t kFormatVersion = 0x0104;

// Sample type byte: loop kind in bits 0-1, bit 4 marks 16-bit data.
constexpr std::uint8_t kSample16Bit = 0x10;

// Packed cell: a first byte with bit 7 set says which of the five fields follow.
constexpr std::uint8_t kPackedFlag = 0x80;
// The bits follow the field order of XmCell, and packCell appends the present fields in this same
// order.
constexpr std::uint8_t kHasNote = 0x01;
constexpr std::uint8_t kHasInstrument = 0x02;
constexpr std::uint8_t kHasVolume = 0x04;
constexpr std::uint8_t kHasEffect = 0x08;
constexpr std::uint8_t kHasParameter = 0x10;

// Every check throws instead of returning, so writeXm never hands back a partial file.
void fail(const std::string& what) {
    throw std::invalid_argument("XM writer: " + what);
}

// Appends little-endian values to a vector the caller owns; it keeps only a reference, so that
// vector must outlive the writer.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Only the low 8 bits survive the cast, which lets u16 and u32 pass wider values down.
    void u8(std::uint32_t value) { out_.push_back(static_cast<std::uint8_t>(value)); }
    // Low byte first: 276 (0x0114) becomes 0x14 0x01.
    void u16(std::uint32_t value) {
        u8(value & 0xFFU);
        u8((value >> 8U) & 0xFFU);
    }
    void u32(std::uint32_t value) {
        // The low half goes first, so 276 as u32 becomes 0x14 0x01 0x00 0x00.
        u16(value & 0xFFFFU);
        u16(value >> 16U);
    }
    // A fixed-width text field, cut or padded with the given byte.
    void text(const std::string& value, std::size_t width, std::uint8_t pad = 0) {
        for (std::size_t i = 0; i < width; ++i) {
            u8(i < value.size() ? static_cast<std::uint8_t>(value[i]) : pad);
        }
    }
    void zeros(std::size_t count) { out_.insert(out_.end(), count, 0); }
    std::size_t size() const { return out_.size(); }

  private:
    std::vector<std::uint8_t>& out_;
};

// The ID text, name, 0x1A byte, tracker name and version take 60 bytes; the size field then covers
// itself (4), eight u16 fields (16) and the 256-byte order table, which gives 276.
void writeSongHeader(ByteWriter& out, const XmModule& module) {
    out.text("Extended Module: ", 17);
    out.text(module.name, 20, ' ');
    out.u8(0x1A);
    out.text(module.trackerName, 20, ' ');
    out.u16(kFormatVersion);
    out.u32(kSongHeaderSize);
    // writeXm has already limited this to 1..256 entries.
    out.u16(static_cast<std::uint32_t>(module.orders.size()));
    out.u16(static_cast<std::uint32_t>(module.restartPosition));
    out.u16(static_cast<std::uint32_t>(module.channels));
    out.u16(static_cast<std::uint32_t>(module.patterns.size()));
    out.u16(static_cast<std::uint32_t>(module.instruments.size()));
    // Only bit 0 of the flags word is used here, selecting the linear frequency table.
    out.u16(module.linearFrequencies ? 1U : 0U);
    out.u16(static_cast<std::uint32_t>(module.speed));
    out.u16(static_cast<std::uint32_t>(module.tempo));
    // The table is always 256 bytes long; order slots past the song's length are zero.
    for (int i = 0; i < kMaxOrders; ++i) {
        out.u8(i < static_cast<int>(module.orders.size()) ? module.orders[i] : 0);
    }
}

// Packs one cell: a cell with all five fields is stored raw (5 bytes), any other with the flag byte.
void packCell(std::vector<std::uint8_t>& data, const XmCell& cell) {
    std::uint8_t flags = kPackedFlag;
    flags |= cell.note != 0 ? kHasNote : 0;
    flags |= cell.instrument != 0 ? kHasInstrument : 0;
    flags |= cell.volume != 0 ? kHasVolume : 0;
    flags |= cell.effect != 0 ? kHasEffect : 0;
    flags |= cell.parameter != 0 ? kHasParameter : 0;
    // When all five fields are non-zero the flags would be 0x9F, and the raw form saves a byte.
    // Readers can tell it apart because the note, at most 97, never sets bit 7. An empty cell
    // packs to the single byte 0x80; note 49 alone gives 0x81, 49.
    if (flags == (kPackedFlag | 0x1F)) {
        data.insert(data.end(), {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter});
        return;
    }
    data.push_back(flags);
    for (const auto& [bit, value] :
         {std::pair{kHasNote, cell.note}, std::pair{kHasInstrument, cell.instrument},
          std::pair{kHasVolume, cell.volume}, std::pair{kHasEffect, cell.effect},
          std::pair{kHasParameter, cell.parameter}}) {
        if ((flags & bit) != 0) {
            data.push_back(value);
        }
    }
}

void writePattern(ByteWriter& out, const XmPattern& pattern, int channels, std::size_t index) {
    if (pattern.rows < 1 || pattern.rows > kMaxRows) {
        fail("pattern " + std::to_string(index) + " has " + std::to_string(pattern.rows) + " rows");
    }
    // The product is taken in size_t. For example, 64 rows by 8 channels need exactly 512 cells.
    if (pattern.cells.size() != static_cast<std::size_t>(pattern.rows) * static_cast<std::size_t>(channels)) {
        fail("pattern " + std::to_string(index) + " does not hold rows x channels cells");
    }
    std::vector<std::uint8_t> data;
    for (const XmCell& cell : pattern.cells) {
        // This keeps the first byte of a raw cell below 0x80, so it cannot be mistaken for a flag
        // byte.
        if (cell.note > kXmNoteKeyOff) {
            fail("pattern " + std::to_string(index) + " holds note number " + std::to_string(cell.note));
        }
        packCell(data, cell);
    }
    if (data.size() > 0xFFFF) {
        fail("pattern " + std::to_string(index) + " packs to more than 65535 bytes");
    }
    // The header is written only after packing, because it carries the packed length.
    out.u32(kPatternHeaderSize);
    out.u8(0);  // packing type: always 0
    out.u16(static_cast<std::uint32_t>(pattern.rows));
    out.u16(static_cast<std::uint32_t>(data.size()));
    for (const std::uint8_t byte : data) {
        out.u8(byte);
    }
}

// Every point is validated before any is written. Exactly 12 tick/value pairs (48 bytes) are
// always emitted, and unused slots are zero.
void writeEnvelopePoints(ByteWriter& out, const XmEnvelope& envelope, const std::string& what) {
    if (envelope.points.size() > kMaxEnvelopePoints) {
        fail(what + " has more than 12 points");
    }
    for (std::size_t i = 0; i < envelope.points.size(); ++i) {
        // Ticks must strictly increase; two points on the same tick are rejected.
        if (i > 0 && envelope.points[i].tick <= envelope.points[i - 1].tick) {
            fail(what + " ticks do not increase");
        }
        if (envelope.points[i].value > 64) {
            fail(what + " has a value above 64");
        }
    }
    for (int i = 0; i < kMaxEnvelopePoints; ++i) {
        const bool used = i < static_cast<int>(envelope.points.size());
        out.u16(used ? envelope.points[i].tick : 0);
        out.u16(used ? envelope.points[i].value : 0);
    }
}

// Envelope type byte: bit 0 on, bit 1 sustain, bit 2 loop.
std::uint8_t envelopeType(const XmEnvelope& envelope) {
    // An envelope without points is off, whatever its sustain or loop indices say.
    if (envelope.points.empty()) {
        return 0;
    }
    // A sustain at point 2 with no loop gives 1 | 2 = 3.
    return static_cast<std::uint8_t>(1U | (envelope.sustainPoint >= 0 ? 2U : 0U) |
                                     (envelope.loopStart >= 0 ? 4U : 0U));
}

// Indices must lie below the point count, loop start and end must both be set or both be -1, and
// the end may not precede the start. With no points, any index of 0 or more fails.
void checkEnvelopeIndices(const XmEnvelope& envelope, const std::string& what) {
    const int count = static_cast<int>(envelope.points.size());
    if (envelope.sustainPoint >= count || envelope.loopStart >= count || envelope.loopEnd >= count ||
        (envelope.loopStart >= 0) != (envelope.loopEnd >= 0) || envelope.loopEnd < envelope.loopStart) {
        fail(what + " has a sustain or loop point outside its points");
    }
}

// Unset (-1) indices are written as 0; the type byte's bits tell readers whether an index counts.
std::uint8_t pointIndex(int index) {
    return static_cast<std::uint8_t>(index < 0 ? 0 : index);
}

void writeSampleHeader(ByteWriter& out, const XmSample& sample, const std::string& what) {
    const std::size_t frames = sample.data.size();
    // The limit keeps the byte length, frames * 2, at most 0x7FFFFFFE.
    if (frames > 0x7FFFFFFF / 2) {
        fail(what + " is too long");
    }
    if (sample.loop != XmLoop::kNone &&
        (sample.loopLength == 0 || sample.loopStart + static_cast<std::size_t>(sample.loopLength) > frames)) {
        fail(what + " loops outside its data");
    }
    if (sample.volume > 64) {
        fail(what + " has a volume above 64");
    }
    const bool looped = sample.loop != XmLoop::kNone;
    // For example, 1000 frames are written as 2000 bytes.
    out.u32(static_cast<std::uint32_t>(frames * 2));  // lengths and loop points count bytes
    // An unlooped sample writes zero loop points even when its loop fields hold values.
    out.u32(looped ? sample.loopStart * 2 : 0);
    out.u32(looped ? sample.loopLength * 2 : 0);
    out.u8(sample.volume);
    // Stored as a two's-complement byte: -16 becomes 0xF0.
    out.u8(static_cast<std::uint8_t>(sample.finetune));
    // For example, a ping-pong loop gives 2 | 0x10 = 0x12.
    out.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(sample.loop) | kSample16Bit));
    out.u8(sample.panning);
    out.u8(static_cast<std::uint8_t>(sample.relativeNote));
    out.u8(0);  // delta-encoded data (not ADPCM)
    out.text(sample.name, 22);
}

// 16-bit samples are stored as the differences between successive values, wrapping at 16 bits.
void writeSampleData(ByteWriter& out, const XmSample& sample) {
    // Starting from 0 makes the first delta equal to the first value.
    std::uint16_t previous = 0;
    for (const std::int16_t value : sample.data) {
        const auto current = static_cast<std::uint16_t>(value);
        // The subtraction wraps: 32767 followed by -32768 stores 0x8000 - 0x7FFF = 1.
        out.u16(static_cast<std::uint16_t>(current - previous));
        previous = current;
    }
}

void writeInstrument(ByteWriter& out, const XmInstrument& instrument, std::size_t index) {
    // Instruments are numbered from 1 in error messages.
    const std::string what = "instrument " + std::to_string(index + 1);
    if (instrument.samples.empty()) {
        // An instrument without samples has the short header only.
        out.u32(29);
        out.text(instrument.name, 22);
        out.u8(0);
        out.u16(0);
        return;
    }
    if (instrument.samples.size() > 16) {
        fail(what + " has more than 16 samples");
    }
    // All 96 note entries must name an existing sample. The all-zero default maps every note to
    // sample 0, which exists once the instrument has any samples.
    for (const std::uint8_t sampleIndex : instrument.noteSample) {
        if (sampleIndex >= instrument.samples.size()) {
            fail(what + " maps a note to a missing sample");
        }
    }
    // Only the indices are checked here; point counts, ticks and values are checked while they are
    // written.
    checkEnvelopeIndices(instrument.volumeEnvelope, what + " volume envelope");
    checkEnvelopeIndices(instrument.panningEnvelope, what + " panning envelope");
    if (instrument.vibratoDepth > 15 || instrument.vibratoRate > 63 || instrument.fadeout > 0xFFF) {
        fail(what + " has a vibrato or fadeout out of range");
    }
    // The start position lets the reserved padding be computed from what has actually been
    // written.
    const std::size_t start = out.size();
    out.u32(kInstrumentHeaderSize);
    out.text(instrument.name, 22);
    out.u8(0);  // instrument type: always 0
    out.u16(static_cast<std::uint32_t>(instrument.samples.size()));
    out.u32(kSampleHeaderSize);
    for (const std::uint8_t sampleIndex : instrument.noteSample) {
        out.u8(sampleIndex);
    }
    writeEnvelopePoints(out, instrument.volumeEnvelope, what + " volume envelope");
    writeEnvelopePoints(out, instrument.panningEnvelope, what + " panning envelope");
    out.u8(static_cast<std::uint32_t>(instrument.volumeEnvelope.points.size()));
    out.u8(static_cast<std::uint32_t>(instrument.panningEnvelope.points.size()));
    // Volume envelope first, then panning: sustain, loop start and loop end for each.
    for (const XmEnvelope* envelope : {&instrument.volumeEnvelope, &instrument.panningEnvelope}) {
        out.u8(pointIndex(envelope->sustainPoint));
        out.u8(pointIndex(envelope->loopStart));
        out.u8(pointIndex(envelope->loopEnd));
    }
    out.u8(envelopeType(instrument.volumeEnvelope));
    out.u8(envelopeType(instrument.panningEnvelope));
    out.u8(static_cast<std::uint8_t>(instrument.vibratoWaveform));
    out.u8(instrument.vibratoSweep);
    out.u8(instrument.vibratoDepth);
    out.u8(instrument.vibratoRate);
    out.u16(instrument.fadeout);
    out.zeros(kInstrumentHeaderSize - (out.size() - start));  // reserved
    // All sample headers come first, then all sample data in the same order; readers pair them by
    // position.
    for (std::size_t i = 0; i < instrument.samples.size(); ++i) {
        writeSampleHeader(out, instrument.samples[i], what + " sample " + std::to_string(i + 1));
    }
    for (const XmSample& sample : instrument.samples) {
        writeSampleData(out, sample);
    }
}

}  // namespace

// Module-wide checks run before anything is written; then the header, every pattern in index order
// and every instrument in index order follow.
std::vector<std::uint8_t> writeXm(const XmModule& module) {
    if (module.orders.empty() || module.orders.size() > kMaxOrders) {
        fail("a song needs 1 to 256 orders");
    }
    if (module.patterns.empty() || module.patterns.size() > kMaxPatterns) {
        fail("a song needs 1 to 256 patterns");
    }
    if (module.instruments.size() > kMaxInstruments) {
        fail("a song holds at most 128 instruments");
    }
    if (module.channels < 1 || module.channels > 32) {
        fail("a song has 1 to 32 channels");
    }
    // The restart position is an index into the order list, so it must lie below the list's
    // length.
    if (module.restartPosition < 0 || module.restartPosition >= static_cast<int>(module.orders.size())) {
        fail("the restart position is not an order");
    }
    if (module.speed < 1 || module.speed > 31 || module.tempo < 32 || module.tempo > 255) {
        fail("speed must be 1..31 and tempo 32..255");
    }
    for (const std::uint8_t order : module.orders) {
        // Orders name patterns by 0-based index. With 3 patterns, only the values 0..2 are
        // allowed.
        if (order >= module.patterns.size()) {
            fail("order names missing pattern " + std::to_string(order));
        }
    }
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    writeSongHeader(out, module);
    for (std::size_t i = 0; i < module.patterns.size(); ++i) {
        writePattern(out, module.patterns[i], module.channels, i);
    }
    for (std::size_t i = 0; i < module.instruments.size(); ++i) {
        writeInstrument(out, module.instruments[i], i);
    }
    return bytes;
}

}  // namespace veldrin::tools
