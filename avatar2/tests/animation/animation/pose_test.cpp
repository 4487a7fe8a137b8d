/*
 * Checks what a pose's operations do to its transforms, floats, flags and space, and how the pool
 * and the accessor treat a pose. The short cases build a small rig, put known values in, call an
 * operation and compare the result with values worked out by hand. Two longer cases draw
 * repeatable random flags and hold the bulk operations against plain loops written in the test.
 * Flags are bytes, and the operations differ in whether they test them against zero or combine
 * their bits, which those loops pin down.
 */
#include <gtest/gtest.h>

#include "animation/pose.h"
#include "animation/pose_accessor.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "animation/service/gaze_clips.h"
#include "log_capture.h"
#include "test_rigs.h"

namespace {

using animation::Pose;
using animation::PoseSpace;
using animation_test::at;
using animation_test::near;
using animation_test::smallRig;

// A new pose has no joint flag set, and it is in local space. The default transforms are checked
// only after resetToDefault, so its return value matters here as well.
TEST(Pose, StartsFromTheHierarchysCounts) {
  auto rig = smallRig();
  Pose pose(rig);
  EXPECT_EQ(pose.jointTransforms.size(), 4u);
  EXPECT_EQ(pose.floatValues.size(), 2u);
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>(4, 0)));
  EXPECT_EQ(pose.space, PoseSpace::Local);
  EXPECT_TRUE(pose.resetToDefault());
  EXPECT_TRUE(near(pose.jointTransforms[3], at(0, 0, 2)));
}

TEST(Pose, ConvertsBetweenSpacesAndBack) {
  auto rig = smallRig();
  Pose pose(rig);
  pose.resetToDefault();
  const Pose local = pose;
  pose.convertToSpace(PoseSpace::Character);
  EXPECT_TRUE(near(pose.jointTransforms[2], rig->getRestCharacterSpaceTransform(2)));
  pose.convertToSpace(PoseSpace::Local);
  for (std::size_t j = 0; j < 4; ++j) EXPECT_TRUE(near(pose.jointTransforms[j], local.jointTransforms[j])) << j;
  // Going to World changes the label while joint 2 keeps its local value, so World is no third set
  // of composed transforms here. Code that needs positions under the character's root has to ask
  // for Character.
  pose.convertToSpace(PoseSpace::World);
  EXPECT_EQ(pose.space, PoseSpace::World);
  EXPECT_TRUE(near(pose.jointTransforms[2], local.jointTransforms[2]));
}

// Two joints have parent -1. Joint 1 hangs from r0 and composes to (0,1,0) + (1,0,0) = (1,1,0),
// while r1 must keep (0,0,3): a conversion that treated joint 0 as the parent of everything would
// give it (0,1,3).
TEST(Pose, SecondRootIsLeftAloneWhenConverting) {
  auto rig = animation::Hierarchy::create("two", 0, {"r0", "a", "r1"}, {}, {-1, 0, -1},
                                          {at(0, 1, 0), at(1, 0, 0), at(0, 0, 3)}, PoseSpace::Local);
  Pose pose(rig);
  pose.resetToDefault();
  pose.convertToSpace(PoseSpace::Character);
  EXPECT_TRUE(near(pose.jointTransforms[2], at(0, 0, 3)));
  EXPECT_TRUE(near(pose.jointTransforms[1], at(1, 1, 0)));
}

TEST(Pose, FillsOnlyUnsetEntriesFromDefault) {
  auto rig = smallRig();
  Pose pose(rig);
  pose.space = PoseSpace::Character;
  animation::PoseMask all(std::vector<std::uint8_t>(4, 1), std::vector<std::uint8_t>(2, 0));
  pose.floatValues = {5.0f, 6.0f};
  // Only float 0 is now unset in the mask. The mask passed in decides what is filled, not the
  // pose's own flags: 5 gives way to the default 0, 6 stays, and with no joint to fill the pose
  // remains in Character space.
  all.floatMask[1] = 1;
  EXPECT_TRUE(pose.fillUnsetFromDefaultPose(all, true, true));
  EXPECT_EQ(pose.space, PoseSpace::Character);
  EXPECT_EQ(pose.floatValues, (std::vector<float>{0.0f, 6.0f}));
  // Joint 3 is the one unset entry. Its default is a local transform, (0,0,2), and the pose comes
  // out labelled Local.
  animation::PoseMask one(std::vector<std::uint8_t>{1, 1, 1, 0}, std::vector<std::uint8_t>(2, 1));
  EXPECT_TRUE(pose.fillUnsetFromDefaultPose(one, true, false));
  EXPECT_EQ(pose.space, PoseSpace::Local);
  EXPECT_TRUE(near(pose.jointTransforms[3], at(0, 0, 2)));
}

