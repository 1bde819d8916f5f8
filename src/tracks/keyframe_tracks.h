// Keyframe track evaluators that drive every 3D part: smooth curves, rotations, delta-coded curves,
// toggle lists and event lists.
//
// Every evaluator takes the part's time explicitly (the running part passes its clock's scene time).
// Times are unsigned milliseconds and compared as unsigned numbers; all values are single floats.
#pragma once

#include <cstdint>

#include "tracks/track_records.h"
#include "tracks/vector_math.h"

namespace veldrin::tracks {

// Bytes a smooth track of n components or a rotation track needs for the segment count stored in
// it; the loaders check a block against these before anything evaluates it. False when the block
// is too short for its own header or counts.
bool smoothTrackFits(const TrackRef& track, std::uint32_t components);
bool rotationTrackFits(const TrackRef& track);

// Cubic Hermite curve of n floats at the given time; remembers the segment it found.
void evalSmoothTrack(std::uint32_t components, TrackRef& track, std::uint32_t time, float* out);
// Cubic spherical Bezier curve of quaternions (de Casteljau on slerp), as a rotation.
Mat3 evalRotationTrack(TrackRef& track, std::uint32_t time);

// Piecewise linear curve of n floats from 8-bit deltas; moves forward only, decoding each key once.
void evalDeltaTrack(std::uint32_t components, DeltaTrack& track, std::uint32_t time, float* out);
// True when the key stream holds exactly the keys the track announces, n components each.
bool deltaTrackFits(const DeltaTrack& track, std::uint32_t components);

// Flips bit 0 of word once per time passed since the last call.
void applyToggles(ToggleList& list, std::uint32_t& word, std::uint32_t time);

// The target of the last event passed since the last call, or nullptr when none was passed; the
// caller acts on it (also when it is what it already has).
template <typename Target>
Target* applyEvents(EventList<Target>& list, std::uint32_t time) {
    Target* target = nullptr;
    while (list.cursor < list.count && list.events[list.cursor].time <= time) {
        target = list.events[list.cursor].target;
        list.cursor += 1;
    }
    return target;
}

}  // namespace veldrin::tracks
