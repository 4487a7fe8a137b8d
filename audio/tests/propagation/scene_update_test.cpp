#include <gtest/gtest.h>

#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene_result.h"
#include "propagation/direct_sound_task.h"
#include "propagation/quality_scales.h"
#include "propagation/update_stage.h"

namespace {

double bandEnergy(const kyxa::DirectResponse& response, int band) {
  double sum = 0.0;
  for (std::uint32_t i = 0; i < response.binCount; ++i) sum += response.bin(i)[band];
  return sum;
}

// A listener and a source 10 m apart, driven through the context's scene updates.
struct Pair {
  explicit Pair(const kyxAudioListenerConfiguration* configuration = nullptr) {
    listener = context.createListener(configuration);
    listener->radius = 0.0f;
    source = context.createSource(nullptr);
    source->flags |= 0x200u;
    source->transform.columns[3][0] = 10.0f;
    scene->listeners.push_back(listener);
    scene->sources.push_back(source);
  }
  ~Pair() {
    scene->objects.clear();
    context.updateScene(0.0, scene);
    if (object) context.destroyObject(object);
    if (sphere) context.destroyGeometry(sphere);
    if (material) context.destroyMaterial(material);
    context.destroySource(source);
    context.destroyListener(listener);
  }
  // A sphere of radius 1 half-way, whose material lets t through.
  void addOccluder(float t) {
    material = context.createMaterial();
    material->absorption = kyxa::FrequencyResponse(0.5f);
    material->transmission = kyxa::FrequencyResponse(t);
    sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
    const float centre[3] = {0, 0, 0};
    auto* geometry = static_cast<kyxa::SphereGeometry*>(sphere);
    geometry->upload(centre, 1.0f);
    geometry->material = material;
    object = context.createObject(nullptr);
    object->geometry = sphere;
    object->transform.columns[3][0] = 5.0f;
    scene->objects.push_back(object);
  }
  double energy(int band) const { return bandEnergy(source->directResponse, band); }

  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioListener_* listener;
  kyxAudioSource2_* source;
  kyxAudioMaterial_* material = nullptr;
  kyxAudioGeometry_* sphere = nullptr;
  kyxAudioObject_* object = nullptr;
};

TEST(SceneUpdateTest, FreeFieldDirectSoundReachesTheSourcesOwnResponse) {
  Pair p;
  ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  const kyxa::PropagationState& state = p.scene->update.propagation;
  ASSERT_EQ(state.publish.activeGroups.size(), 1u);
  const kyxa::PropagationMedium& air = state.publish.sceneMedium;
  const double impedance = double(p.scene->air.density) * p.scene->air.speedOfSound;  // the energy scale
  for (int b = 0; b < 4; ++b) {
    const double expected = std::exp(double(air.attenuation[b]) * 10.0) * impedance / (4.0 * M_PI * 101.0);
    EXPECT_NEAR(p.energy(b), expected, 1e-3 * expected) << b;
  }
  EXPECT_NEAR(p.source->directResponse.minimumDelay, 10.0f * air.secondsPerMetre, 1e-6f);
  EXPECT_GT(state.publishTime, 0.0f);
}

TEST(SceneUpdateTest, OccluderLowersEveryBandByItsTransmission) {
  Pair free;
  ASSERT_TRUE(free.context.updateScene(0.05, free.scene));
  Pair occluded;
  occluded.addOccluder(0.3f);
  ASSERT_TRUE(occluded.context.updateScene(0.05, occluded.scene));
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(occluded.energy(b), 0.3 * free.energy(b), 1e-4 * free.energy(b)) << b;

  // Without the occluder the energy comes back with the rise smoothing.
  occluded.scene->objects.clear();
  ASSERT_TRUE(occluded.context.updateScene(0.1, occluded.scene));
  const double alpha = 1.0 - std::pow(0.0001, 0.1 / 1.5);
  for (int b = 0; b < 4; ++b)
    EXPECT_NEAR(occluded.energy(b), (0.3 + alpha * 0.7) * free.energy(b), 1e-4 * free.energy(b)) << b;
}

TEST(SceneUpdateTest, OcclusionWeightZeroChangesNothing) {
  Pair p;
  ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  const double free = p.energy(2);
  p.addOccluder(0.3f);
  p.listener->property12 = 0.0f;
  ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  EXPECT_NEAR(p.energy(2), free, 1e-6 * free);
}

TEST(SceneUpdateTest, QuickUpdatesKeepThePublishedResponse) {
  Pair p;
  ASSERT_TRUE(p.context.updateSceneAsync(0.02, p.scene));
  p.context.finishSceneUpdate(p.scene);
  const kyxa::SourceGroup& group = *p.scene->update.propagation.publish.activeGroups[0];
  const float published = group.published.minimumDelay;
  p.source->transform.columns[3][0] = 20.0f;
  ASSERT_TRUE(p.context.updateSceneAsync(0.01, p.scene));  // quick: re-evaluated, not published
  p.context.finishSceneUpdate(p.scene);
  EXPECT_EQ(group.published.minimumDelay, published);
  EXPECT_GT(group.direct.minimumDelay, published);
}

}  // namespace

