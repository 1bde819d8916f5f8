// Keyframe tracks: Hermite and spherical curves, key-range handling, delta decoding and event lists.
#include "tracks/keyframe_tracks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/formats/track_writers.h"
#include "tracks/track_readers.h"

namespace veldrin::tracks {
namespace {

using formats::ByteSink;
// A key as stored: time, value, and the tangents leaving it and arriving at the next key.
using SmoothKey = formats::HermiteKey;

// Encodes the keys as a Hermite track block; any nonzero loop value makes the track loop over its
// key range.
std::vector<std::uint8_t> smoothTrackBytes(std::int32_t loop, const std::vector<SmoothKey>& keys) {
    return formats::hermiteTrack(keys, loop != 0);
}

// The ref covers the whole vector with the remembered segment at 0 and points into its storage, so
// the vector must stay alive and unresized while the ref is used.
TrackRef refTo(std::vector<std::uint8_t>& bytes) {
    return TrackRef{bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())};
}

// With shared given, the caller's ref and its remembered segment carry over between calls;
// otherwise each call starts from a fresh ref at segment 0.
std::vector<float> evalSmooth(std::vector<std::uint8_t>& bytes, std::uint32_t n, std::uint32_t time,
                              TrackRef* shared = nullptr) {
    TrackRef fresh = refTo(bytes);
    TrackRef& ref = shared ? *shared : fresh;
    std::vector<float> out(n);
    evalSmoothTrack(n, ref, time, out.data());
    return out;
}

// The last key's tangents are 99 so that any use of them would show: between two keys both
// tangents come from the first key, as the expected middle value below confirms.
const std::vector<SmoothKey> kTwoKeys = {{1000, {2.0f, -4.0f}, {8.0f, 1.0f}, {16.0f, 3.0f}},
                                         {2000, {6.0f, 12.0f}, {99.0f, 99.0f}, {99.0f, 99.0f}}};

TEST(SmoothTrack, HoldsEndKeysOutsideRangeAndInterpolatesHermiteInside) {
    auto bytes = smoothTrackBytes(0, kTwoKeys);
    // Every time up to and including the first key gives that key's value exactly, and 0xFFFFFFF0
    // below must hold the last key rather than wrap back into the segment.
    for (std::uint32_t time : {0u, 500u, 1000u}) {
        EXPECT_EQ(evalSmooth(bytes, 2, time), (std::vector<float>{2.0f, -4.0f})) << time;
    }
    for (std::uint32_t time : {2000u, 2500u, 0xFFFFFFF0u}) {
        EXPECT_EQ(evalSmooth(bytes, 2, time), (std::vector<float>{6.0f, 12.0f})) << time;
    }
    // u = 0.5: half of each value, plus an eighth of the start tangent minus an eighth of the end tangent.
    const std::vector<float> middle = evalSmooth(bytes, 2, 1500);
    // Tangents enter unscaled by the 1000-unit span: for x this is 1 + 3 + 1 - 2 = 3, for y -2 + 6
    // + 0.125 - 0.375 = 3.75.
    EXPECT_FLOAT_EQ(middle[0], 0.5f * 2 + 0.5f * 6 + 0.125f * 8 - 0.125f * 16);
    EXPECT_FLOAT_EQ(middle[1], 0.5f * -4 + 0.5f * 12 + 0.125f * 1 - 0.125f * 3);
}

// Time 150 lands in segment 1 (keys at 100 and 200); a time past the last key returns that key's
// value without moving the remembered segment.
TEST(SmoothTrack, HoldingLeavesTheRememberedSegmentAlone) {
    std::vector<SmoothKey> keys = {{0, {0}, {0}, {0}}, {100, {1}, {0}, {0}}, {200, {2}, {0}, {0}}};
    auto bytes = smoothTrackBytes(0, keys);
    TrackRef ref = refTo(bytes);
    float out;
    evalSmoothTrack(1, ref, 150, &out);
    EXPECT_EQ(ref.segment, 1u);
    evalSmoothTrack(1, ref, 5000, &out);
    EXPECT_EQ(ref.segment, 1u);
    EXPECT_EQ(out, 2.0f);
}

TEST(SmoothTrack, LoopingRepeatsTheKeyRangeInBothDirections) {
    std::vector<SmoothKey> keys = kTwoKeys;
    // Moving the second key to 3000 makes the period 2000, so 4500 maps forward to 2500 and 500
    // maps back to 2500.
    keys[1].time = 3000;
    auto looping = smoothTrackBytes(1, keys);
    auto plain = smoothTrackBytes(0, keys);
    const std::vector<float> at2500 = evalSmooth(plain, 2, 2500);
    EXPECT_EQ(evalSmooth(looping, 2, 4500), at2500);
    EXPECT_EQ(evalSmooth(looping, 2, 500), at2500);
    // Exactly one period later the curve is back at its first key.
    EXPECT_EQ(evalSmooth(looping, 2, 3000), evalSmooth(plain, 2, 1000));
}

TEST(SmoothTrack, RememberedSegmentGivesTheSameValuesAsFreshSearches) {
    std::vector<SmoothKey> keys;
    // Six keys 250 apart from 1000 to 2250, with distinct values and tangents so that a wrong
    // segment gives a different result.
    for (std::uint32_t k = 0; k < 6; ++k) {
        const float f = static_cast<float>(k);
        keys.push_back({1000 + k * 250, {f * 3, -f}, {1 + f, 2 * f}, {f - 2, 0.5f * f}});
    }
    auto bytes = smoothTrackBytes(0, keys);
    TrackRef shared = refTo(bytes);
    // The order jumps forward, backward, onto key times and to both ends, so the remembered
    // segment has to move in both directions.
    for (std::uint32_t time : {1500u, 1200u, 1250u, 1999u, 2000u, 2001u, 1100u, 2240u, 1000u, 1750u}) {
        EXPECT_EQ(evalSmooth(bytes, 2, time, &shared), evalSmooth(bytes, 2, time)) << time;
    }
}

TEST(SmoothTrack, FitCheckRejectsBlocksShorterThanTheirCounts) {
    auto bytes = smoothTrackBytes(0, kTwoKeys);
    TrackRef ref = refTo(bytes);
    EXPECT_TRUE(smoothTrackFits(ref, 2));
    EXPECT_FALSE(smoothTrackFits(ref, 3));
    // Now one byte short of the exact fit that two values per key needed.
    ref.length -= 1;
    EXPECT_FALSE(smoothTrackFits(ref, 2));
    ref.length = 7;
    EXPECT_FALSE(smoothTrackFits(ref, 1));
    // A segment count near 2^32 must not wrap the size computation into something small.
    ByteSink huge;
    // A leading zero word, a segment count of 0xFFFFFFFF and one more word: twelve bytes that a
    // wrapped size could appear to fit.
    huge.i32(0).u32(0xFFFFFFFFu).u32(0);
    auto hugeBytes = huge.bytes();
    EXPECT_FALSE(smoothTrackFits(refTo(hugeBytes), 1));
}

// Exact comparison element by element, naming the failing row and column.
void expectRows(const Mat3& r, const float expected[3][3]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(r.m[i][j], expected[i][j]) << i << "," << j;
        }
    }
}

