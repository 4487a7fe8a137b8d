// Sources, listeners, the real-time exchange and HRTF objects through the library's
// exports.

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "object_api/api_fixture.h"

namespace {

// Fixture for calls on one source and one listener, both made in the context that the base fixture
// provides. Tests call the library's exports and compare the returned codes: 0 for success, 2001
// for a refused argument, 2019 for an object from another context, such as those made in `other`.
// The property helpers read single values back, and sceneOfSourceAndListener puts the pair in a
// scene. AudioThread drives the block exchange from a second thread while the test body acts as
// the host. DirectIR extends the fixture with a scene of its own.
class PointApi : public ObjectApi {
 protected:
  // The base runs first because both create calls need its context. The two configurations also
  // fix the channel counts later tests rely on: blocks of two channels are accepted, blocks of one
  // are refused.
  void SetUp() override {
    ObjectApi::SetUp();
    const kyxAudioSourceConfiguration stereo{0x1EF, {7, 2}};
    ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, &stereo), 0);
    const kyxAudioListenerConfiguration binaural{0x3F, {3, 2}};
    ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, &binaural), 0);
  }

  // Uses EXPECT, not ASSERT, because a fatal gtest assertion can only stand in a function
  // returning void. On a failed call the test goes on with whatever value holds.
  float sourceProperty(std::int32_t property) {
    // A getter that answers 0 without writing leaves NaN, which fails the caller's EXPECT_EQ or
    // EXPECT_NEAR as well.
    float value = NAN;
    EXPECT_EQ(KYXA(kyxAudio_SourceGetPropertyf)(source, property, &value), 0) << property;
    return value;
  }
  float listenerProperty(std::int32_t property) {
    float value = NAN;
    EXPECT_EQ(KYXA(kyxAudio_ListenerGetPropertyf)(listener, property, &value), 0) << property;
    return value;
  }

  // A scene holding the fixture's source and listener.
  kyxAudioScene_* sceneOfSourceAndListener() {
    // The calls stop at the first failure and the caller gets nullptr, so each caller must check
    // the result before using the scene.
    kyxAudioScene_* scene = nullptr;
    if (KYXA(kyxAudio_CreateScene)(context, &scene, nullptr) != 0 || KYXA(kyxAudio_SceneAddSource)(scene, source) != 0 ||
        KYXA(kyxAudio_SceneAddListener)(scene, listener) != 0)
      return nullptr;
    return scene;
  }

  using Write = decltype(&kyxa::kyxAudio_SourceWriteInterleaved);
  using Read = decltype(&kyxa::kyxAudio_ListenerReadInterleaved);

  // An audio thread writing the source's and reading the listener's blocks of 256
  // frames, up to maxBlocks or until stop(), counting the blocks and the failed calls.
  class AudioThread {
   public:
    // The thread starts inside the constructor, so source and listener must be usable by then and
    // must outlive this object. The lambda holds `this`, which ties the thread to this object's
    // address.
    AudioThread(Write write, Read read, kyxAudioSource2_* source, kyxAudioListener_* listener, int maxBlocks)
        : thread_([this, write, read, source, listener, maxBlocks] {
            std::vector<float> in(2 * 256, 0.25f), out(2 * 256);
            for (int block = 0; block < maxBlocks && !done_.load(); ++block) {
              // A failed write skips the read, so a block adds at most one failure.
              if (write(source, 2, 256, in.data()) != 0 || read(listener, 2, 256, out.data()) != 0)
                failures_.fetch_add(1);
              // Failed blocks count too, so a host loop waiting on blocks() still ends when the
              // calls fail, and the failures are reported afterwards.
              blocks_.fetch_add(1);
            }
          }) {}
    // Joins even when an ASSERT leaves the test early; destroying a std::thread that is still
    // joinable would terminate the process.
    ~AudioThread() { stop(); }
    int blocks() const { return blocks_.load(); }
    // Ends the thread and answers how many of its calls failed.
    int stop() {
      // The flag has to be set before the join, or the join would wait for maxBlocks to run out.
      done_.store(true);
      // The check allows a second call: tests call stop() themselves and the destructor calls it
      // again.
      if (thread_.joinable()) thread_.join();
      return failures_.load();
    }

   private:
    std::atomic<int> failures_{0}, blocks_{0};
    std::atomic<bool> done_{false};
    // Declared last so that the counters and the flag are initialised before the thread that uses
    // them starts, and destroyed only after it.
    std::thread thread_;
  };

  kyxAudioSource2_* source = nullptr;
  kyxAudioListener_* listener = nullptr;
};

