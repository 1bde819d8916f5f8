// Pattern cells, pattern de-duplication, and envelope shapes for the instruments.
#include "tools/composer/song_builder.h"

#include <algorithm>
#include <stdexcept>

namespace veldrin::tools {

// Allocates rows × channels default cells up front, so every in-range cell exists and starts equal
// to XmCell{}. Both sizes are widened to std::size_t before they are multiplied.
PatternWriter::PatternWriter(int rows, int channels) : channels_(channels) {
    pattern_.rows = rows;
    pattern_.cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(channels));
}

// Cells are stored row by row. With 4 channels, row 2 channel 1 is cells[2*4+1] = cells[9]. Every
// writer below goes through here, so a coordinate outside the pattern throws instead of touching
// the vector.
XmCell& PatternWriter::at(int row, int channel) {
    if (row < 0 || row >= pattern_.rows || channel < 0 || channel >= channels_) {
        throw std::out_of_range("pattern cell outside the pattern");
    }
    return pattern_.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(channels_) +
                          static_cast<std::size_t>(channel)];
}

// Uses the same index as at(), but a coordinate outside the pattern answers false instead of
// throwing, so callers can probe neighbouring rows. A cell counts as free only while it still
// equals a default-constructed XmCell, so any written field, even just a volume command, marks it
// taken.
bool PatternWriter::isFree(int row, int channel) const {
    if (row < 0 || row >= pattern_.rows || channel < 0 || channel >= channels_) {
        return false;
    }
    return pattern_.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(channels_) +
                          static_cast<std::size_t>(channel)] == XmCell{};
}

void PatternWriter::note(int row, int channel, int pitch, int instrument, int volume) {
    XmCell& cell = at(row, channel);
    // Pitch is shifted up by one, so C-0 (pitch 0) becomes note 1. It is then clamped: a negative
    // pitch lands on 1, and anything past the top lands on kXmNoteHighest.
    cell.note = static_cast<std::uint8_t>(std::clamp(pitch + 1, 1, static_cast<int>(kXmNoteHighest)));
    cell.instrument = static_cast<std::uint8_t>(instrument);
    // Overwrites any volume column already in the cell; a later volumeColumn() call on the same
    // cell replaces this set-volume in turn.
    cell.volume = xm_volume::setVolume(volume);
}

void PatternWriter::keyOff(int row, int channel) {
    XmCell& cell = at(row, channel);
    // Only the note field changes, so an instrument, volume or effect already in the cell stays.
    cell.note = kXmNoteKeyOff;
}

void PatternWriter::effect(int row, int channel, std::uint8_t effect, std::uint8_t parameter) {
    // Leaves note, instrument and volume untouched, so an effect can share a cell with a note
    // written before or after it.
    XmCell& cell = at(row, channel);
    cell.effect = effect;
    cell.parameter = parameter;
}

void PatternWriter::volumeColumn(int row, int channel, std::uint8_t command) {
    at(row, channel).volume = command;
}

SongBuilder::SongBuilder(const std::string& name, int channels, int speed, int tempo) {
    module_.name = name;
    module_.channels = channels;
    module_.speed = speed;
    module_.tempo = tempo;
}

int SongBuilder::addInstrument(XmInstrument instrument) {
    module_.instruments.push_back(std::move(instrument));
    // Returns the new size, so the first instrument added is number 1, which matches the 1-based
    // numbers pattern cells use.
    return static_cast<int>(module_.instruments.size());
}

void SongBuilder::appendPattern(const PatternWriter& pattern) {
    // Searches all stored patterns for one that compares equal; on a match only the order list
    // grows. For example, with patterns 0 and 1 stored, appending a copy of pattern 0 gives orders
    // [0, 1, 0].
    const auto found = std::find(module_.patterns.begin(), module_.patterns.end(), pattern.pattern());
    if (found != module_.patterns.end()) {
        module_.orders.push_back(static_cast<std::uint8_t>(found - module_.patterns.begin()));
        return;
    }
    // The limit is checked only for new patterns, so duplicates can still be appended once 256
    // distinct ones exist. The cap keeps every index within 0..255, which the uint8_t order
    // entries can hold.
    if (module_.patterns.size() >= 256) {
        throw std::length_error("a song holds at most 256 patterns");
    }
    // The current size is the index the pattern is about to receive, so the order entry can be
    // pushed first.
    module_.orders.push_back(static_cast<std::uint8_t>(module_.patterns.size()));
    module_.patterns.push_back(pattern.pattern());
}