// The writer throws std::invalid_argument rather than producing a track it cannot shape; two keys
// are enough for a looping one.
TEST(SmoothTrack, TheWriterRefusesTracksItCannotShape) {
    // A looping track of one key once read past the key list while shaping its tangents.
    EXPECT_THROW(formats::smoothTrack({formats::SmoothKey{0, {1.0f}}}, true), std::invalid_argument);
    EXPECT_THROW(formats::smoothTrack({}), std::invalid_argument);
    EXPECT_NO_THROW(
        formats::smoothTrack({formats::SmoothKey{0, {1.0f}}, formats::SmoothKey{100, {2.0f}}}, true));
}

TEST(Rotation, QuaternionsBecomeRowMajorRotations) {
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    expectRows(rotationOf({1, 0, 0, 0}), identity);
    const float halfTurnX[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    expectRows(rotationOf({0, 1, 0, 0}), halfTurnX);
    // Not normalised: a quaternion of length 2 is used as it comes.
    EXPECT_EQ(rotationOf({2, 0, 0, 0}).m[0][1], 0.0f);
    // With x = 2 the middle diagonal entry is 1 - 2(x*x + z*z) = 1 - 8 = -7, so no division by the
    // length takes place.
    EXPECT_EQ(rotationOf({0, 2, 0, 0}).m[1][1], -7.0f);
}

// For equal unit quaternions the dot product is 1 and sin θ is 0, so the sine weights cannot be
// used; the result must still equal q at every u.
TEST(Rotation, SlerpOfEqualQuaternionsIsLinearAndExact) {
    const Quaternion q{0.5f, 0.5f, -0.5f, 0.5f};
    for (float u : {0.0f, 0.3f, 1.0f}) {
        const Quaternion r = slerp(q, q, u);
        EXPECT_FLOAT_EQ(r.w, q.w);
        EXPECT_FLOAT_EQ(r.x, q.x);
        EXPECT_FLOAT_EQ(r.y, q.y);
        EXPECT_FLOAT_EQ(r.z, q.z);
    }
}

TEST(Rotation, SlerpFollowsTheArcWithoutNegationOrNormalisation) {
    struct Case {
        Quaternion p, q;
        float u;
    };
    // In the second case d = -0.6 gives sin θ = 0.8 and θ of about 2.21 radians, an arc longer
    // than a right angle.
    const Case cases[] = {
        {{1, 0, 0, 0}, {0, 0, 0, 1}, 0.3f},         // a quarter turn apart
        {{1, 0, 0, 0}, {-0.6f, 0.8f, 0, 0}, 0.5f},  // d < 0: the long way round, q not negated
        {{2, 0, 0, 0}, {0, 1, 0, 0}, 0.25f},        // not unit: d = 0, the result keeps p's length
    };
    for (const Case& c : cases) {
        // Reference in double precision: θ = atan2(sqrt(1 - d*d), d), weights sin((1 - u)θ)/sin θ
        // and sin(uθ)/sin θ applied to p and q exactly as given.
        const double d =
            double{c.p.w} * c.q.w + double{c.p.x} * c.q.x + double{c.p.y} * c.q.y + double{c.p.z} * c.q.z;
        const double s = std::sqrt(1 - d * d);
        const double theta = std::atan2(s, d);
        const double a = std::sin((1 - c.u) * theta) / s;
        const double b = std::sin(c.u * theta) / s;
        const Quaternion r = slerp(c.p, c.q, c.u);
        EXPECT_NEAR(r.w, a * c.p.w + b * c.q.w, 1e-6);
        EXPECT_NEAR(r.x, a * c.p.x + b * c.q.x, 1e-6);
        EXPECT_NEAR(r.y, a * c.p.y + b * c.q.y, 1e-6);
        EXPECT_NEAR(r.z, a * c.p.z + b * c.q.z, 1e-6);
    }
}

std::vector<std::uint8_t> rotationTrackBytes(std::int32_t loop, const std::vector<std::uint32_t>& times,
                                             const std::vector<std::array<Quaternion, 3>>& keys) {
    // Copies each key's time and its three quaternions, component by component in w, x, y, z
    // order, into the writer's key type.
    std::vector<formats::RotationKey> stored;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        formats::RotationKey key{times[k], {}};
        for (int i = 0; i < 3; ++i) {
            const Quaternion& q = keys[k][i];
            key.rotations[i] = {q.w, q.x, q.y, q.z};
        }
        stored.push_back(key);
    }
    return formats::rotationTrack(stored, loop != 0);
}