TEST_F(PointApi, SourcePropertiesFollowTheirSetRules) {
  struct Case {
    std::int32_t property;
    float set;
    float read;
  };
  // Read before anything is set, while the fresh source still holds its defaults. The `set` column
  // is not used in this table.
  const Case defaults[] = {{2, NAN, 0.0f},  {6, NAN, 100.0f}, {7, NAN, 65.0f}, {10, NAN, 1.0f}, {11, NAN, 1.0f},
                           {12, NAN, 1.0f}, {13, NAN, 10.0f}, {14, NAN, 1.0f}, {15, NAN, 0.01f}};
  for (const Case& c : defaults) EXPECT_NEAR(sourceProperty(c.property), c.read, 1e-4f) << c.property;
  // Negative values become 0 for properties 2, 6 and 12 but are kept for 10 and 15. Property 14 is
  // held within 0 to 1, so 1.5 reads back as 1 and -0.5 as 0.
  const Case sets[] = {{3, 2.0f, 2.0f},  {6, -1.0f, 0.0f}, {7, 80.0f, 80.0f}, {10, -3.0f, -3.0f},
                       {12, -1.0f, 0.0f}, {13, 4.0f, 4.0f}, {14, 1.5f, 1.0f},  {14, -0.5f, 0.0f},
                       {15, -2.0f, -2.0f}, {2, -1.0f, 0.0f}};
  for (const Case& c : sets) {
    ASSERT_EQ(KYXA(kyxAudio_SourceSetPropertyf)(source, c.property, c.set), 0) << c.property;
    EXPECT_NEAR(sourceProperty(c.property), c.read, 1e-3f) << c.property;
  }
  // The table above ended by leaving property 2 at 0, so reading 1.0 now can only come from this
  // call: a diameter of 2.0 gives a radius of 1.0.
  ASSERT_EQ(KYXA(kyxAudio_SourceSetPropertyf)(source, 3, 2.0f), 0);
  EXPECT_EQ(sourceProperty(2), 1.0f);  // the diameter sets the radius

  ASSERT_EQ(KYXA(kyxAudio_SourceSetPropertyf)(source, 8, 10.0f), 0);
  ASSERT_EQ(KYXA(kyxAudio_SourceSetPropertyf)(source, 9, 5.0f), 0);
  EXPECT_EQ(sourceProperty(9), 10.0f);  // far never below near
  // Raising near past far drags far along: far stood at 10 and reads 20 without being set.
  ASSERT_EQ(KYXA(kyxAudio_SourceSetPropertyf)(source, 8, 20.0f), 0);
  EXPECT_EQ(sourceProperty(8), 20.0f);
  EXPECT_EQ(sourceProperty(9), 20.0f);

  float value = 0;
  // Getter and setter must refuse the same numbers: the gaps 0, 1, 4 and 5 as well as both ends,
  // -1 and 16.
  for (std::int32_t refused : {0, 1, 4, 5, 16, -1}) {
    EXPECT_EQ(KYXA(kyxAudio_SourceGetPropertyf)(source, refused, &value), 2001) << refused;
    EXPECT_EQ(KYXA(kyxAudio_SourceSetPropertyf)(source, refused, 1.0f), 2001) << refused;
  }
}