TEST(Pose, CopiesRefuseMismatchedPoses) {
  auto rig = smallRig();
  Pose pose(rig);
  Pose small(2, 1);
  // Flag 5 lies beyond the four joints of the receiving pose, so a copy that followed the flags
  // without comparing sizes would write out of bounds.
  Pose big(6, 3);
  big.setMask.jointMask[5] = 1;
  big.jointTransforms[5] = at(1, 2, 3);
  animation::PoseMask mask(4, 2);
  EXPECT_FALSE(pose.copyMaskedEntries(mask, small));
  EXPECT_FALSE(pose.copyMaskedEntries(animation::PoseMask(2, 1), pose));
  EXPECT_FALSE(pose.copyFlaggedJoints(big));
  EXPECT_FALSE(pose.overlaySetEntries(small));
  EXPECT_FALSE(pose.restrictToMask(animation::PoseMask(2, 1)));
  // The direction is reversed compared with the calls above: copyIfCompatible writes from the
  // object into its argument, the others write into the object.
  EXPECT_FALSE(small.copyIfCompatible(pose));

  // copyFlaggedJoints is the lenient one. A source with fewer joints than the receiver is
  // accepted, and its flagged joint 1 brings both transform and flag along; the larger source was
  // refused.
  small.setMask.jointMask[1] = 1;
  small.jointTransforms[1] = at(9, 0, 0);
  EXPECT_TRUE(pose.copyFlaggedJoints(small));
  EXPECT_EQ(pose.setMask.jointMask[1], 1);
  EXPECT_TRUE(near(pose.jointTransforms[1], at(9, 0, 0)));
}

TEST(Pose, CopyIfCompatibleKeepsTheSpace) {
  auto rig = smallRig();
  Pose source(rig);
  source.resetToDefault();
  // The label is set by hand so that it differs from the destination's Local. The copy takes over
  // the additive mark and the joint flags but not the space, so a caller that copies between
  // spaces has to set the label itself.
  source.space = PoseSpace::Character;
  source.additive = true;
  Pose destination(rig);
  EXPECT_TRUE(source.copyIfCompatible(destination));
  EXPECT_EQ(destination.space, PoseSpace::Local);
  EXPECT_TRUE(destination.additive);
  EXPECT_EQ(destination.setMask.jointMask, source.setMask.jointMask);
}