TEST(Rotation, TrackIsDeCasteljauOnSlerp) {
    const Quaternion q0{1, 0, 0, 0};
    const Quaternion a{0.9f, 0.1f, 0.2f, 0.1f};
    const Quaternion b{0.7f, 0.3f, 0.4f, 0.2f};
    const Quaternion q1{0.5f, 0.5f, 0.5f, 0.5f};
    // Each key holds its rotation and then two control rotations for the segment it starts, as the
    // expected curve below uses q0, a, b and q1.
    auto bytes = rotationTrackBytes(0, {100, 300}, {{q0, a, b}, {q1, q1, q1}});
    TrackRef ref = refTo(bytes);
    EXPECT_TRUE(rotationTrackFits(ref));

    const float u = 0.25f;  // time 150
    // Three rounds of slerp over the four points, the cubic Bezier construction; exact equality
    // means the track must produce these same floats.
    const Quaternion s =
        slerp(slerp(slerp(q0, a, u), slerp(a, b, u), u), slerp(slerp(a, b, u), slerp(b, q1, u), u), u);
    const Mat3 expected = rotationOf(s);
    const Mat3 actual = evalRotationTrack(ref, 150);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(actual.m[i][j], expected.m[i][j]);
        }
    }
    // Outside the range, the key rotations themselves.
    const Mat3 before = evalRotationTrack(ref, 100);
    EXPECT_EQ(before.m[0][0], 1.0f);
    const Mat3 after = evalRotationTrack(ref, 400);
    const Mat3 last = rotationOf(q1);
    EXPECT_EQ(after.m[1][2], last.m[1][2]);
}