TEST_F(PointApi, ListenerPropertiesFollowTheirSetRules) {
  struct Case {
    std::int32_t property;
    float set;
    float read;
  };
  // The numbers have their own rules here: 2, 6 and 10 stop at 0, and 12 stops at 1, so 3.0 reads
  // back as 1.0, while 7 and 8 keep negative values. Exact comparison works because the results
  // are either the value set or the limit itself.
  const Case cases[] = {{2, -1.0f, 0.0f}, {3, 0.5f, 0.5f}, {6, -2.0f, 0.0f},   {7, -5.0f, -5.0f},
                        {8, -1.0f, -1.0f}, {9, 3.0f, 3.0f}, {10, -1.0f, 0.0f}, {11, 7.0f, 7.0f},
                        {12, 3.0f, 1.0f}};
  // Defaults must be read before the loop, which overwrites both properties.
  EXPECT_EQ(listenerProperty(7), 40.0f);
  EXPECT_EQ(listenerProperty(11), 10.0f);
  for (const Case& c : cases) {
    ASSERT_EQ(KYXA(kyxAudio_ListenerSetPropertyf)(listener, c.property, c.set), 0) << c.property;
    EXPECT_EQ(listenerProperty(c.property), c.read) << c.property;
  }
  EXPECT_EQ(KYXA(kyxAudio_ListenerSetPropertyf)(listener, 13, 1.0f), 2001);
}

TEST_F(PointApi, VectorsGeometryAndDirectivity) {
  const float vector[3] = {1, 2, 3};
  for (std::int32_t property : {1, 4, 5}) {
    ASSERT_EQ(KYXA(kyxAudio_ListenerSetPropertyfv)(listener, property, vector), 0);
    float back[3] = {};
    ASSERT_EQ(KYXA(kyxAudio_ListenerGetPropertyfv)(listener, property, back), 0);
    EXPECT_EQ(back[1], 2.0f);
  }
  // Property 2 is a single value on a source, so the vector setter refuses it.
  EXPECT_EQ(KYXA(kyxAudio_SourceSetPropertyfv)(source, 2, vector), 2001);
  // Starts as zeros, so the ones on the diagonal must come from the call: a new source has a
  // transform without being given one.
  float matrix[16] = {};
  ASSERT_EQ(KYXA(kyxAudio_SourceGetTransform)(source, matrix), 0);
  EXPECT_EQ(matrix[0], 1.0f);
  EXPECT_EQ(matrix[15], 1.0f);

  kyxAudioGeometry_* foreign = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(other, 1, &foreign), 0);
  // A geometry is only accepted from the object's own context, whereas null is a valid argument,
  // as the listener call shows.
  EXPECT_EQ(KYXA(kyxAudio_SourceSetGeometry)(source, foreign), 2019);
  EXPECT_EQ(KYXA(kyxAudio_ListenerSetGeometry)(listener, nullptr), 0);

  ASSERT_EQ(KYXA(kyxAudio_SourceSetDirectivity)(source, 1000.0f, 0.5f), 0);
  std::uint64_t count = 0;
  ASSERT_EQ(KYXA(kyxAudio_SourceGetDirectivityCount)(source, &count), 0);
  EXPECT_EQ(count, 1u);
  float frequency = 0, value = 0;
  ASSERT_EQ(KYXA(kyxAudio_SourceGetDirectivityData)(source, 0, &frequency, &value), 0);
  EXPECT_EQ(frequency, 1000.0f);
  // Indices start at 0, so with one entry index 1 is already past the end.
  EXPECT_EQ(KYXA(kyxAudio_SourceGetDirectivityData)(source, 1, &frequency, &value), 2001);
  ASSERT_EQ(KYXA(kyxAudio_SourceDirectivityReset)(source), 0);
  ASSERT_EQ(KYXA(kyxAudio_SourceGetDirectivityCount)(source, &count), 0);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(KYXA(kyxAudio_ListenerSetDirectivityMode)(listener, 3), 0);
  std::int32_t mode = 0;
  ASSERT_EQ(KYXA(kyxAudio_ListenerGetDirectivityMode)(listener, &mode), 0);
  EXPECT_EQ(mode, 3);
}