// The joints become the identity and the float flags become 1, yet the float values stay at 3 and
// 4. Whoever reuses a pose for additive offsets must therefore write the floats too.
TEST(Pose, AdditiveIdentityKeepsFloatValues) {
  Pose pose(2, 2);
  pose.floatValues = {3.0f, 4.0f};
  pose.jointTransforms[0] = at(1, 1, 1);
  pose.makeAdditiveIdentity();
  EXPECT_TRUE(pose.additive);
  EXPECT_EQ(pose.floatValues, (std::vector<float>{3.0f, 4.0f}));
  EXPECT_EQ(pose.setMask.floatMask, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_TRUE(near(pose.jointTransforms[0], math::Transform::identity()));
}

TEST(Pose, TransformRootMovesTheSameWayInLocalAndCharacterSpace) {
  auto rig = smallRig();
  // The turn and the scale are there to make the order of composition visible; with a translation
  // alone, root.compose(transform) and the reverse would agree.
  math::Transform transform = at(0.5f, -1, 2, math::quat(0, 0.3826834f, 0, 0.9238795f));
  transform.scale = glm::vec4(2, 2, 2, 1);

  Pose local(rig);
  local.resetToDefault();
  const math::Transform root = local.jointTransforms[0];
  local.transformRoot(transform);
  EXPECT_TRUE(near(local.jointTransforms[0], root.compose(transform)));
  // In local space only joint 0 changes. The children follow through their parent, so changing
  // them as well would apply the move twice.
  EXPECT_TRUE(near(local.jointTransforms[2], at(1, 0, 0)));

  Pose character(rig);
  character.resetToDefault();
  character.convertToSpace(PoseSpace::Character);
  // In character space each joint holds its full transform, so all of them must be moved.
  // Converting the local result afterwards has to give the same four transforms.
  character.transformRoot(transform);
  local.convertToSpace(PoseSpace::Character);
  for (std::size_t j = 0; j < 4; ++j) EXPECT_TRUE(near(character.jointTransforms[j], local.jointTransforms[j])) << j;
}

TEST(Pose, TransformRootOfAnEmptyPoseOnlyWarns) {
  LogCapture log;
  // Without joints there is no root to index, so the call must stop after its warning.
  Pose empty(0, 1);
  empty.transformRoot(at(1, 0, 0));
  EXPECT_TRUE(empty.jointTransforms.empty());
  EXPECT_EQ(log.texts(logger::Level::Warn),
            (std::vector<std::string>{"Pose::Attempted to transform root with no joints in pose"}));
}

// The 37 joints make two blocks of sixteen flags and a tail of 5, the 19 floats one block and a
// tail of 3, so both the block path and the remainder are run.
TEST(Pose, OverlaysExactlyTheSetAndAllowedEntriesOfALongPose) {
  std::vector<std::string> joints;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> rest;
  for (int j = 0; j < 37; ++j) {
    joints.push_back("j" + std::to_string(j));
    parents.push_back(j - 1);
    rest.push_back(at(static_cast<float>(j), 0, 0));
  }
  std::vector<std::string> floats;
  for (int f = 0; f < 19; ++f) floats.push_back("f" + std::to_string(f));
  auto rig = animation::Hierarchy::create("long", 1, joints, floats, parents, rest, PoseSpace::Local);
  // A fixed seed makes each run draw the same values, so a failing round can be repeated. The
  // state wraps at 32 bits and the shift keeps its top byte, 0 to 255: the first draw gives
  // 87628868 >> 24 = 5.
  std::uint32_t state = 12345u;
  const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 24; };
  for (int round = 0; round < 50; ++round) {
    Pose source(rig);
    Pose out(rig);
    animation::PoseMask mask(37, 19);
    for (std::size_t j = 0; j < 37; ++j) {
      // Source joints have x of 0 or more and receiving joints have x = -1, so a joint that was
      // wrongly copied or wrongly kept shows in its translation.
      source.jointTransforms[j] = at(static_cast<float>(next()), 1, 2);
      out.jointTransforms[j] = at(-1, static_cast<float>(next()), 3);
      // About a third of the joints get a random byte, which may itself be 0. The flags are thus
      // mostly neither 0 nor 1.
      source.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 3 == 0 ? next() : 0);
      out.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 2);
      // The or with 1 binds tighter than the conditional, so an allowed joint gets an odd byte and
      // can never turn out 0 by chance.
      mask.jointMask[j] = static_cast<std::uint8_t>(next() % 4 == 0 ? 0 : next() | 1u);
    }
    for (std::size_t f = 0; f < 19; ++f) {
      source.floatValues[f] = static_cast<float>(next());
      out.floatValues[f] = -static_cast<float>(next());
      source.setMask.floatMask[f] = static_cast<std::uint8_t>(next() % 3 == 0 ? next() : 0);
      out.setMask.floatMask[f] = static_cast<std::uint8_t>(next() % 2);
      // The value 2 separates two rules. A source flag of 4 and a mask of 2 are both nonzero, so
      // the overlay must copy the entry, although 4 & 2 is 0.
      mask.floatMask[f] = static_cast<std::uint8_t>(next() % 4 == 0 ? 0 : 2);
    }
    for (const bool masked : {false, true}) {
      Pose expected = out;
      for (std::size_t j = 0; j < 37; ++j) {
        if (source.setMask.jointMask[j] != 0 && (!masked || mask.jointMask[j] != 0)) {
          expected.jointTransforms[j] = source.jointTransforms[j];
          // The overlay writes a plain 1, not the source's byte: a source flag of 200 still leaves
          // 1.
          expected.setMask.jointMask[j] = 1;
        }
      }
      for (std::size_t f = 0; f < 19; ++f) {
        if (source.setMask.floatMask[f] != 0 && (!masked || mask.floatMask[f] != 0)) {
          expected.floatValues[f] = source.floatValues[f];
          expected.setMask.floatMask[f] = 1;
        }
      }
      // Each pass starts from a fresh copy of the receiving pose, so the unmasked result can't
      // leak into the masked one. A null mask allows all entries.
      Pose actual = out;
      ASSERT_TRUE(actual.overlaySetEntries(source, masked ? &mask : nullptr));
      EXPECT_EQ(actual.setMask.jointMask, expected.setMask.jointMask) << round;
      EXPECT_EQ(actual.setMask.floatMask, expected.setMask.floatMask) << round;
      EXPECT_EQ(actual.floatValues, expected.floatValues) << round;
      for (std::size_t j = 0; j < 37; ++j)
        EXPECT_EQ(actual.jointTransforms[j].translation, expected.jointTransforms[j].translation) << round << " " << j;
    }
    // The allowed entries copied whatever their flags, the flags left as they were.
    Pose copied = out;
    ASSERT_TRUE(copied.copyMaskedEntries(mask, source));
    EXPECT_EQ(copied.setMask.jointMask, out.setMask.jointMask) << round;
    EXPECT_EQ(copied.setMask.floatMask, out.setMask.floatMask) << round;
    for (std::size_t j = 0; j < 37; ++j) {
      const math::Transform& want = mask.jointMask[j] != 0 ? source.jointTransforms[j] : out.jointTransforms[j];
      EXPECT_EQ(copied.jointTransforms[j].translation, want.translation) << round << " " << j;
    }
    for (std::size_t f = 0; f < 19; ++f)
      EXPECT_EQ(copied.floatValues[f], mask.floatMask[f] != 0 ? source.floatValues[f] : out.floatValues[f]) << round;
    // The flags' bytes and-ed, and whether any is left.
    std::vector<std::uint8_t> both(37, 9);
    bool any = false;
    // Here the bits do matter, unlike in the overlay: flags 4 and 3 are both nonzero but give 0.
    // The output starts filled with 9 so that a byte the call skipped is noticed.
    ASSERT_TRUE(animation::intersectMasks(source.setMask.jointMask, mask.jointMask, both, &any));
    bool wantAny = false;
    for (std::size_t j = 0; j < 37; ++j) {
      const auto want = static_cast<std::uint8_t>(source.setMask.jointMask[j] & mask.jointMask[j]);
      EXPECT_EQ(both[j], want) << round << " " << j;
      wantAny = wantAny || want != 0;
    }
    EXPECT_EQ(any, wantAny) << round;
  }
}

