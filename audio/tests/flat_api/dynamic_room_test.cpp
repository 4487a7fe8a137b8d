// The dynamic room (reflection model 1) through the flat interface: its own ray cast
// into the geometry the host uploaded, a host ray cast in its place, the room it
// starts from, the clutter it takes over and the reflections it renders.

#include <algorithm>
#include <cmath>
#include <vector>

#include "flat_fixture.h"
#include "support/test_geometry.h"

namespace {

constexpr int kBlock = 256;
constexpr int kRate = 48000;
// A 6 x 4 x 3 m room around the listener at the origin (host axes, metres).
const float kBoxLo[3] = {-3, -2, -1.5f}, kBoxHi[3] = {3, 2, 1.5f};

class DynamicRoom : public FlatApi {
 protected:
  kyxAudioFlatContext* roomContext() {
    kyxAudioFlatContext* context = createContext(1, kRate, kBlock);
    if (context) {
      EXPECT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, 1), 0);
    }
    return context;
  }
  void uploadBox(kyxAudioFlatContext* context) {
    ASSERT_EQ(FLAT(kyxAudio_CreateAudioMaterial)(context, &material_), 0);
    const TestMesh room = shoebox(kBoxLo, kBoxHi);
    ASSERT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry_), 0);
    const kyxAudioMeshGroup group{0, room.triangleCount(), 0, material_};
    ASSERT_EQ(FLAT(kyxAudio_AudioGeometryUploadMeshArrays)(geometry_, room.positions.data(), 0, room.vertexCount(),
                                                          4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                          room.triangles.data(), 0, room.triangles.size(),
                                                          KYX_AUDIO_SCALAR_UINT32, &group, 1),
              0);
  }
  void TearDown() override {
    if (geometry_) FLAT(kyxAudio_DestroyAudioGeometry)(geometry_);
    if (material_) FLAT(kyxAudio_DestroyAudioMaterial)(material_);
    FlatApi::TearDown();
  }
  // Blocking room updates on this thread: steps of `seconds`.
  void update(kyxAudioFlatContext* context, int steps, float seconds = 0.1f) {
    auto blocking = FLAT(kyxAudio_UpdateRoomModelBlockingNonRealTime);
    for (int i = 0; i < steps; ++i) ASSERT_EQ(blocking(context, seconds), 0);
  }
  struct Room {
    float extents[3], reflections[6], position[3];
  };
  Room room(kyxAudioFlatContext* context) {
    Room r{};
    EXPECT_EQ(FLAT(kyxAudio_GetRoomDimensions)(context, r.extents, r.reflections, r.position), 0);
    return r;
  }
  // Voice 0 plays `input` for `blocks` blocks; answers the W channel of the shared
  // reverb and reflection block after each.
  std::vector<float> play(kyxAudioFlatContext* context, const std::vector<float>& input, int blocks) {
    auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
    auto ambi = FLAT(kyxAudio_ProcessSharedReverbAmbi);
    std::vector<float> left(kBlock), right(kBlock), field(4 * kBlock), w;
    for (int b = 0; b < blocks; ++b) {
      uint32_t status = 0;
      const float* x = input.data() + std::size_t(b % (int(input.size()) / kBlock)) * kBlock;
      EXPECT_EQ(spatialize(context, 0, &status, left.data(), right.data(), x), 0);
      EXPECT_EQ(ambi(context, &status, field.data()), 0);
      w.insert(w.end(), field.begin(), field.begin() + kBlock);
    }
    return w;
  }

  kyxAudioMaterial material_ = nullptr;
  kyxAudioFlatGeometry* geometry_ = nullptr;
};

// The frame of the earliest first-order image of a source in a box room, relative to
// the direct sound (renderer axes: host z negated).
int earliestReflection(const float extents[3], const float centre[3], const float source[3]) {
  const float direct = std::sqrt(source[0] * source[0] + source[1] * source[1] + source[2] * source[2]);
  float nearest = 1e30f;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {1.0f, -1.0f}) {
      float image[3] = {source[0], source[1], source[2]};
      const float wall = centre[axis] + side * extents[axis] / 2;
      image[axis] = 2 * wall - source[axis];
      nearest = std::min(nearest, std::sqrt(image[0] * image[0] + image[1] * image[1] + image[2] * image[2]));
    }
  return int(std::lround((nearest - direct) / 343.0f * kRate));
}

int firstOnset(const std::vector<float>& signal) {
  float peak = 0;
  for (float s : signal) peak = std::max(peak, std::fabs(s));
  for (std::size_t i = 0; i < signal.size(); ++i)
    if (std::fabs(signal[i]) > 1e-3f * peak) return int(i);
  return -1;
}