TEST_F(PointApi, AttenuationAndReset) {
  // Mode 5 is refused without a callback and accepted with one below; mode 2 needs none. The
  // lambda captures nothing, which is what lets it convert to a plain function pointer.
  EXPECT_EQ(KYXA(kyxAudio_SourceSetAttenuation)(source, 5, nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SourceSetAttenuation)(source, 2, nullptr), 0);
  EXPECT_EQ(KYXA(kyxAudio_SourceSetAttenuation)(source, 5, [](kyxAudioSource2_*, float, float, float) { return 1.0f; }),
            0);
  EXPECT_EQ(KYXA(kyxAudio_SourceReset)(source), 0);
  EXPECT_EQ(KYXA(kyxAudio_SourceReset)(nullptr), 2001);
}

// The source's own direct response, read back through the export after updates of a
// free-field scene with the listener at the origin and the source L away along x.
class DirectIR : public PointApi {
 protected:
  void SetUp() override {
    PointApi::SetUp();
    // Without this flag the direct response cannot be requested and read() answers 2001.
    ASSERT_EQ(KYXA(kyxAudio_SourceSetFlag)(source, 0x200, 1), 0);
    ASSERT_EQ(KYXA(kyxAudio_ListenerSetPropertyf)(listener, 2, 0.0f), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddSource)(scene, source), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddListener)(scene, listener), 0);
    // Turns the source's level in dB into watts, relative to 1e-12 W. The default of 65 dB gives
    // 10^6.5 * 1e-12, about 3.16e-6 W. energiesAt divides by this, so its results do not depend on
    // the level.
    power = std::pow(10.0f, sourceProperty(7) / 10.0f) * 1e-12f;
  }
  void TearDown() override {
    // The scene is still null when SetUp stopped before creating it.
    if (scene) KYXA(kyxAudio_DestroyScene)(scene);
    PointApi::TearDown();
  }
  // Returns the code unchecked so that tests can expect refusals. The request is the member `ir`,
  // so a test changes it by editing those fields first.
  std::int32_t read(kyxAudioSource2_* from, kyxAudioListener_* at) {
    return KYXA(kyxAudio_SourceGetDirectIR)(from, at, &ir);
  }
  // The band energies at distance L, the gain of 40 dB taken off again.
  std::vector<double> energiesAt(float distance) {
    // The translation sits in elements 12 to 14, so this moves the source along x only.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, distance, 0, 0, 1};
    EXPECT_EQ(KYXA(kyxAudio_SourceSetTransform)(source, matrix), 0);
    // The update must come between the move and the read, because the read returns what an update
    // computed.
    EXPECT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.05f), 0);
    EXPECT_EQ(read(source, listener), 0);
    std::vector<double> energies;
    // 40 dB is a factor of 100 in amplitude, and energy is amplitude squared: a gain of 200 gives
    // 2 * 2 = 4 before the division by power.
    for (float g : gains) energies.push_back(double(g / 100.0f) * double(g / 100.0f) / power);
    return energies;
  }

  kyxAudioScene_* scene = nullptr;
  float power = 0.0f;
  float gains[4] = {};
  float sh[64] = {};
  // Points into the two arrays above, so each read overwrites the previous result. The 64 values
  // hold 16 harmonics for each of the 4 bands.
  kyxAudioSourceDirectIR ir{gains, 4, sh, 64, 0.0f, 0.0f, 0};
};

TEST_F(DirectIR, RequestsAreChecked) {
  kyxAudioSource2_* plain = nullptr;
  kyxAudioListener_* foreign = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &plain, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateListener)(other, &foreign, nullptr), 0);
  EXPECT_EQ(read(plain, listener), 2001);  // no flag 0x200
  EXPECT_EQ(read(source, foreign), 2019);
  EXPECT_EQ(read(source, nullptr), 2001);
  ir.bandGains = nullptr;
  EXPECT_EQ(read(source, listener), 2001);
  ir.bandGains = gains;
  struct Capacity {
    std::uint64_t bands, values;
    std::int32_t code;
  };
  // One band or one value too few gives 2000. The exact sizes come last, so that read succeeds and
  // the gains checked below come from an accepted request.
  for (const Capacity& c : {Capacity{3, 64, 2000}, Capacity{4, 63, 2000}, Capacity{4, 64, 0}}) {
    ir.bandCount = c.bands;
    ir.sphericalHarmonicCount = c.values;
    EXPECT_EQ(read(source, listener), c.code) << c.bands << " " << c.values;
  }
  for (float g : gains) EXPECT_EQ(g, 0.0f);  // nothing computed yet
  KYXA(kyxAudio_DestroySource)(plain);
  KYXA(kyxAudio_DestroyListener)(foreign);
}

