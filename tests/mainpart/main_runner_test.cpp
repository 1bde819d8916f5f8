// The main part's runner on a tiny hall and a virtual clock: phases, windows, transitions and the end.
#include "mainpart/main_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mainpart/model_rendering.h"
#include "platform/headless_display.h"
#include "platform/tick_source.h"
#include "shell/presenter.h"
#include "support/memory_stream.h"
#include "tools/formats/track_writers.h"

namespace veldrin::mainpart {
namespace {

using tracks::Vec3;

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;
constexpr std::uint32_t kFramesPerSecond = 50;  // 20 ms per frame
constexpr std::int32_t kFrameMs = 1000 / kFramesPerSecond;
constexpr std::uint32_t kPicture = 0x00203040;
constexpr std::uint32_t kTexel = 0x00FF8040;

// One call of an effect: what it was given and the scene time it ran at.
struct Call {
    std::int32_t value;
    std::int32_t sceneTime;
};

// Counts presented frames and may stall the clock once, like a slow machine.
class StallObserver : public FrameObserver {
  public:
    StallObserver(PartClock& clock, platform::VirtualTickSource& ticks) : clock_(clock), ticks_(ticks) {}
    void framePresented(const FrameSurface&, double) override {
        frames += 1;
        if (!stalled && stallFrom >= 0 && clock_.sceneTime() >= stallFrom &&
            clock_.sceneTime() < stallFrom + 500) {
            ticks_.sleep(stallMs);
            stalled = true;
        }
    }
    long frames = 0;
    std::int32_t stallFrom = -1;
    std::uint32_t stallMs = 0;
    bool stalled = false;

  private:
    PartClock& clock_;
    platform::VirtualTickSource& ticks_;
};

// A headless show around a hall of one camera, its target, one two-sided triangle and an emitter.
class MainRunnerTest : public ::testing::Test {
  protected:
    MainRunnerTest()
        : ticks(kFramesPerSecond, 1000),
          presenter(display, ticks),
          clock(presenter, surface),
          observer(clock, ticks),
          tables(std::make_unique<ShadingTables>()) {}

    void SetUp() override {
        platform::DisplayConfig config;
        config.width = kWidth;
        config.height = kHeight;
        std::string error;
        display.open(config, error);
        presenter.selectConverter();
        presenter.addObserver(&observer);
        surface.width = kWidth;
        surface.height = kHeight;
        initFrameBuffer(surface);
        arenaReserve(arena, 8'000'000);
        clock.startPart();
        buildHall();
        buildImages();
    }

    TrackRef* constant(std::vector<float> values) {
        std::vector<std::uint8_t>& bytes = trackBytes.emplace_back(formats::constantTrack(values));
        return &refs.emplace_back(TrackRef{bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())});
    }

    void buildHall() {
        target.kind = ModelNodeKind::kTarget;
        target.positionTrack = constant({0, 0, 0});
        camera.kind = ModelNodeKind::kCamera;
        camera.target = &target;
        camera.positionTrack = constant({0, -10, 0});
        camera.fovTrack = constant({0.7f});
        camera.rollTrack = constant({0});
        mesh.kind = ModelNodeKind::kMesh;
        mesh.flags = 0x3;
        mesh.positionTrack = constant({0, 0, 0});
        std::vector<std::uint8_t>& rotation =
            trackBytes.emplace_back(formats::constantRotationTrack(formats::kStoredIdentity));
        mesh.rotationTrack =
            &refs.emplace_back(TrackRef{rotation.data(), 0, static_cast<std::uint32_t>(rotation.size())});
        const Vec3 positions[3] = {{-3, 0, -2}, {3, 0, -2}, {0, 0, 3}};
        for (int i = 0; i < 3; ++i) {
            vertices[i].objX = positions[i].x;
            vertices[i].objY = positions[i].y;
            vertices[i].objZ = positions[i].z;
            vertexList[i] = &vertices[i];
            corners[i] = FillCorner{&vertices[i], 0.0f, 0.0f};
            triangle.corners[i] = &corners[i];
        }
        triangle.texture = texture.data();
        triangle.flags = kTwoSidedFlag;
        polygonList[0] = &triangle;
        mesh.vertices = vertices;
        mesh.vertexList = vertexList;
        mesh.vertexCount = 3;
        mesh.polygons = &triangle;
        mesh.polygonList = polygonList;
        mesh.polygonCount = 1;
        emitter.kind = ModelNodeKind::kEmitter;
        emitter.origin = Vec3{0, 0, 1};
        light.colourTrack = constant({1, 1, 1});
        light.intensityTrack = constant({1});
        // Siblings in the order the draw pass visits them.
        camera.nextSibling = &target;
        target.nextSibling = &mesh;
        mesh.nextSibling = &emitter;
        model.pools[static_cast<int>(ModelNodeKind::kMesh)] = NodePool{&mesh, sizeof(MeshNode), 1, 1};
        model.pools[static_cast<int>(ModelNodeKind::kCamera)] = NodePool{&camera, sizeof(CameraNode), 1, 1};
        model.pools[static_cast<int>(ModelNodeKind::kTarget)] = NodePool{&target, sizeof(TargetNode), 1, 1};
        model.pools[static_cast<int>(ModelNodeKind::kEmitter)] =
            NodePool{&emitter, sizeof(EmitterNode), 1, 1};
        model.light = &light;
        model.root = &camera;
    }

