// The scene update's choice between the scene impulse-response sets and the tracer,
// through the context's own updates.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "geometric/scene_ir.h"
#include "propagation/publish_stage.h"
#include "scene_ir/lookup_set.h"
#include "tracing/meshed_scene.h"

namespace {

using namespace kyxa;

constexpr std::uint32_t kSceneIRs = 0x10000, kPublishLookups = 0x40000;

// The 10 x 7 x 3 m box room with a listener and a source 3 m apart, both following
// paths up to 1.5 s, and the hand-built row of six unit points laid under them: the
// listener stands in its second cell, the source in its fifth.
struct SceneIRUpdate : ::testing::Test, kyxa::testing::MeshedScene {
  SceneIRUpdate() : source(addSource({6.5f, 3.0f, 1.6f})) {
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    room = addMesh(shoebox(lo, hi), 0.3f, false);
    place(listener->transform, {3.5f, 3.0f, 1.4f});
    listener->scalars[1] = source->scalars[1] = 1.5f;
    layRow(set, 6, 2.0f);
    scene->impulseResponses.push_back(&set);
  }
  ~SceneIRUpdate() override { scene->impulseResponses.clear(); }

  // A row of n points with its first cell's corner at (x, 2.5, 0.9).
  static void layRow(SceneIR& row, int n, float x) {
    makeLookupSet(row, n, 1, 1);
    const float axes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, 2.5f, 0.9f}};
    row.setTransform(axes);
  }
  void setFlags(std::uint32_t on, std::uint32_t off) {
    std::uint32_t& flags = context.currentParameters().flags;
    flags = (flags | on) & ~off;
  }
  void update(int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  }
  // Whether the group holds the late reverberation of a lookup: the decay of value
  // A lies between a link's (1.25) and a point's own (2) stretched a little by a
  // chain's length, the energy of value E above 0 and at most a point's own (1).
  static bool fromSet(const SourceGroup& g) {
    if (g.sceneIRReverb.size() != 1) return false;
    const LateReverbParameters& r = g.sceneIRReverb[0];
    return r.decay[0] > 1.2f && r.decay[0] < 2.2f && r.energy[0] > 0.0f && r.energy[0] <= 1.0f;
  }

  kyxAudioSource2_* source;
  kyxAudioObject_* room = nullptr;
  kyxAudioSceneIR_ set;
};

// The sets answer in place of the tracer while the flag is on and a set is usable;
// otherwise the room is traced. (What was traced before stays in the response: the
// lookup leaves it alone.)
TEST_F(SceneIRUpdate, TheListenersGroupTakesTheSetsReverberationInsteadOfTracing) {
  ASSERT_NE(room, nullptr);
  struct Case {
    const char* name;
    std::uint32_t on, off;
    std::uint8_t enabled;
    bool looked, traced;
  };
  const Case cases[] = {{"flag on", kSceneIRs, 0, 1, true, false},
                        {"flag off", 0, kSceneIRs, 1, false, true},
                        {"set disabled", kSceneIRs, 0, 0, false, true},
                        {"flag on again", kSceneIRs, 0, 1, true, true}};
  for (const Case& c : cases) {
    setFlags(c.on, c.off);
    set.enabled = c.enabled;
    update(3);
    const SourceGroup* g = group();
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_TRUE(!c.looked || fromSet(*g)) << c.name;
    EXPECT_EQ(g->response.coarseUsed > 0, c.traced) << c.name;
  }
}

// Two sets side by side are merged once and searched as one; the publish lookups,
// which take the merged set's mutex, leave it as the update stage made it.
TEST_F(SceneIRUpdate, TwoUsableSetsAreMergedAndSearched) {
  kyxAudioSceneIR_ far;
  layRow(far, 2, 8.0f);
  scene->impulseResponses.push_back(&far);
  setFlags(kSceneIRs | kPublishLookups, 0);
  update(2);
  ASSERT_NE(state().sceneIRs.merged, nullptr);
  EXPECT_TRUE(state().sceneIRs.mutex.valid());
  EXPECT_EQ(state().sceneIRs.merged->points.size(), 8u);
  ASSERT_NE(group(), nullptr);
  EXPECT_TRUE(fromSet(*group()));
  EXPECT_EQ(group()->response.coarseUsed, 0u);
  scene->impulseResponses.pop_back();  // before the set goes
  update(1);
}

// Quick updates publish beside the update stage of the last full one on "KYXA
// Update": a second source coming and going gives them new groups to look up in the
// merged set while the update stage searches (and at first merges) it.
TEST_F(SceneIRUpdate, QuickUpdatesLookUpBesideTheRunningUpdateStage) {
  kyxAudioSceneIR_ far;
  layRow(far, 2, 8.0f);
  scene->impulseResponses.push_back(&far);
  kyxAudioSource2_* second = addSource({9.0f, 3.0f, 1.4f});
  setFlags(kSceneIRs | kPublishLookups, 0);
  std::uint32_t full = 0, fullUpdates = 0;
  for (int i = 0; i < 20000 && fullUpdates < 4; ++i) {
    if (i % 3 == 0) {
      if (scene->sources.back() == second)
        scene->sources.pop_back();
      else
        scene->sources.push_back(second);
    }
    ASSERT_TRUE(context.updateSceneAsync(0.01, scene));
    if (scene->update.lastFullUpdate != full) full = scene->update.lastFullUpdate, ++fullUpdates;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  context.finishSceneUpdate(scene);
  EXPECT_EQ(fullUpdates, 4u);
  ASSERT_NE(group(), nullptr);
  EXPECT_TRUE(fromSet(*group()));
  scene->impulseResponses.pop_back();  // before the set goes
  update(1);
}

// A full publish alone, as the update's first step: the group it creates is filled
// from the set only with publish lookups on.
TEST_F(SceneIRUpdate, APublishFillsTheGroupsItCreatesWithPublishLookupsOn) {
  struct Case {
    std::uint32_t flags;
    bool filled;
  };
  for (const Case c : {Case{kSceneIRs | kPublishLookups, true}, Case{kSceneIRs, false}}) {
    scene->sources.clear();
    update(1);  // the group is dropped
    scene->sources.push_back(source);
    context.appliedParameters().flags |= c.flags;
    context.appliedParameters().flags &= ~(kSceneIRs | kPublishLookups) | c.flags;
    publishPropagation(context, *scene, true, 0.1f, 0.1f);
    const auto& groups = state().publish.activeGroups;
    ASSERT_EQ(groups.size(), 1u) << c.flags;
    ASSERT_NE(groups[0], nullptr) << c.flags;
    EXPECT_EQ(fromSet(*groups[0]), c.filled) << c.flags;
  }
}

}  // namespace