TEST_F(DirectIR, FreeFieldFollowsTheDistanceLawAndTheAir) {
  // The energy scale: density x speed of sound of the scene's default air (20 °C, 101.325 kPa, 50 %).
  constexpr double kAirImpedance = 412.4;
  // At distance 0 the spreading term 1 + L^2 is 1, so the energy stays finite: 412.4 / (4 pi),
  // about 32.8.
  const std::vector<double> at0 = energiesAt(0.0f);
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(at0[std::size_t(b)], kAirImpedance / (4 * M_PI), 1e-3 * kAirImpedance / (4 * M_PI)) << b;
    EXPECT_NEAR(sh[b], 0.2820948f, 1e-5f) << b;  // Y0, bands side by side
  }
  // With source and listener at the same point there is no direction to normalise, which must not
  // put NaN into the harmonics.
  for (float value : sh) EXPECT_FALSE(std::isnan(value));
  EXPECT_EQ(ir.pathLength, 0.0f);

  // exp(a L) P / (4 pi (1 + L^2)): a from 5 m and 10 m predicts 20 m.
  const std::vector<double> at5 = energiesAt(5.0f), at10 = energiesAt(10.0f);
  // `ir` holds the latest read only; at10 is initialised after at5, so these values belong to 10
  // m.
  EXPECT_NEAR(ir.pathLength, 10.0f, 1e-4f);
  EXPECT_NEAR(ir.pathLength / ir.delay, 343.0f, 10.0f);
  EXPECT_EQ(ir.pathCount, 1u);
  // Harmonic 3 of band b is at index 3 * 4 + b. For a unit direction along x its value is sqrt(3 /
  // (4 pi)), about 0.489, so 0.4 leaves a margin.
  for (int b = 0; b < 4; ++b) EXPECT_GT(sh[3 * 4 + b], 0.4f) << b;  // Y3 follows x, towards the source
  const std::vector<double> at20 = energiesAt(20.0f);
  for (std::size_t b = 0; b < 4; ++b) {
    // 26 and 101 are 1 + L^2 for 5 m and 10 m. Multiplying them in cancels the spreading and
    // leaves exp(5a), hence the division by 5. With a = -0.01 the ratio is exp(-0.05), and its
    // logarithm over 5 gives -0.01 again.
    const double a = std::log(at10[b] * 101 / (at5[b] * 26)) / 5;
    // Air can absorb energy but not add it, so the exponent must not be positive.
    EXPECT_LE(a, 0.0) << b;
    // 401 is 1 + 20^2, and the exponent found over the shorter distances is applied to the full 20
    // m.
    const double expected = std::exp(a * 20) * kAirImpedance / (4 * M_PI * 401);
    EXPECT_NEAR(at20[b], expected, 1e-3 * expected) << b;
  }

  ASSERT_EQ(KYXA(kyxAudio_SourceReset)(source), 0);
  // The read still succeeds after a reset, so an absent path shows as zero gains and not as an
  // error code.
  ASSERT_EQ(read(source, listener), 0);
  for (float g : gains) EXPECT_EQ(g, 0.0f);  // a reset source has no direct path yet
}