    void buildImages() {
        const std::size_t pixels = static_cast<std::size_t>(kWidth) * kHeight;
        imageA.assign(pixels, kPicture);
        imageB.assign(pixels, 0);
        outputImage.assign(pixels, 0);
        screenView.setViewport(kWidth, kHeight, 0, 0, kWidth, kHeight);
        screen = ScreenTarget{outputImage.data(), &screenView, kWidth, kHeight};
        initRenderContext(renderContext, arena, *tables);
        renderContext.setClipBounds(0, 0, kWidth, kHeight, kWidth, kHeight);
        inputs.width = kWidth;
        inputs.height = kHeight;
        inputs.imageA = imageA.data();
        inputs.imageB = imageB.data();
        inputs.outputImage = outputImage.data();
        inputs.imageCopyTable = prepareImageCopy(surface);
        inputs.model = &model;
        inputs.renderContext = &renderContext;
        inputs.screen = &screen;
        inputs.records = &records;
        // The loader leaves the opening picture in the frame.
        copyImageToFrame(imageA.data(), surface, inputs.imageCopyTable);
    }

    // Every effect records its calls.
    void recordEveryEffect() {
        MainEffects& e = inputs.effects;
        e.drawFlame = [this](std::int32_t t) { flame.push_back({t, clock.sceneTime()}); };
        e.rippleWipeFrame = [this](std::int32_t t) { wipe.push_back({t, clock.sceneTime()}); };
        e.lensComposite = [this] { lens.push_back({0, clock.sceneTime()}); };
        e.maskDissolveFrame = [this](std::int32_t level) { dissolve.push_back({level, clock.sceneTime()}); };
        e.waveDissolveFrame = [this](std::int32_t elapsed) { wave.push_back({elapsed, clock.sceneTime()}); };
        e.drawBurst = [this](std::uint32_t* target) {
            burst.push_back({target == outputImage.data() ? 0
                             : target == imageA.data()    ? 1
                                                          : 2,
                             clock.sceneTime()});
        };
    }

    void run() {
        ShowContext context{stream, surface, clock, arena};
        runMainPart(context, inputs);
    }

    platform::HeadlessDisplay display;
    platform::VirtualTickSource ticks;
    FramePresenter presenter;
    FrameSurface surface;
    PartClock clock;
    StallObserver observer;
    Arena arena;
    test::MemoryStream stream;
    std::unique_ptr<ShadingTables> tables;

    std::deque<std::vector<std::uint8_t>> trackBytes;
    std::deque<TrackRef> refs;
    TargetNode target{};
    CameraNode camera{};
    MeshNode mesh{};
    EmitterNode emitter{};
    GlobalLight light{};
    ModelFile model{};
    FillVertex vertices[3];
    FillVertex* vertexList[3] = {};
    FillCorner corners[3];
    FillTriangle triangle;
    FillTriangle* polygonList[1] = {};
    std::vector<std::uint32_t> texture = std::vector<std::uint32_t>(kTexturePageTexels, kTexel);

    std::vector<std::uint32_t> imageA;
    std::vector<std::uint32_t> imageB;
    std::vector<std::uint32_t> outputImage;
    ViewRecord screenView;
    ScreenTarget screen;
    RenderContext renderContext;
    MainPartGlobals records;
    MainRunnerInputs inputs;