// The mask operations over lists of every length around their sixteen-flag blocks, with
// flag bytes of any value: each byte follows the rule of the byte loop.
TEST(Pose, MaskOperationsKeepTheByteRulesOnListsOfAnyLength) {
  std::uint32_t state = 777u;
  const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 24; };
  // Chosen for their bits: 1 and 2 are both set yet share none, 0x80 has only the top bit, and
  // 0xff returns whatever it is and-ed with.
  const std::uint8_t values[] = {1, 2, 0x80, 0xff};
  // The lengths lie below, at and above a block: 15 is tail only, 16 is one block with no tail, 33
  // is two blocks and one flag.
  for (const std::size_t joints : {1u, 15u, 16u, 17u, 33u, 40u}) {
    // Zero floats checks that an empty list passes through each operation without being refused.
    for (const std::size_t floats : {0u, 5u, 16u, 19u}) {
      std::vector<std::string> jointNames, floatNames;
      std::vector<std::int32_t> parents;
      for (std::size_t j = 0; j < joints; ++j) {
        jointNames.push_back("j" + std::to_string(j));
        parents.push_back(static_cast<std::int32_t>(j) - 1);
      }
      for (std::size_t f = 0; f < floats; ++f) floatNames.push_back("f" + std::to_string(f));
      auto rig = animation::Hierarchy::create("lengths", 1, jointNames, floatNames, parents,
                                              std::vector<math::Transform>(joints, at(1, 2, 3)), PoseSpace::Local);
      for (int round = 0; round < 12; ++round) {
        // Some rounds share no flag at all, so that "none set" is met too.
        const unsigned density = round % 4 == 0 ? 0u : 1u + static_cast<unsigned>(round % 3);
        // A flag is nonzero with a chance of density in four. Rounds 0, 4 and 8 have density 0;
        // round 1 has 2, so half its flags are set, and round 2 has 3.
        const auto flag = [&] { return static_cast<std::uint8_t>(next() % 4 < density ? values[next() % 4] : 0); };
        Pose pose(rig);
        animation::PoseMask mask(static_cast<std::int32_t>(joints), static_cast<std::int32_t>(floats));
        for (std::size_t j = 0; j < joints; ++j) {
          pose.jointTransforms[j] = at(static_cast<float>(next()), 0, 0);
          pose.setMask.jointMask[j] = flag();
          mask.jointMask[j] = round % 4 == 0 && j % 2 == 0 ? 0 : flag();
        }
        for (std::size_t f = 0; f < floats; ++f) {
          pose.floatValues[f] = static_cast<float>(next());
          pose.setMask.floatMask[f] = flag();
          mask.floatMask[f] = flag();
        }
        const std::string where = std::to_string(joints) + "/" + std::to_string(floats) + " round " + std::to_string(round);

        std::vector<std::uint8_t> both(joints, 9), inPlace = pose.setMask.jointMask;
        // The two results start from opposite values. When no bit is left, any must be written
        // back to false, so the call has to assign its answer and not just raise it.
        bool any = true, anyInPlace = false;
        ASSERT_TRUE(animation::intersectMasks(pose.setMask.jointMask, mask.jointMask, both, &any));
        // The output is also the first input, so a block must be read before it is overwritten.
        ASSERT_TRUE(animation::intersectMasks(inPlace, mask.jointMask, inPlace, &anyInPlace));
        bool wantAny = false;
        for (std::size_t j = 0; j < joints; ++j) {
          const auto want = static_cast<std::uint8_t>(pose.setMask.jointMask[j] & mask.jointMask[j]);
          EXPECT_EQ(both[j], want) << where << " joint " << j;
          wantAny = wantAny || want != 0;
        }
        EXPECT_EQ(both, inPlace) << where;
        EXPECT_EQ(any, wantAny) << where;
        EXPECT_EQ(anyInPlace, wantAny) << where;

        Pose restricted = pose;
        ASSERT_TRUE(restricted.restrictToMask(mask));
        EXPECT_EQ(restricted.setMask.jointMask, both) << where;
        for (std::size_t f = 0; f < floats; ++f)
          EXPECT_EQ(restricted.setMask.floatMask[f], pose.setMask.floatMask[f] & mask.floatMask[f]) << where;

        animation::PoseMask inverted = mask;
        // Inversion is by value, not by bit: 0x80 becomes 0, not 0x7f, and 0 becomes 1. Inverting
        // twice thus reduces any nonzero flag to 1.
        inverted.invert();
        for (std::size_t j = 0; j < joints; ++j) EXPECT_EQ(inverted.jointMask[j], mask.jointMask[j] == 0 ? 1 : 0) << where;
        for (std::size_t f = 0; f < floats; ++f) EXPECT_EQ(inverted.floatMask[f], mask.floatMask[f] == 0 ? 1 : 0) << where;

        // The mask's entries take the additive zero (no turn, no move, scale 0) and are set, the rest kept.
        Pose zeroed = pose;
        ASSERT_TRUE(mask.setZeroEntries(zeroed));
        Pose marked = pose;
        // Raises the flags and leaves the transforms alone, whereas setZeroEntries also overwrites
        // the values.
        animation::markMaskedEntriesSet(marked, mask);
        for (std::size_t j = 0; j < joints; ++j) {
          const bool in = mask.jointMask[j] != 0;
          // Entries outside the mask keep their exact byte, so a flag of 0x80 must not be tidied
          // to 1.
          const std::uint8_t flagWanted = in ? 1 : pose.setMask.jointMask[j];
          EXPECT_EQ(zeroed.setMask.jointMask[j], flagWanted) << where << " joint " << j;
          EXPECT_EQ(marked.setMask.jointMask[j], flagWanted) << where << " joint " << j;
          EXPECT_EQ(zeroed.jointTransforms[j].translation, in ? glm::vec4(0, 0, 0, 1) : pose.jointTransforms[j].translation)
              << where << " joint " << j;
          EXPECT_EQ(zeroed.jointTransforms[j].scale, in ? glm::vec4(0, 0, 0, 1) : pose.jointTransforms[j].scale) << where;
          EXPECT_EQ(marked.jointTransforms[j].translation, pose.jointTransforms[j].translation) << where;
        }
        for (std::size_t f = 0; f < floats; ++f) {
          const bool in = mask.floatMask[f] != 0;
          EXPECT_EQ(zeroed.setMask.floatMask[f], in ? 1 : pose.setMask.floatMask[f]) << where << " float " << f;
          EXPECT_EQ(marked.setMask.floatMask[f], in ? 1 : pose.setMask.floatMask[f]) << where << " float " << f;
          EXPECT_EQ(zeroed.floatValues[f], in ? 0.0f : pose.floatValues[f]) << where << " float " << f;
        }
      }
    }
  }
}