TEST_F(PointApi, RealTimeCallsCheckTheirBuffers) {
  std::vector<float> samples(2 * 64, 0.5f);
  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  const kyxAudioBuffer mono{1, 64, samples.data(), nullptr};
  const kyxAudioBuffer none{2, 64, nullptr, nullptr};
  const kyxAudioBuffer stereo{2, 64, samples.data(), nullptr};
  // Passes one pointer per channel in place of the single sample pointer used by the other
  // buffers.
  const kyxAudioBuffer split{2, 64, nullptr, channels};
  kyxAudioListener_* foreign = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateListener)(other, &foreign, nullptr), 0);
  struct Case {
    const char* what;
    std::int32_t code;
    std::int32_t result;
  };
  // The calls run while this table is built, from top to bottom; the loop below only compares
  // codes. The order matters because `samples` is both the source's input and the target of the
  // interleaved listener read.
  const Case cases[] = {
      {"one channel to a stereo source", 2001, KYXA(kyxAudio_SourceWrite)(source, &mono)},
      {"no sample pointer", 2001, KYXA(kyxAudio_SourceWrite)(source, &none)},
      {"stereo block", 0, KYXA(kyxAudio_SourceWrite)(source, &stereo)},
      {"interleaved, too few channels", 2001,
       KYXA(kyxAudio_SourceWriteInterleaved)(source, 1, 64, samples.data())},
      {"interleaved block", 0, KYXA(kyxAudio_SourceWriteInterleaved)(source, 2, 64, samples.data())},
      {"listener read into channels", 0, KYXA(kyxAudio_ListenerRead)(listener, &split)},
      {"listener read, one channel", 2001, KYXA(kyxAudio_ListenerRead)(listener, &mono)},
      {"listener read interleaved", 0, KYXA(kyxAudio_ListenerReadInterleaved)(listener, 2, 64, samples.data())},
      {"read-write without flag 0x10", 2001, KYXA(kyxAudio_SourceReadWrite)(source, listener, &stereo, &split)},
      {"read-write across contexts", 2019, KYXA(kyxAudio_SourceReadWrite)(source, foreign, &stereo, &split)},
      {"read-write without output", 2001, KYXA(kyxAudio_SourceReadWrite)(source, listener, &stereo, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.code) << c.what;
  for (float sample : left) EXPECT_EQ(sample, 0.0f);  // silence until the renderer lands
  // These started at 0.5, so zeros show that the interleaved read overwrote the whole block.
  for (float sample : samples) EXPECT_EQ(sample, 0.0f);

  // With the flag set, its absence can no longer explain the 2001 below; the channel counts are
  // what is refused.
  ASSERT_EQ(KYXA(kyxAudio_SourceSetFlag)(source, 0x10, 1), 0);
  EXPECT_EQ(KYXA(kyxAudio_SourceReadWriteInterleaved)(source, listener, 1, 2, 64, samples.data(), samples.data()),
            2001);
}

TEST_F(PointApi, TheAudioThreadExchangesBlocksWhileTheHostEditsTheScene) {
  ASSERT_EQ(KYXA(kyxAudio_ContextInitialize)(context), 0);
  kyxAudioScene_* scene = sceneOfSourceAndListener();
  ASSERT_NE(scene, nullptr);
  const auto setFlag = KYXA(kyxAudio_SourceSetFlag);
  // Blocks start flowing here, before the first edit. The limit of 400 lets the thread finish on
  // its own while the host is still editing.
  AudioThread audio(KYXA(kyxAudio_SourceWriteInterleaved), KYXA(kyxAudio_ListenerReadInterleaved), source, listener,
                    400);
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  for (int step = 0; step < 40; ++step) {
    kyxAudioObject_* object = nullptr;
    kyxAudioGeometry_* geometry = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 1, &geometry), 0);
    ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, geometry), 0);
    ASSERT_EQ(KYXA(kyxAudio_ObjectSetTransform)(object, matrix), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddObject)(scene, object), 0);
    setFlag(source, 0x400, step % 2);  // flags are the source field the audio thread reads
    EXPECT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(scene, 0.05f), 0);
    // Taken out straight after the asynchronous update is requested. The plain update then runs
    // without the object before it and its geometry are destroyed.
    ASSERT_EQ(KYXA(kyxAudio_SceneRemoveObject)(scene, object), 0);
    EXPECT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.05f), 0);
    ASSERT_EQ(KYXA(kyxAudio_DestroyObject)(object), 0);
    ASSERT_EQ(KYXA(kyxAudio_DestroyGeometry)(geometry), 0);
  }
  // Stopping joins the thread, so no block is in progress when the last scene update is finished
  // below.
  EXPECT_EQ(audio.stop(), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneFinishUpdate)(scene), 0);
}