namespace {

TEST(SceneUpdateTest, AResultThatRecordsStatisticsGetsThePublishCounts) {
  Pair pair;
  pair.addOccluder(0.5f);
  kyxAudioSource2_* disabled = pair.context.createSource(nullptr);
  disabled->flags = 0;
  pair.scene->sources.push_back(disabled);
  kyxAudioSceneResult_ result;
  pair.scene->result = &result;
  pair.context.updateScene(0.0, pair.scene);
  // A full update hands its finished half to readers.
  float value = -1.0f;
  ASSERT_TRUE(result.readHalf().property(0, value));
  EXPECT_EQ(value, 0.0f);  // not asked for

  result.request = 1;
  pair.context.updateScene(0.0, pair.scene);
  const float expected[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {11, 1}};
  for (const auto& e : expected) {
    ASSERT_TRUE(result.readHalf().property(std::int32_t(e[0]), value));
    EXPECT_EQ(value, e[1]) << e[0];
  }
  ASSERT_TRUE(result.readHalf().property(6, value));
  EXPECT_GT(value, 0.0f);  // the publish time
  pair.scene->result = nullptr;
  pair.scene->sources.pop_back();
  pair.context.destroySource(disabled);
}

}  // namespace

namespace {

// A first-order ambisonic listener, whose pair's impulse response the update stage
// renders after tracing.
constexpr kyxAudioListenerConfiguration kAmbisonic{0x3F, {7, 4}};

// The impulse responses an update stage made take their time out of the next stage's
// trace budget: an update budget of half that time leaves the tracer none.
TEST(SceneUpdateTest, ASlowImpulseResponseStageLowersTheNextTraceBudget) {
  Pair p(&kAmbisonic);
  const kyxa::PropagationState& state = p.scene->update.propagation;
  ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  EXPECT_EQ(state.traceScale, 1.0f);  // nothing measured before the first stage
  const float responses = state.impulseResponseTime;
  ASSERT_GT(responses, 0.0f);
  EXPECT_NEAR(p.scene->update.asyncDuration, state.traceTime + responses, 1e-6f);
  p.context.currentParameters().asyncBudget = 0.5f * responses;
  ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  EXPECT_EQ(state.traceScale, kyxa::kQualityScaleLower);
}

// Only the ray-traced branch adapts the trace scale: without tracing it keeps its value
// however far over budget the stage runs.
TEST(SceneUpdateTest, TheTraceScaleAdaptsOnlyWhenPathsAreTraced) {
  Pair p(&kAmbisonic);
  p.context.currentParameters().flags &= ~kyxAudioContextFlags(0x4000000);
  p.context.currentParameters().asyncBudget = 1e-9f;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  EXPECT_GT(p.scene->update.propagation.traceTime, 0.0f);
  EXPECT_EQ(p.scene->update.propagation.traceScale, 1.0f);
}

// The renderer trims the pairs' responses at the levels of the update side's entries.
TEST(SceneUpdateTest, TheUpdateSideListenerCarriesItsBandLevels) {
  Pair p;
  ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  const kyxa::PropagationState& state = p.scene->update.propagation;
  ASSERT_EQ(state.update.listeners.size(), 1u);
  for (int b = 0; b < 4; ++b) {
    EXPECT_GT(state.update.listeners[0].bandLevels[b], 0.0f) << b;
    EXPECT_EQ(state.update.listeners[0].bandLevels[b], state.publish.listeners[0].bandLevels[b]) << b;
  }
}

// The statistics carry the mean estimate of the update side's listener and
// virtual-source entries.
TEST(SceneUpdateTest, TheStatisticsCarryTheEntriesMeanEstimate) {
  Pair p;
  kyxAudioSceneResult_ result;
  result.request = 1;
  p.scene->result = &result;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(p.context.updateScene(0.05, p.scene));
  const kyxa::PropagationSnapshot& update = p.scene->update.propagation.update;
  ASSERT_EQ(update.listeners.size(), 1u);
  ASSERT_EQ(update.virtualSources.size(), 1u);
  const float mean = 0.5f * (update.listeners[0].estimate + update.virtualSources[0].estimate);
  EXPECT_GT(mean, 0.0f);
  EXPECT_EQ(result.readHalf().meanPairFigure, mean);
  EXPECT_EQ(kyxa::meanEntryEstimate(kyxa::PropagationSnapshot{}), 0.0f);
  p.scene->result = nullptr;
}

}  // namespace