// Parsing is case sensitive, and an unknown text gives an empty optional instead of falling back
// to a space.
TEST(PoseSpace, ParsesItsTextForms) {
  EXPECT_EQ(animation::parsePoseSpace("local"), PoseSpace::Local);
  EXPECT_EQ(animation::parsePoseSpace("character"), PoseSpace::Character);
  EXPECT_EQ(animation::parsePoseSpace("world"), PoseSpace::World);
  EXPECT_EQ(animation::parsePoseSpace("Local"), std::nullopt);
}

TEST(PosePool, ReusesPosesAndMasksLastInFirstOut) {
  animation::PosePool pool(smallRig());
  auto pose = pool.acquire();
  // The address is taken before the move, which leaves the local pointer empty.
  Pose* address = pose.get();
  pose->setMask.jointMask[0] = 1;
  pose->jointTransforms[0] = at(4, 0, 0);
  pool.release(std::move(pose));
  auto again = pool.acquire();
  EXPECT_EQ(again.get(), address);
  // Only the flags are cleared for the next user. The transform is still (4,0,0), so an acquired
  // pose must be filled before its values are read.
  EXPECT_EQ(again->setMask.jointMask[0], 0);
  EXPECT_TRUE(near(again->jointTransforms[0], at(4, 0, 0)));

  auto mask = pool.acquireMask();
  EXPECT_EQ(mask->jointMask.size(), 4u);
  mask->jointMask[2] = 1;
  pool.releaseMask(std::move(mask));
  // A mask isn't cleared at all: flag 2 is still set from the previous use, so whoever acquires
  // one has to reset it.
  EXPECT_EQ(pool.acquireMask()->jointMask[2], 1);
}

