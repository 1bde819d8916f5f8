// Writing a song: cells into patterns, patterns into the order list, instruments into the module.
#pragma once

#include <cstdint>
#include <string>

#include "tools/composer/xm_module.h"

namespace veldrin::tools {

// A pattern being written, addressed by row and channel. Pitches are semitones with C-0 = 0.
class PatternWriter {
  public:
    PatternWriter(int rows, int channels);

    int rows() const { return pattern_.rows; }
    XmCell& at(int row, int channel);

    // Starts a note (pitch clamped into the XM range) with an instrument and a volume (0..64).
    void note(int row, int channel, int pitch, int instrument, int volume);
    // Releases the channel's note: envelopes run on past their sustain point.
    void keyOff(int row, int channel);
    void effect(int row, int channel, std::uint8_t effect, std::uint8_t parameter);
    // The volume column: a set volume or a command (xm_volume).
    void volumeColumn(int row, int channel, std::uint8_t command);
    bool isFree(int row, int channel) const;

    const XmPattern& pattern() const { return pattern_; }

  private:
    int channels_;
    XmPattern pattern_;
};

// Collects instruments and patterns; identical patterns are stored once and named twice in the
// order list.
class SongBuilder {
  public:
    SongBuilder(const std::string& name, int channels, int speed, int tempo);

    // Returns the instrument's number (1-based) for pattern cells.
    int addInstrument(XmInstrument instrument);
    void appendPattern(const PatternWriter& pattern);
    int orderCount() const { return static_cast<int>(module_.orders.size()); }
    int channels() const { return module_.channels; }
    void setRestartPosition(int order) { module_.restartPosition = order; }

    const XmModule& module() const { return module_; }

  private:
    XmModule module_;
};

// Envelope helpers, in ticks: attack to full, decay to a sustain level held until key off, then
// release to silence.
XmEnvelope sustainedEnvelope(int attackTicks, int decayTicks, int sustainLevel, int releaseTicks);
// One-shot: attack, then a fall to zero over decayTicks (no sustain).
XmEnvelope decayingEnvelope(int attackTicks, int decayTicks, int midLevel = 24);
// A slow pan sweep around the centre, looping: width 0..32 either side.
XmEnvelope swayingPanEnvelope(int periodTicks, int width);

// An instrument with one sample mapped to every note.
XmInstrument singleSampleInstrument(const std::string& name, XmSample sample, XmEnvelope volumeEnvelope = {},
                                    std::uint16_t fadeout = 0);

}  // namespace veldrin::tools
