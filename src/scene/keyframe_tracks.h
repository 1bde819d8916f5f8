// Keyframe tracks that drive every 3D part: smooth curves, rotations, delta-coded curves and event lists.
//
// Every evaluator takes the part's time explicitly (the running part passes its clock's sceneTime).
// Times are unsigned milliseconds and compared as unsigned numbers; all values are single floats.
#pragma once

#include <cstdint>

#include "shell/stream_readers.h"

namespace veldrin {

struct Cell;

// Quaternion w, x, y, z, used as it comes: the show never normalises or negates one.
struct Quaternion {
    float w, x, y, z;
};

// A 3 x 3 rotation, row-major: v is rotated as R * v (component i is row i dotted with v).
struct Mat3 {
    float m[3][3];
};

// Flip times of a flag: every passed time toggles bit 0 of the flag word once.
struct ToggleList {
    std::uint32_t count;
    const std::uint32_t* times;
    std::uint32_t cursor;  // next time not yet passed
};

struct CellEvent {
    std::uint32_t time;
    Cell* cell;
};

// Times at which a node is moved into another cell.
struct CellEventList {
    std::uint32_t count;
    const CellEvent* events;
    std::uint32_t cursor;
};

// Bytes a smooth track of n components or a rotation track needs for the segment count stored in
// it; the loaders check a block against these before anything evaluates it. False when the block
// is too short for its own header or counts.
bool smoothTrackFits(const TrackRef& track, std::uint32_t components);
bool rotationTrackFits(const TrackRef& track);

// Cubic Hermite curve of n floats at the given time; remembers the segment it found.
void evalSmoothTrack(std::uint32_t components, TrackRef& track, std::uint32_t time, float* out);
// Cubic spherical Bezier curve of quaternions (de Casteljau on slerp), as a rotation.
Mat3 evalRotationTrack(TrackRef& track, std::uint32_t time);
// Spherical interpolation; takes the linear branch when the two are (nearly) parallel.
Quaternion slerp(const Quaternion& p, const Quaternion& q, float u);
Mat3 rotationOf(const Quaternion& q);

// Piecewise linear curve of n floats from 8-bit deltas; moves forward only, decoding each key once.
void evalDeltaTrack(std::uint32_t components, DeltaTrack& track, std::uint32_t time, float* out);
// True when the key stream holds exactly the keys the track announces, n components each.
bool deltaTrackFits(const DeltaTrack& track, std::uint32_t components);

// Flips bit 0 of word once per time passed since the last call.
void applyToggles(ToggleList& list, std::uint32_t& word, std::uint32_t time);
// The cell of the last event passed since the last call, or nullptr when none was passed; the
// caller moves the node there (also when it is already the node's cell).
Cell* applyCellEvents(CellEventList& list, std::uint32_t time);

}  // namespace veldrin