TEST(PoseAccessor, ComputesCharacterSpaceLazily) {
  auto rig = smallRig();
  Pose pose(rig);
  pose.resetToDefault();
  animation::PoseAccessor accessor(pose);
  // Index -1, the parent of a root, gives the identity, so a root can be composed like any other
  // joint.
  EXPECT_TRUE(near(accessor.getCharacterSpaceTransform(-1), math::Transform::identity()));
  EXPECT_TRUE(near(accessor.getCharacterSpaceTransform(0), pose.jointTransforms[0]));
  EXPECT_TRUE(near(accessor.getCharacterSpaceTransform(2), rig->getRestCharacterSpaceTransform(2)));
  // Asked a second time so that an already computed joint is shown to give the same answer.
  EXPECT_TRUE(near(accessor.getCharacterSpaceTransform(2), rig->getRestCharacterSpaceTransform(2)));

  animation::PoseAccessor moved(pose);
  // Set before joint 2 is first read, so that joint is composed from the new parent: 10 + its
  // local 1 = 11.
  moved.setCharacterSpaceTransform(1, at(10, 0, 0));
  EXPECT_TRUE(near(moved.getCharacterSpaceTransform(2), at(11, 0, 0)));
  EXPECT_TRUE(moved.lockHierarchy());
}

}  // namespace