namespace {

std::uint16_t tickOf(int ticks) {
    // Negative tick counts become 0.
    return static_cast<std::uint16_t>(std::max(0, ticks));
}
std::uint16_t levelOf(int level) {
    // Clamps to 0..64, the level range every envelope point here uses.
    return static_cast<std::uint16_t>(std::clamp(level, 0, 64));
}

}  // namespace

XmEnvelope sustainedEnvelope(int attackTicks, int decayTicks, int sustainLevel, int releaseTicks) {
    XmEnvelope envelope;
    // Attack, decay and release are each at least one tick, so the four points fall on strictly
    // increasing ticks even for zero or negative arguments.
    const int attack = std::max(1, attackTicks);
    const int decay = std::max(1, decayTicks);
    envelope.points = {{0, 0},
                       {tickOf(attack), 64},
                       {tickOf(attack + decay), levelOf(sustainLevel)},
                       {tickOf(attack + decay + std::max(1, releaseTicks)), 0}};
    // Point 2 is the end of the decay, so the level is held there until key off, and the fall to 0
    // runs afterwards. For example, (6, 40, 48, 40) gives (0,0), (6,64), (46,48), (86,0), with
    // sustain at tick 46.
    envelope.sustainPoint = 2;
    return envelope;
}

XmEnvelope decayingEnvelope(int attackTicks, int decayTicks, int midLevel) {
    XmEnvelope envelope;
    const int attack = std::max(1, attackTicks);
    const int decay = std::max(2, decayTicks);
    // The extra point sits a quarter of the way into the decay, halfway between midLevel and full,
    // and integer division rounds the fractions down. For example, attack 4, decay 40 and the
    // default midLevel 24 give (0,0), (4,64), (14,44), (24,24), (44,0).
    envelope.points = {{0, 0},
                       {tickOf(attack), 64},
                       {tickOf(attack + decay / 4), levelOf(midLevel + (64 - midLevel) / 2)},
                       {tickOf(attack + decay / 2), levelOf(midLevel)},
                       {tickOf(attack + decay), 0}};
    return envelope;
}

XmEnvelope swayingPanEnvelope(int periodTicks, int width) {
    XmEnvelope envelope;
    // The period is rounded down to a multiple of four, with at least one tick per quarter; 600
    // gives a quarter of 150.
    const int quarter = std::max(1, periodTicks / 4);
    const int centre = 32;
    // Swings from 32 out to centre + width, across to centre − width and back, clamped to 0..64,
    // so a width above 32 flattens at the edges. For example, (600, 10) gives (0,32), (150,42),
    // (450,22), (600,32).
    envelope.points = {{0, levelOf(centre)},
                       {tickOf(quarter), levelOf(centre + width)},
                       {tickOf(3 * quarter), levelOf(centre - width)},
                       {tickOf(4 * quarter), levelOf(centre)}};
    // Looping over points 0..3 repeats the sweep for as long as the envelope runs; the first and
    // last points are both at 32, so the wrap has no jump.
    envelope.loopStart = 0;
    envelope.loopEnd = 3;
    return envelope;
}

XmInstrument singleSampleInstrument(const std::string& name, XmSample sample, XmEnvelope volumeEnvelope,
                                    std::uint16_t fadeout) {
    XmInstrument instrument;
    instrument.name = name;
    // Only this one sample is added, and no panning envelope is set; callers that want one assign
    // it to the returned instrument.
    instrument.samples.push_back(std::move(sample));
    instrument.volumeEnvelope = std::move(volumeEnvelope);
    instrument.fadeout = fadeout;
    return instrument;
}

}  // namespace veldrin::tools