// Direct paths convolved apart (context flag 0x100000) while the source moves away:
// each update's direct response reaches further than the last, and the audio thread
// convolves with the filter the host's update loads.
TEST_F(PointApi, DirectResponsesLoadBesideTheAudioThreadAsTheSourceMovesAway) {
  ASSERT_EQ(KYXA(kyxAudio_ContextSetFlag)(context, 0x100000, 1), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextInitialize)(context), 0);
  kyxAudioScene_* scene = sceneOfSourceAndListener();
  ASSERT_NE(scene, nullptr);
  // The block limit is practically endless, so the thread keeps running until stop().
  AudioThread audio(KYXA(kyxAudio_SourceWriteInterleaved), KYXA(kyxAudio_ListenerReadInterleaved), source, listener,
                    std::numeric_limits<int>::max());
  // Runs at least 30 updates and goes on until 100 blocks have passed, so a fast host cannot
  // finish before the two threads have really overlapped.
  for (int step = 0; step < 30 || audio.blocks() < 100; ++step) {
    // The distance grows from 2 m to 2 + 50 * 29 = 1452 m, then starts again at 2 m if more steps
    // are needed.
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2.0f + 50.0f * float(step % 30), 0, 0, 1};
    ASSERT_EQ(KYXA(kyxAudio_SourceSetTransform)(source, matrix), 0);
    EXPECT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.05f), 0);
  }
  EXPECT_EQ(audio.stop(), 0);
}

TEST_F(PointApi, HrtfObjects) {
  kyxAudioHRTF_* hrtf = nullptr;
  EXPECT_EQ(KYXA(kyxAudio_CreateHRTF)(context, nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_CreateHRTF)(nullptr, &hrtf), 2001);
  ASSERT_EQ(KYXA(kyxAudio_CreateHRTF)(context, &hrtf), 0);
  // Starts at 7 so that the 0 expected for an empty object must have been written by the call.
  std::uint64_t channels = 7;
  ASSERT_EQ(KYXA(kyxAudio_HRTFGetChannelCount)(hrtf, &channels), 0);
  EXPECT_EQ(channels, 0u);
  EXPECT_EQ(KYXA(kyxAudio_HRTFSetInterpolationMode)(hrtf, 5), 0);
  EXPECT_EQ(KYXA(kyxAudio_HRTFReadFile)(hrtf, "/nonexistent/set.hrtf"), 2001);
  EXPECT_EQ(KYXA(kyxAudio_HRTFReadFileDat)(hrtf, "/nonexistent/set.dat"), 2001);
  const unsigned char garbage[16] = {'K', 'Y', 'X', 'A', 'N', 'O', 'P', 'E'};
  // Data that can be read but not understood gives 2000, unlike the missing files above, which
  // give 2001.
  EXPECT_EQ(KYXA(kyxAudio_HRTFReadMemory)(hrtf, garbage, sizeof(garbage)), 2000);
  EXPECT_EQ(KYXA(kyxAudio_HRTFReadData)(hrtf, nullptr), 2001);
  // Empty braces leave its members zeroed, so there is no function to write with and the call is
  // refused.
  const kyxAudioSerializer writeless{};
  EXPECT_EQ(KYXA(kyxAudio_HRTFWriteData)(hrtf, &writeless), 2001);

  ASSERT_EQ(KYXA(kyxAudio_ListenerSetHRTF)(listener, hrtf), 0);
  kyxAudioHRTF_* attached = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_ListenerGetHRTF)(listener, &attached), 0);
  EXPECT_EQ(attached, hrtf);
  // Null detaches the object, so the listener no longer refers to it when it is destroyed on the
  // next line.
  ASSERT_EQ(KYXA(kyxAudio_ListenerSetHRTF)(listener, nullptr), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyHRTF)(hrtf), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyHRTF)(nullptr), 2001);
}

}  // namespace