    std::vector<Call> flame, wipe, lens, dissolve, wave, burst;
};

TEST(MainTimeline, WindowBounds) {
    struct Case {
        TimeWindow window;
        std::int32_t t;
        bool inside;
    };
    const Case cases[] = {
        {kFlameWindow, 9107, false},
        {kFlameWindow, 9108, true},
        {kFlameWindow, 19799, true},
        {kFlameWindow, 19800, false},
        {kFirstDissolveWindow, 38280, true},
        {kFirstDissolveWindow, 39779, true},
        {kFirstDissolveWindow, 39780, false},
        {kLensWindow, 50424, false},
        {kLensWindow, 50425, true},
        {kLensWindow, 68441, true},
        {kLensWindow, 68442, false},
        {kSecondDissolveWindow, 102828, true},
        {kSecondDissolveWindow, 104328, false},
        {kWaveWindow, 202554, true},
        {kWaveWindow, 204554, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.window.contains(c.t), c.inside) << c.t;
    }
}

TEST_F(MainRunnerTest, TheClockRebasesAndShifts) {
    ticks.sleep(1234);
    clock.pollFrame();
    MainClock mainClock{clock};
    clock.setSceneTime(77);
    rebaseClock(mainClock);
    EXPECT_EQ(mainClock.timeOffset, clock.elapsedMs());
    EXPECT_EQ(clock.sceneTime(), 77);  // untouched
    advanceClock(mainClock, 0);
    EXPECT_EQ(clock.sceneTime(), 0);
    ticks.sleep(8000);
    clock.pollFrame();  // the first present moved the virtual clock by one frame as well
    advanceClock(mainClock, 0);
    EXPECT_EQ(clock.sceneTime(), 8000 + kFrameMs);
    advanceClock(mainClock, kWipeMs);
    EXPECT_EQ(clock.sceneTime(), 500 + kFrameMs);
    EXPECT_EQ(mainClock.timeOffset, 1234 + kWipeMs);
}

TEST_F(MainRunnerTest, EveryWindowRunsItsEffectAtItsTimes) {
    recordEveryEffect();
    run();
    // The opening wipe: from the first frame to the first at 7500 or later.
    ASSERT_GE(wipe.size(), 2u);
    EXPECT_EQ(wipe.front().value, 0);
    EXPECT_GE(wipe.back().value, kWipeMs);
    EXPECT_LT(wipe[wipe.size() - 2].value, kWipeMs);
    EXPECT_TRUE(std::is_sorted(wipe.begin(), wipe.end(),
                               [](const Call& a, const Call& b) { return a.value < b.value; }));

    // The flame: once for time 0 in the preparation, then every hall frame inside its window.
    ASSERT_GT(flame.size(), 2u);
    EXPECT_EQ(flame.front().value, 0);
    for (std::size_t i = 1; i < flame.size(); ++i) {
        EXPECT_TRUE(kFlameWindow.contains(flame[i].value)) << flame[i].value;
    }
    EXPECT_NEAR(static_cast<double>(flame.size() - 1), (19800.0 - 9108.0) / kFrameMs, 2.0);

    // Two mask dissolves: levels from about -256 up to the first past each window's end (44 or a little
    // more).
    std::vector<Call> first;
    std::vector<Call> second;
    for (const Call& c : dissolve) {
        (c.sceneTime < 80000 ? first : second).push_back(c);
    }
    for (const auto* calls : {&first, &second}) {
        ASSERT_GE(calls->size(), 70u);
        EXPECT_LE(calls->front().value, -252);
        EXPECT_GE(calls->back().value, 44);
        EXPECT_LT((*calls)[calls->size() - 2].value, 45);
    }
    EXPECT_EQ(first.front().value, (first.front().sceneTime - 38280) / 5 - 256);

    // The lens: only strictly between 50424 and 68442, and in every frame there.
    ASSERT_FALSE(lens.empty());
    for (const Call& c : lens) {
        EXPECT_TRUE(kLensWindow.contains(c.sceneTime)) << c.sceneTime;
    }
    EXPECT_NEAR(static_cast<double>(lens.size()), (68441.0 - 50425.0) / kFrameMs, 2.0);

    // The wave: from its start until the first frame past 204554.
    ASSERT_GE(wave.size(), 90u);
    EXPECT_LT(wave.front().value, 2 * kFrameMs + 1);
    EXPECT_GT(wave.back().value, 2000);
    EXPECT_LE(wave[wave.size() - 2].value, 2000);

    // The burst: drawn into the output image in hall frames, and into the first image of each mask dissolve.
    EXPECT_EQ(std::count_if(burst.begin(), burst.end(), [](const Call& c) { return c.value == 1; }), 2);
    EXPECT_EQ(std::count_if(burst.begin(), burst.end(), [](const Call& c) { return c.value == 2; }), 0);

    // The end: the last frame drawn is the first at 239580 or later.
    EXPECT_GE(clock.sceneTime(), kMainPartEndMs);
    EXPECT_LT(clock.sceneTime(), kMainPartEndMs + kFrameMs);
}

TEST_F(MainRunnerTest, WithoutEffectsThePictureOpensAndTheHallPlaysToTheEnd) {
    run();
    EXPECT_GE(clock.sceneTime(), kMainPartEndMs);
    EXPECT_LT(clock.sceneTime(), kMainPartEndMs + kFrameMs);
    // Every frame of both phases was shown: 7500 ms and 239580 ms at 20 ms, the preparation's and the clock
    // jump's presents, and nothing for the transitions that are not built.
    EXPECT_NEAR(static_cast<double>(observer.frames), (7500.0 + 239580.0) / kFrameMs + 2, 3.0);
    // The hall's first frame was drawn for the wipe; the last frame shows the triangle over black.
    EXPECT_TRUE(std::count(imageB.begin(), imageB.end(), kTexel) > 50);
    EXPECT_TRUE(std::count(outputImage.begin(), outputImage.end(), kTexel) > 50);
    EXPECT_EQ(imageA, std::vector<std::uint32_t>(imageA.size(), kPicture));
    EXPECT_EQ(surface.row(kHeight / 2)[kWidth / 2], kTexel);
}

// The burst marks the corner pixel of the image it is drawn into with the scene time it was drawn at; a
// mask dissolve must show that mark from its start time in its first image, unchanged on every frame.
TEST_F(MainRunnerTest, ParticlesAreFrozenIntoTheFirstImageOfAMaskDissolve) {
    recordEveryEffect();
    auto mark = [](std::int32_t t) { return 0x00F00000u | static_cast<std::uint32_t>(t); };
    inputs.effects.drawBurst = [&](std::uint32_t* target) { target[0] = mark(clock.sceneTime()); };
    struct Seen {
        std::uint32_t first, second;
        std::int32_t sceneTime;
    };
    std::vector<Seen> seen;
    inputs.effects.maskDissolveFrame = [&](std::int32_t) {
        seen.push_back({imageA[0], imageB[0], clock.sceneTime()});
    };
    run();
    ASSERT_GT(seen.size(), 140u);
    for (const Seen& s : seen) {
        const std::int32_t start =
            s.sceneTime < 80000 ? kFirstDissolveWindow.start : kSecondDissolveWindow.start;
        EXPECT_EQ(s.first, mark(start)) << s.sceneTime;
        EXPECT_NE(s.second, mark(start)) << "no particles in the second image";
    }
    // Ordinary frames go on drawing the burst into the output image after each dissolve.
    EXPECT_EQ(outputImage[0], mark(clock.sceneTime()));
}

// Counts the frames whose screen is not the frame surface as drawn, byte for byte.
class ScreenCheck : public FrameObserver {
  public:
    explicit ScreenCheck(const platform::HeadlessDisplay& display) : display_(display) {}
    void framePresented(const FrameSurface& surface, double) override {
        frames += 1;
        if (!std::equal(surface.buffer, surface.buffer + surface.sizeBytes, display_.screen().begin())) {
            differing += 1;
        }
    }
    long frames = 0;
    long differing = 0;