TEST_F(DynamicRoom, TheOwnRayCastFindsTheUploadedBoxAndItsReflectionsFollowIt) {
  kyxAudioFlatContext* context = roomContext();
  ASSERT_NE(context, nullptr);
  uploadBox(context);
  update(context, 50);
  const Room found = room(context);
  const float box[3] = {kBoxHi[0] - kBoxLo[0], kBoxHi[1] - kBoxLo[1], kBoxHi[2] - kBoxLo[2]};
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(found.extents[a], box[a], 0.1f * box[a]) << a;
  for (float r : found.reflections) EXPECT_GT(r, 0.5f);

  // An impulse's earliest box reflection arrives where the estimated room puts it.
  ASSERT_EQ(FLAT(kyxAudio_Enable)(context, 2, 1), 0);
  const float host[3] = {1.0f, 0.5f, -0.5f};
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, host[0], host[1], host[2]), 0);
  std::vector<float> silence(kBlock, 0.0f), impulse(kBlock, 0.0f);
  impulse[0] = 1;
  play(context, silence, 12);
  const std::vector<float> w = play(context, impulse, 1), tail = play(context, silence, 3);
  std::vector<float> response = w;
  response.insert(response.end(), tail.begin(), tail.end());
  const Room now = room(context);
  const float source[3] = {host[0], host[1], -host[2]};
  const float centre[3] = {now.position[0], now.position[1], -now.position[2]};
  const int onset = firstOnset(response);
  EXPECT_NEAR(onset, earliestReflection(now.extents, centre, source), 4);
  const float boxCentre[3] = {0, 0, 0};
  EXPECT_NEAR(onset, earliestReflection(box, boxCentre, source), 0.1f * float(onset));
}

// A host box of 10 x 10 x 10 units around the origin; counts its rays.
int hostRays = 0;
void hostBox(const float origin[3], const float direction[3], float hit[3], float normal[3], float bands[4], void*) {
  ++hostRays;
  float t = 1e30f;
  int axis = 0;
  for (int a = 0; a < 3; ++a) {
    if (direction[a] == 0) continue;
    const float ta = ((direction[a] > 0 ? 5.0f : -5.0f) - origin[a]) / direction[a];
    if (ta < t) t = ta, axis = a;
  }
  for (int a = 0; a < 3; ++a) hit[a] = origin[a] + t * direction[a];
  normal[axis] = direction[axis] > 0 ? -1.0f : 1.0f;
  std::fill(bands, bands + 4, 0.5f);
}

TEST_F(DynamicRoom, AHostRayCastReplacesTheOwnOneAndNoneMissesEveryRay) {
  kyxAudioFlatContext* context = roomContext();
  ASSERT_NE(context, nullptr);
  uploadBox(context);
  hostRays = 0;
  ASSERT_EQ(FLAT(kyxAudio_AssignRaycastCallback)(context, hostBox, nullptr), 0);
  update(context, 50);
  EXPECT_GT(hostRays, 1000);
  const Room hosts = room(context);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(hosts.extents[a], 10.0f, 1.0f) << a;

  ASSERT_EQ(FLAT(kyxAudio_AssignRaycastCallback)(context, nullptr, nullptr), 0);
  update(context, 30);  // more rays than the 512 slots of the cache
  std::vector<float> points(3 * 512, 1.0f), normals(3 * 512, 1.0f);
  ASSERT_EQ(FLAT(kyxAudio_GetRaycastHits)(context, points.data(), normals.data(), 512), 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(points[i], 0.0f) << i;
    ASSERT_EQ(normals[i], 0.0f) << i;
  }
  update(context, 50);
  for (float extent : room(context).extents) EXPECT_LT(extent, 0.5f);
}

TEST_F(DynamicRoom, StartsFromTheActiveRoom) {
  kyxAudioFlatContext* context = roomContext();
  ASSERT_NE(context, nullptr);
  update(context, 1, 0.0f);  // a step without time leaves the smoothed room as it began
  const Room start = room(context);
  EXPECT_EQ(start.extents[0], 8.0f);
  EXPECT_EQ(start.extents[1], 3.0f);
  EXPECT_EQ(start.extents[2], 5.0f);
  for (float r : start.reflections) EXPECT_FLOAT_EQ(r, 0.9f);
}

// The mean square of the reverb's W channel over the later half of `blocks` blocks
// of a steady noise.
double reverbPower(const std::vector<float>& w) {
  double sum = 0;
  for (std::size_t i = w.size() / 2; i < w.size(); ++i) sum += double(w[i]) * w[i];
  return sum / double(w.size() - w.size() / 2);
}

TEST_F(DynamicRoom, ClutterChangesTheRoomInUse) {
  kyxAudioFlatContext* context = roomContext();
  ASSERT_NE(context, nullptr);
  uploadBox(context);
  update(context, 50);
  ASSERT_EQ(FLAT(kyxAudio_Enable)(context, 3, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 1, 0, -1), 0);
  std::vector<float> noise(8 * kBlock);
  std::uint32_t state = 12345;
  for (float& s : noise) {
    state = state * 1664525u + 1013904223u;
    s = float(state >> 8) / float(1 << 24) - 0.5f;
  }
  const double clear = reverbPower(play(context, noise, 200));
  const float factors[4] = {1, 1, 1, 1};
  ASSERT_EQ(FLAT(kyxAudio_SetRoomClutterFactor)(context, factors), 0);
  update(context, 1);
  const double cluttered = reverbPower(play(context, noise, 200));
  EXPECT_GT(clear, 0.0);
  EXPECT_LT(cluttered, 0.1 * clear);
}

}  // namespace
