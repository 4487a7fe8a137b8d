/*
 * Checks how sources are gathered into groups by the rooms estimated around them, how those groups
 * live and are freed, and what their direct sound and virtual sources carry. Each publish takes a
 * scene snapshot and then groups from it; publishGroupResponses may follow and works on the groups
 * that left behind. Rays go to a box or mesh caster installed in the publish side, so the test
 * decides what the sources can see. Groups and source states last from one publish to the next in
 * the shared state, so tests that loop over cases empty the scene and let a full pass free the
 * groups in between.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "dsp/hrtf/hrtf.h"
#include "geometric/geometry.h"
#include "rendering/shared_records.h"
#include "propagation/emission_sampling.h"
#include "propagation/direct_sound_stage.h"
#include "propagation/group_geometry.h"
#include "propagation/propagation_fixtures.h"
#include "propagation/propagation_state.h"
#include "propagation/publish_groups.h"
#include "propagation/scene_snapshot.h"
#include "propagation/update_snapshot.h"
#include "support/test_geometry.h"

namespace {

// A listener in a large shoebox with no sources yet. Tests add sources and drive the stages
// through publish or, with rooms set by hand, groupWithRooms.
struct GroupingTest : ::testing::Test {
  GroupingTest() {
    listener = context.createListener(nullptr);
    scene->listeners.push_back(listener);
    context.appliedParameters() = context.currentParameters();
    // A shoebox around everything: rays from inside meet its walls.
    caster.boxes.push_back({{-20, -20, -20}, {120, 20, 20}, {0, 0, 0, 0}});
    caster.install(state.publish);
  }
  // Only the sources still in the scene's list are destroyed here, so a test that destroys one
  // itself also has to take it off the list.
  ~GroupingTest() override {
    for (kyxAudioSource2_* source : scene->sources) context.destroySource(source);
    context.destroyListener(listener);
  }
  // The flags are added to the defaults a new source has; a test that needs a default flag off
  // clears it afterwards.
  kyxAudioSource2_* addSource(float x, float y, float z, std::uint32_t flags = 0) {
    kyxAudioSource2_* source = context.createSource(nullptr);
    source->transform.columns[3][0] = x;
    source->transform.columns[3][1] = y;
    source->transform.columns[3][2] = z;
    source->flags |= flags;
    scene->sources.push_back(source);
    return source;
  }
  // The snapshot must come first, since grouping works on the entries and states it refreshes.
  void publish(bool full, float dt = 0.05f) {
    kyxa::snapshotScene(context, *scene, state, full);
    kyxa::publishSourceGroups(state, settings, random, dt, dt, full, priorities);
  }
  // Takes the snapshot and groups with room boxes set by hand.
  void groupWithRooms(const std::vector<std::pair<kyxa::SourceState*, std::array<float, 6>>>& rooms) {
    // The boxes are written after the snapshot, which makes the states, and the clean-up and
    // grouping steps are called directly so that these boxes decide, not rooms found by casting
    // rays.
    for (auto& [s, box] : rooms) {
      for (int i = 0; i < 3; ++i) {
        s->room.minimum[i] = box[std::size_t(i)];
        s->room.maximum[i] = box[std::size_t(i + 3)];
      }
    }
    kyxa::cleanupSourceGroups(state, settings.grouping, true);
    kyxa::groupSources(state, settings.grouping, true);
  }
  std::uint32_t liveGroups() const { return state.liveGroups; }
  // A world point that the first virtual source's emission draws.
  static void drawEmission(const kyxa::PropagationSnapshot& snapshot, kyxa::Random& random, float world[4]) {
    const kyxa::SourceEntry& v = snapshot.virtualSources.at(0);
    float point[4], direction[4], weight[4], density, areaDensity;
    kyxa::sampleEmission(v, random, point, direction, weight, &density, &areaDensity);
    // The emission is drawn in the virtual source's own space, so it needs the transform before it
    // can be compared with world positions.
    v.toWorld(point, world);
  }
  // The distance of a point from the nearest of some centres.
  static float nearest(const float point[4], const std::vector<std::array<float, 3>>& centres) {
    // Starts at infinity so that the first centre is always taken; an empty list returns infinity
    // and fails the comparison.
    float best = INFINITY;
    for (const auto& c : centres)
      best = std::fmin(best, std::hypot(point[0] - c[0], point[1] - c[1], point[2] - c[2]));
    return best;
  }
  kyxa::SourceState* stateOf(kyxAudioSource2_* source) { return state.sourceState(std::uint32_t(source->id)); }

  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioListener_* listener;
  kyxa::PropagationState state;
  kyxa::PublishGroupSettings settings;
  // A fixed seed keeps the rays and draws the same from run to run.
  kyxa::Random random{5};
  std::vector<kyxa::GroupPriority> priorities;
  BoxCaster caster;
};

TEST_F(GroupingTest, WithoutGroupingEverySourceGetsItsOwnGroup) {
  // With this flag off even two sources at the same point stay apart, each with its own virtual
  // source for the listener.
  settings.grouping.flags &= ~0x100u;
  addSource(50, 0, 0);
  addSource(50, 0, 0);
  publish(true);
  EXPECT_EQ(liveGroups(), 2u);
  EXPECT_EQ(state.publish.virtualSources.size(), 2u);
  EXPECT_EQ(state.publish.listeners[0].virtualSourceCount, 2u);
}

TEST_F(GroupingTest, SourcesInOneRoomShareAGroup) {
  addSource(50, 0, 0);
  addSource(50, 0.5f, 0);
  publish(true);
  EXPECT_EQ(liveGroups(), 1u);
  ASSERT_EQ(state.publish.activeGroups.size(), 1u);
  EXPECT_EQ(state.publish.activeGroups[0]->memberCount(), 2u);
  // The source is at x = 50 and the wall at 120, so a room reaching past 60 shows that rays have
  // widened it well beyond the source.
  EXPECT_GT(state.publish.activeGroups[0]->roomMax[0], 60.0f);  // the estimate reaches towards the far wall
}

TEST_F(GroupingTest, JoiningNeedsHalfTheRoomInCommon) {
  struct Case {
    float shift;
    std::uint32_t groups;
  };
  // Shifted by 5, two boxes of 10 x 10 x 10 share 500 of 1000, a ratio of 0.5; shifted by 6 they
  // share 400, or 0.4. The ratio is taken over a box and not over the union, which would give 0.33
  // for the first case, and the limit itself still joins.
  for (Case c : {Case{5.0f, 1}, Case{6.0f, 2}}) {  // overlap 0.5 joins, 0.4 does not
    kyxAudioSource2_* a = addSource(100, 0, 0);
    kyxa::snapshotScene(context, *scene, state, true);
    // The first source is grouped alone, so that its group already exists when the second one has
    // to choose between joining and starting its own.
    groupWithRooms({{stateOf(a), {0, 0, 0, 10, 10, 10}}});
    kyxAudioSource2_* b = addSource(100, 0, 0);
    kyxa::snapshotScene(context, *scene, state, true);
    groupWithRooms({{stateOf(a), {0, 0, 0, 10, 10, 10}}, {stateOf(b), {c.shift, 0, 0, 10 + c.shift, 10, 10}}});
    EXPECT_EQ(liveGroups(), c.groups) << c.shift;
    scene->sources.clear();
    context.destroySource(a);
    context.destroySource(b);
    // The full snapshot drops the states of the destroyed sources and the clean-up then frees
    // their groups, so the next case starts from none.
    kyxa::snapshotScene(context, *scene, state, true);
    kyxa::cleanupSourceGroups(state, settings.grouping, true);
    EXPECT_EQ(liveGroups(), 0u);
  }
}

TEST_F(GroupingTest, SourcesInTheArmsOfAnLShapedRoomStayApart) {
  const TestMesh room = lShapedRoom(20.0f, 4.0f, 3.0f);
  MeshCaster walls{room.positions, room.triangles};
  // Replaces the fixture's shoebox as the target of the rays.
  walls.install(state.publish);
  listener->transform.columns[3][0] = listener->transform.columns[3][1] = 2.0f;  // in the corner
  listener->transform.columns[3][2] = 1.5f;
  addSource(17.0f, 2.0f, 1.5f);  // the arm along x
  addSource(2.0f, 17.0f, 1.5f);  // the arm along y
  // Room estimates build up over several publishes, so the grouping is judged only after twenty.
  for (int i = 0; i < 20; ++i) publish(true);
  EXPECT_EQ(liveGroups(), 2u);
  const kyxa::SourceState& a = *stateOf(scene->sources[0]);
  const kyxa::SourceState& b = *stateOf(scene->sources[1]);
  // 0.5 is the ratio from which sources join, so the two rooms must stay below it.
  EXPECT_LT(kyxa::overlapRatio({a.room.minimum, a.room.maximum}, {b.room.minimum, b.room.maximum}), 0.5f);
  EXPECT_GT(a.room.maximum[0] - a.room.minimum[0], a.room.maximum[1] - a.room.minimum[1]);  // long along x
}

TEST_F(GroupingTest, PinnedSourcesStayApart) {
  // Tries both orders: a pinned source meeting an ordinary group, and an ordinary source meeting a
  // pinned one's group. The boxes are identical, so only the flag 0x10 can keep them apart.
  for (std::uint32_t pinnedFirst : {0u, 1u}) {
    kyxAudioSource2_* a = addSource(100, 0, 0, pinnedFirst ? 0x10u : 0u);
    kyxa::snapshotScene(context, *scene, state, true);
    groupWithRooms({{stateOf(a), {0, 0, 0, 10, 10, 10}}});
    kyxAudioSource2_* b = addSource(100, 0, 0, pinnedFirst ? 0u : 0x10u);
    kyxa::snapshotScene(context, *scene, state, true);
    groupWithRooms({{stateOf(a), {0, 0, 0, 10, 10, 10}}, {stateOf(b), {0, 0, 0, 10, 10, 10}}});
    EXPECT_EQ(liveGroups(), 2u) << pinnedFirst;
    scene->sources.clear();
    context.destroySource(a);
    context.destroySource(b);
    kyxa::snapshotScene(context, *scene, state, true);
    kyxa::cleanupSourceGroups(state, settings.grouping, true);
  }
}

TEST_F(GroupingTest, EmptyGroupsRetireOnQuickPublishesAndFreeOnFullOnes) {
  kyxAudioSource2_* a = addSource(50, 0, 0);
  publish(true);
  ASSERT_EQ(liveGroups(), 1u);
  // The raw pointer stays good across the quick publish, which only marks the group as retired.
  // The full publish after it frees the group, so the pointer is not used from there on.
  kyxa::SourceGroup* group = state.groups[0].get();
  scene->sources.clear();
  publish(false);
  EXPECT_EQ(group->retired, 1);
  EXPECT_EQ(liveGroups(), 1u);
  EXPECT_TRUE(state.publish.activeGroups.empty());
  publish(true);
  EXPECT_EQ(liveGroups(), 0u);
  // The source was only taken off the list, not destroyed, so it can return and the fixture's
  // destructor finds it again.
  scene->sources.push_back(a);
  publish(true);
  EXPECT_EQ(liveGroups(), 1u);
  EXPECT_EQ(state.groups.size(), 1u);  // the freed slot is taken again
}

TEST_F(GroupingTest, MembersAndMembershipsPointAtEachOther) {
  settings.grouping.flags &= ~0x100u;
  for (int i = 0; i < 4; ++i) addSource(50, float(i), 0);
  publish(true);
  // Removing one from the middle makes the later sources move up in the list; the links between
  // groups and states must survive that.
  scene->sources.erase(scene->sources.begin() + 1);
  publish(true);
  for (auto& slot : state.groups) {
    // A freed group leaves an empty slot behind, which readers of the list have to skip.
    if (!slot) continue;
    for (std::uint32_t i = 0; i < slot->members.size(); ++i) {
      const kyxa::GroupMember& member = slot->members[i];
      // The links run both ways by index: a member names its place in the state's memberships, and
      // that membership names the group and the member's place in it. Moving either side without
      // mending the other would break the pair.
      const kyxa::GroupMembership& back = member.state->memberships[member.membership];
      EXPECT_EQ(back.group, slot.get());
      EXPECT_EQ(back.member, i);
    }
  }
}

TEST_F(GroupingTest, SourceMissingFromAQuickPublishLeavesItsGroupCleanly) {
  addSource(50, 0, 0);
  kyxAudioSource2_* b = addSource(50, 0.5f, 0);
  publish(true);
  ASSERT_EQ(state.publish.activeGroups.at(0)->memberCount(), 2u);
  scene->sources.pop_back();
  publish(false);  // b's state stays, without its membership
  EXPECT_TRUE(stateOf(b)->memberships.empty());
  EXPECT_EQ(state.publish.activeGroups.at(0)->memberCount(), 1u);
  scene->sources.push_back(b);
  publish(false);
  publish(true);
  // After a quick and a full publish the returning source has exactly one membership, so coming
  // back does not add it twice.
  ASSERT_EQ(stateOf(b)->memberships.size(), 1u);
  const kyxa::GroupMembership& back = stateOf(b)->memberships[0];
  EXPECT_EQ(back.group->members[back.member].state, stateOf(b));
}

TEST_F(GroupingTest, OwnDirectResponseThroughThePublishStages) {
  caster.boxes.clear();  // free field, a point listener
  listener->radius = 0.0f;
  kyxAudioSource2_* source = addSource(10, 0, 0, 0x200);
  source->vectors[0].values[0] = 2.0f;  // moving away
  // Turns off extrapolation; otherwise the velocity set above would carry the source past the 10 m
  // that the expected values assume.
  context.appliedParameters().flags &= ~kyxAudioContextFlags(0x400000);
  publish(true);
  kyxa::DirectSoundSettings direct;
  direct.responseLength = 100.0f;
  kyxa::publishGroupResponses(state, direct, 0.05f, true);
  const kyxa::DirectResponse& own = source->directResponse;
  ASSERT_GT(own.binCount, 10u);
  const kyxa::PropagationMedium& air = state.publish.sceneMedium;
  const double length = 10.0;
  for (int b = 0; b < 4; ++b) {
    double energy = 0.0;
    for (std::uint32_t i = 0; i < own.binCount; ++i) energy += own.bin(i)[b];
    // The air's attenuation over 10 m times the spherical spreading 1 / (4 * pi * (1 + 10^2)),
    // that is 1 / (4 * pi * 101). The added 1 keeps the spreading finite at distance zero.
    const double expected =
        std::exp(double(air.attenuation[b]) * length) * air.energyScale / (4.0 * M_PI * (1.0 + length * length));
    EXPECT_NEAR(energy, expected, 1e-3 * expected) << b;
  }
  EXPECT_NEAR(own.minimumDelay, 10.0f * air.secondsPerMetre, 1e-6f);
  EXPECT_GT(own.dopplerRatio, 0.0f);
  const kyxa::SourceGroup& group = *state.publish.activeGroups[0];
  EXPECT_EQ(group.published.singlePath, 1);
  // The direction runs from the listener to the source, here along +x.
  EXPECT_NEAR(group.published.direction[0], 1.0f, 1e-6f);
  EXPECT_EQ(group.response.timeOrigin, group.published.minimumDelay);
}

// The members of a group stand where they are: each point member as a sphere of its
// radius around its position, an attached shape turned and moved with its source.
// The publish side and the update side's copy both draw the walks' starting points
// there, never at the origin.
TEST_F(GroupingTest, VirtualSourcesDrawOnTheirMembersShapes) {
  kyxAudioGeometry_* sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
  const float offset[3] = {1, 0, 0};
  static_cast<kyxa::SphereGeometry*>(sphere)->upload(offset, 0.5f);
  struct Case {
    const char* name;
    std::vector<std::array<float, 3>> positions;
    bool shaped;  // the first member carries the sphere, turned a quarter about z
    std::vector<std::array<float, 3>> centres;
    float radius;
  };
  // In the second case the sphere's centre (1, 0, 0) turns a quarter about z to (0, 1, 0) and then
  // moves with the source to (50, 1, 0). Leaving out the turn would put it at (51, 0, 0).
  const Case cases[] = {
      {"two points 2 m apart", {{50, 0, 0}, {50, 2, 0}}, false, {{50, 0, 0}, {50, 2, 0}}, 0.25f},
      {"one member with a shape", {{50, 0, 0}}, true, {{50, 1, 0}}, 0.5f},
  };
  for (const Case& c : cases) {
    for (const auto& p : c.positions) addSource(p[0], p[1], p[2])->radius = 0.25f;
    if (c.shaped) {
      kyxAudioSource2_* first = scene->sources[0];
      first->geometry = sphere;
      first->flags |= 0x2u;
      // Column 0 is the image of x, now +y, and column 1 the image of y, now -x.
      first->transform.columns[0][0] = 0.0f, first->transform.columns[0][1] = 1.0f;
      first->transform.columns[1][0] = -1.0f, first->transform.columns[1][1] = 0.0f;
    }
    publish(true);
    ASSERT_EQ(state.publish.virtualSources.size(), 1u) << c.name;
    const kyxa::SourceEntry& v = state.publish.virtualSources[0];
    ASSERT_EQ(v.primitiveCount, c.positions.size() == 1 ? 1u : c.positions.size()) << c.name;
    EXPECT_EQ(v.primitives, state.publish.virtualSourcePrimitives.data()) << c.name;
    kyxa::takeUpdateSnapshot(state);
    const kyxa::SourceEntry& copy = state.update.virtualSources.at(0);
    EXPECT_EQ(copy.primitives, state.update.virtualSourcePrimitives.data()) << c.name;
    for (std::uint32_t k = 0; k < copy.primitiveCount; ++k) {
      // The copy's shape data must lie in the update side's own spheres. A pointer left at other
      // storage could still pass the position checks below.
      const void* data = copy.primitives[k].data;
      EXPECT_TRUE(data >= static_cast<const void*>(state.update.spheres.data()) &&
                  data < static_cast<const void*>(state.update.spheres.data() + state.update.spheres.size()))
          << c.name;
    }
    kyxa::Random draws{3};
    for (const kyxa::PropagationSnapshot* side : {&state.publish, &state.update}) {
      for (int i = 0; i < 64; ++i) {
        float world[4];
        drawEmission(*side, draws, world);
        // Points are drawn on the surface, so the distance to the nearest centre is the radius
        // itself. A shape left at the origin would miss by about 50.
        EXPECT_NEAR(nearest(world, c.centres), c.radius, 1e-4f) << c.name;
      }
    }
    for (kyxAudioSource2_* source : scene->sources) source->geometry = nullptr, context.destroySource(source);
    scene->sources.clear();
    // Publishes the empty scene in full, so that the groups of the destroyed sources are gone
    // before the next case.
    publish(true);
  }
  context.destroyGeometry(sphere);
}

// A group whose members start to be traced takes their whole range at once; while
// none is traced its smoothing starts afresh at every refresh.
TEST_F(GroupingTest, TracedMembersSetTheGroupsRangeAndUntracedOnesItsSmoothing) {
  kyxAudioSource2_* source = addSource(50, 0, 0);
  // The source's range, which the group takes as its maximumDelay once the source is traced
  // through flag 0x8.
  source->scalars[1] = 2.5f;
  source->flags &= ~0x8u;
  publish(true);
  kyxa::SourceGroup& group = *state.publish.activeGroups.at(0);
  EXPECT_EQ(group.refreshCount, 0u);
  publish(true);
  EXPECT_EQ(group.refreshCount, 0u);
  EXPECT_EQ(group.response.responseGain, 1.0f);  // every refresh takes the new arrivals whole
  source->flags |= 0x8u;
  publish(true);
  // The group has the whole 2.5 on the first traced publish, with no gradual approach. The refresh
  // count starts at the same time, and by the second refresh new arrivals are blended in with a
  // gain below 1.
  EXPECT_EQ(group.maximumDelay, 2.5f);
  EXPECT_EQ(group.refreshCount, 1u);
  publish(true);
  EXPECT_EQ(group.refreshCount, 2u);
  EXPECT_LT(group.response.responseGain, 1.0f);
}

// The listener's ray-count multiplier (its property 9) scales the direct sound's
// samples: twice the multiplier, twice the casts from a shaped source.
TEST_F(GroupingTest, RayCountMultiplierScalesTheDirectSoundsSamples) {
  kyxAudioGeometry_* sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
  const float centre[3] = {0, 0, 0};
  static_cast<kyxa::SphereGeometry*>(sphere)->upload(centre, 0.5f);
  kyxAudioSource2_* source = addSource(50, 0, 0, 0x200 | 0x2);
  source->geometry = sphere;
  int casts[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    listener->scalars[3] = float(k + 1);
    publish(true);
    // Reset after publish, whose room estimates cast rays through the same caster; only the direct
    // sound's casts are to be counted.
    caster.casts = 0;
    kyxa::publishGroupResponses(state, kyxa::DirectSoundSettings{}, 0.05f, true);
    casts[k] = caster.casts;
  }
  // Enough casts that rounding of the sample counts cannot blur the ratio of two checked next.
  ASSERT_GT(casts[0], 100);
  EXPECT_NEAR(double(casts[1]) / double(casts[0]), 2.0, 0.1);
  source->geometry = nullptr;
  context.destroyGeometry(sphere);
}

// A source's harmonic directivity (mode 1, its shared record prepared) weighs its
// direct sound by the pattern's gain towards the listener: 0.75 + 0.25 z, turned
// away from the listener straight below, halves it (-3 dB). The lone member's
// virtual source takes the pattern with its frame, for the walks' next events.
TEST_F(GroupingTest, HarmonicDirectivityWeighsTheDirectSound) {
  caster.boxes.clear();
  listener->radius = 0.0f;
  kyxAudioSource2_* source = addSource(0, 0, 10, 0x200);
  source->radius = 0.0f;
  kyxa::DirectSoundSettings direct;
  direct.responseLength = 100.0f;
  // Runs both publish stages and sums the first band, so that each call measures the source as it
  // is set up at that moment.
  const auto energy = [&] {
    publish(true);
    kyxa::publishGroupResponses(state, direct, 0.05f, true);
    double sum = 0.0;
    for (std::uint32_t i = 0; i < source->directResponse.binCount; ++i) sum += source->directResponse.bin(i)[0];
    return sum;
  };
  // Measured before the pattern is attached, as the reference for the directed energy.
  const double plain = energy();
  kyxa::HRTF pattern;  // the record's key; its data is written here as a preparation would
  source->directivityTransfer = &pattern;
  source->directivityMode = 1;
  source->flags |= 0x80u;
  publish(true);  // the bookkeeping makes the record; unprepared, it gives no pattern
  kyxa::InternalDTF* record = source->sharedDTF;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(state.publish.sources[0].directivityMode, 0u);
  // Order 1 has four harmonics, each with a value for four bands: 16 floats, with harmonic h in
  // band b at 4 * h + b. Y10 is harmonic 2 and so starts at 8.
  float* coefficients = record->data.reset(4, 1);
  ASSERT_NE(coefficients, nullptr);
  std::fill_n(coefficients, 16, 0.0f);
  for (int b = 0; b < 4; ++b) {
    // Dividing by the constant of each harmonic, 1 / (2 * sqrt(pi)) for Y00 and sqrt(3 / (4 * pi))
    // for Y10, leaves a plain gain of 0.75 + 0.25 z.
    coefficients[b] = 0.75f / 0.28209479f;      // Y00
    coefficients[8 + b] = 0.25f / 0.48860251f;  // Y10, along z
  }
  record->preparation = 1;
  const double directed = energy();
  ASSERT_GT(plain, 0.0);
  // The listener lies along -z from the source, so the gain is 0.75 - 0.25 = 0.5. It scales the
  // energy, for -3 dB; as a factor on the amplitude it would give -6 dB.
  EXPECT_NEAR(10.0 * std::log10(directed / plain), 10.0 * std::log10(0.5), 1.0);
  const kyxa::SourceEntry& entry = state.publish.sources[0];
  EXPECT_EQ(entry.directivityMode, 1u);
  const kyxa::SourceEntry& v = state.publish.virtualSources.at(0);
  EXPECT_EQ(v.directivityMode, 1u);
  // The virtual source shares the entry's coefficients by pointer; they are not copied.
  EXPECT_EQ(v.pattern.coefficients, entry.pattern.coefficients);
  // The pattern is a local of this test and ends before the fixture does, so the source has to let
  // go of it and of the record keyed by it here.
  source->directivityTransfer = nullptr;
  publish(true);  // the record is released with its last user
}

}  // namespace