TEST(Rotation, AtAnInnerKeyTimeBothSegmentRulesMeetTheKey) {
    const Quaternion half{0.70710677f, 0, 0, 0.70710677f};
    const Quaternion id{1, 0, 0, 0};
    const Quaternion full{0, 0, 0, 1};
    // Control rotations sit on the segment ends, so segment 0 runs from identity to half and
    // segment 1 from half to full, both meeting half at time 100.
    auto bytes =
        rotationTrackBytes(0, {0, 100, 200}, {{id, id, half}, {half, half, full}, {full, full, full}});
    TrackRef ref = refTo(bytes);
    const Mat3 atKey = evalRotationTrack(ref, 100);
    EXPECT_EQ(ref.segment, 0u);  // rotation tracks stay in the segment that ends at the key
    const Mat3 expected = rotationOf(half);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(atKey.m[i][j], expected.m[i][j], 1e-6);
        }
    }
}

std::vector<std::uint8_t> deltaTrackBytes(const std::vector<float>& initial, std::uint32_t firstTime,
                                          const std::vector<std::vector<std::int8_t>>& keys,
                                          const std::vector<std::uint32_t>& endTimes) {
    // Each key in the stream is its exponent byte, one signed mantissa byte per value, then the
    // u32 time at which the key ends.
    ByteSink stream;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        for (std::int8_t byte : keys[k]) {
            stream.u8(static_cast<std::uint8_t>(byte));
        }
        stream.u32(endTimes[k]);
    }
    ByteSink w;
    for (float f : initial) {
        w.f32(f);
    }
    // After the initial values come the first time, the key count and the key stream as a block
    // that carries its own byte length ahead of the bytes.
    w.u32(firstTime).u32(static_cast<std::uint32_t>(keys.size())).block(stream.bytes());
    return w.bytes();
}