  private:
    const platform::HeadlessDisplay& display_;
};

// Hall frames go to the screen band by band while they are drawn; every other frame is converted whole
// when it is shown. Either way the screen must show each frame as it was drawn.
TEST_F(MainRunnerTest, EveryFrameReachesTheScreenAsDrawnOnTwoWorkers) {
    recordEveryEffect();
    inputs.effects.drawBurst = [&](std::uint32_t* target) { target[kWidth * kHeight - 1] ^= 0x00FFFFFF; };
    RowWorkers workers(2);
    presenter.setRowWorkers(&workers);
    ScreenCheck check(display);
    presenter.addObserver(&check);
    ShowContext context{stream, surface, clock, arena};
    context.rowWorkers = &workers;
    runMainPart(context, inputs);
    EXPECT_GT(check.frames, 10000);
    EXPECT_EQ(check.differing, 0);
}

TEST_F(MainRunnerTest, AStallOverAWholeWindowSkipsItsTransition) {
    recordEveryEffect();
    observer.stallFrom = 37900;
    observer.stallMs = 2500;
    run();
    ASSERT_TRUE(observer.stalled);
    ASSERT_FALSE(dissolve.empty());
    for (const Call& c : dissolve) {
        EXPECT_GT(c.sceneTime, 100000);
    }
}

}  // namespace
}  // namespace veldrin::mainpart
