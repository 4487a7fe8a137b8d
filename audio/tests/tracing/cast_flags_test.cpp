#include <gtest/gtest.h>

#include <vector>

#include "propagation/tracing/listener_walk.h"
#include "propagation/tracing/tracing_task.h"
#include "tracing/chain_fixture.h"
#include "tracing/tracing_fixture.h"

namespace {

using namespace kyxa;
using kyxa::testing::ChainScene;
using Masks = std::vector<std::uint32_t>;

constexpr int kWalks = 2000;

// Records the mask of every walk cast (the casts reaching far: the edge-point test
// reaches a few metres only) and hands the cast on. A mask with bit 1 passes the
// diffraction geometry by, as the scene's cast passes the diffraction quads by: in
// the screen scene the screen is skipped, in the endless scene the cast misses.
// The endless scene puts a hit on the placed object one unit ahead of every cast,
// on an edge the object does not have, so a walk passes through it every time.
struct MaskRecorder {
  enum class Scene { screen, endless, box };

  static void cast(void* user, RayQuery& ray, SurfaceHit& surface) {
    auto& self = *static_cast<MaskRecorder*>(user);
    if (ray.maximum > 100.0f) self.masks.push_back(ray.mask);
    if (self.scene == Scene::box) return kyxa::testing::BoxRoom::cast(self.room, ray, surface);
    if (ray.mask & 2u) return;
    if (self.scene == Scene::screen) return kyxa::testing::ScreenScene::cast(self.screen, ray, surface);
    ray.hitIndex = 99;
    ray.maximum = 1.0f;
    surface.reference = 0;
    for (int i = 0; i < 4; ++i) surface.normal[i] = -ray.direction[i];
  }

  Scene scene = Scene::screen;
  void* screen = nullptr;
  void* room = nullptr;
  std::vector<std::uint32_t> masks;
};

// Listener walks from one side of the screen scene (or of the box room), one walk
// at a time with its casts' masks and the length of its diffraction chain.
struct CastFlags : ::testing::Test, ChainScene {
  CastFlags() : ChainScene(0.0f) {
    recorder.screen = static_cast<kyxa::testing::ScreenScene*>(this);
    recorder.room = &room;
    snapshot.caster = {MaskRecorder::cast, &recorder};
    task.origin = &listeners[0];
    task.segmentBudget = 40;
    task.maximumDelay = 1.0f;
    sources[0].connectionProbability = 0.0f;  // no next-event casts
  }

  // The walks one by one, each checked with its masks and chain length.
  template <class Check>
  void eachWalk(Check&& check) {
    for (int w = 0; w < kWalks; ++w) {
      recorder.masks.clear();
      state.path.count = 0;
      walkFromListener(task, state);
      check(recorder.masks, state.path.count);
    }
  }

  kyxa::testing::BoxRoom room;
  MaskRecorder recorder;
};

TEST_F(CastFlags, WithoutABounceLimitEveryCastSkipsTheQuadsAndNoWalkDiffracts) {
  task.bounceLimit = 0;
  for (const auto scene : {MaskRecorder::Scene::screen, MaskRecorder::Scene::endless}) {
    recorder.scene = scene;
    eachWalk([](const Masks& masks, std::uint32_t chain) {
      EXPECT_EQ(masks, Masks{2u});  // the screen skipped, the cast misses
      EXPECT_EQ(chain, 0u);
    });
  }
}

// Passing through the quads leaves the flags as they are: a walk emitted without
// bit 1 (about half of them) meets the quads up to cast 4 B and skips them from
// there; the others skip them from the first cast.
TEST_F(CastFlags, FromCastFourBOnTheQuadsAreSkipped) {
  recorder.scene = MaskRecorder::Scene::endless;
  for (const std::uint64_t limit : {1u, 2u}) {
    task.bounceLimit = limit;
    int open = 0;
    Masks opened(4 * limit, 0u);
    opened.push_back(2u);
    eachWalk([&](const Masks& masks, std::uint32_t chain) {
      open += !masks.empty() && masks[0] == 0u;
      EXPECT_TRUE(masks == Masks{2u} || masks == opened) << "B " << limit;
      EXPECT_EQ(chain, 0u);
    });
    EXPECT_NEAR(open, kWalks / 2, kWalks / 20) << "B " << limit;
  }
}

// With B = 1 the first diffraction completes the chain: the next cast skips the
// screen. With B = 2 it does not.
TEST_F(CastFlags, ADiffractionSetsTheBitOnceTheChainHasBEdges) {
  recorder.scene = MaskRecorder::Scene::screen;
  for (const std::uint64_t limit : {1u, 2u}) {
    task.bounceLimit = limit;
    int diffracted = 0;
    eachWalk([&](const Masks& masks, std::uint32_t chain) {
      if (chain == 0) return;
      ++diffracted;
      ASSERT_GE(masks.size(), 2u);
      EXPECT_EQ(masks[0], 0u);
      EXPECT_EQ(masks[1], limit == 1 ? 2u : 0u) << "B " << limit;
      if (limit == 1) {
        EXPECT_EQ(masks.size(), 2u);
      }
    });
    EXPECT_GT(diffracted, kWalks / 100) << "B " << limit;
  }
}

// In the box room every cast after the first follows a reflection.
TEST_F(CastFlags, AReflectionSetsTheBit) {
  recorder.scene = MaskRecorder::Scene::box;
  task.bounceLimit = 5;
  int open = 0;
  eachWalk([&](const Masks& masks, std::uint32_t) {
    ASSERT_GE(masks.size(), 2u);
    open += masks[0] == 0u;
    for (std::size_t i = 1; i < masks.size(); ++i) ASSERT_EQ(masks[i], 2u) << "cast " << i;
  });
  EXPECT_NEAR(open, kWalks / 2, kWalks / 20);
}

}  // namespace