// A stream over bytes held by the test, enough for readDeltaTrack.
class BytesStream : public DataStream {
  public:
    explicit BytesStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Every open rewinds to the first byte and ignores the member name.
    void open(const std::string&) override { position_ = 0; }
    std::int32_t read(void* destination, std::int32_t count) override {
        std::memcpy(destination, bytes_.data() + position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return count;
    }
    void skip(std::int32_t count) override { position_ += static_cast<std::size_t>(count); }
    std::int64_t bytesLeft() const override { return static_cast<std::int64_t>(bytes_.size() - position_); }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

class DeltaTrackTest : public ::testing::Test {
  protected:
    // 64 KiB of arena room is reserved once per test, before any track is read into it.
    DeltaTrackTest() { arenaReserve(arena, 1 << 16); }
    // The stream is destroyed on return, so the evaluations below depend on the track and its key
    // stream having been read into the arena.
    DeltaTrack* load(std::vector<std::uint8_t> bytes, std::uint32_t n) {
        BytesStream stream(std::move(bytes));
        return readDeltaTrack(stream, arena, n, "track");
    }
    Arena arena;
};

TEST_F(DeltaTrackTest, OneKeyBeforeDuringAndAfter) {
    DeltaTrack* track = load(deltaTrackBytes({10.0f}, 100, {{0, 5}}, {200}), 1);
    EXPECT_TRUE(deltaTrackFits(*track, 1));
    // Delta 5 * 2^0 spread linearly over 100..200: 10 before the key, 12.5 halfway, and the full
    // 15 from 200 onward.
    const std::pair<std::uint32_t, float> steps[] = {{50, 10.0f}, {150, 12.5f}, {250, 15.0f}, {9000, 15.0f}};
    for (const auto& [time, expected] : steps) {
        float out;
        evalDeltaTrack(1, *track, time, &out);
        EXPECT_EQ(out, expected) << time;
    }
    EXPECT_EQ(track->keysLeft, 0);
}

TEST_F(DeltaTrackTest, SharedExponentScalesEveryMantissaAndJumpsDecodeEachKeyOnce) {
    // Key 1 (100..200): deltas -3 * 2^-2 and 64 * 2^-2; key 2 (200..400): 1 * 2^3 and -128 * 2^3.
    DeltaTrack* track = load(deltaTrackBytes({1.0f, 2.0f}, 100, {{-2, -3, 64}, {3, 1, -128}}, {200, 400}), 2);
    float out[2];
    evalDeltaTrack(2, *track, 300, out);  // passes both key starts in one call
    // Key 1 is fully applied and key 2 half: 1 - 0.75 + 4 = 4.25 and 2 + 16 - 512 = -494.
    EXPECT_EQ(out[0], 1.0f - 0.75f + 8.0f * 0.5f);
    EXPECT_EQ(out[1], 2.0f + 16.0f - 1024.0f * 0.5f);
    EXPECT_EQ(track->prevTime, 200u);
    EXPECT_EQ(track->nextTime, 400u);
    evalDeltaTrack(2, *track, 400, out);
    EXPECT_EQ(out[0], 1.0f - 0.75f + 8.0f);
}

TEST_F(DeltaTrackTest, StreamShorterThanItsKeysIsCaughtAndNeverOverrun) {
    auto bytes = deltaTrackBytes({0.0f}, 0, {{0, 1}}, {10});
    // Byte 8 is the low byte of the key count word, after one initial float and the first time.
    bytes[8] = 3;  // claims three keys, holds one
    DeltaTrack* track = load(bytes, 1);
    EXPECT_FALSE(deltaTrackFits(*track, 1));
    float out;
    evalDeltaTrack(1, *track, 1000, &out);
    // Only the one stored key is decoded: 0 + 1 * 2^0 = 1 at its end.
    EXPECT_EQ(out, 1.0f);
}

TEST(EventLists, TogglesFlipOncePerPassedTime) {
    const std::uint32_t times[] = {1000, 3000};
    ToggleList list{2, times, 0};
    std::uint32_t word = 0;
    // The word starts at 0 and flips at each passed time, so after both times it is back to 0 and
    // later calls change nothing.
    applyToggles(list, word, 999);
    EXPECT_EQ(word, 0u);
    applyToggles(list, word, 1500);
    EXPECT_EQ(word, 1u);
    applyToggles(list, word, 5000);
    EXPECT_EQ(word, 0u);
    applyToggles(list, word, 9000);
    EXPECT_EQ(word, 0u);
}

TEST(EventLists, EventsGiveOnlyTheLastPassedTarget) {
    struct Place {};
    Place a;
    Place b;
    const TimedEvent<Place> events[] = {{100, &a}, {200, &b}, {300, &a}};
    EventList<Place> list{3, events, 0};
    // Passing 100 and 200 in one call returns only b; 250 passes nothing new; an event at exactly
    // the current time counts as passed.
    EXPECT_EQ(applyEvents(list, 50), nullptr);
    EXPECT_EQ(applyEvents(list, 200), &b);
    EXPECT_EQ(applyEvents(list, 250), nullptr);
    EXPECT_EQ(applyEvents(list, 300), &a);
}

}  // namespace
}  // namespace veldrin::tracks
