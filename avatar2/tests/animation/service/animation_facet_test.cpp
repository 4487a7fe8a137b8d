/*
 * Exercises the animation service from its asset registry up to its default packages, with a
 * scripted manifest in place of real loading. Collections are announced and withdrawn to drive the
 * listeners, and the effect is read back by asset id, by name or through the collection's anim
 * table. Package tests hand collections to the service directly or complete the requests it left
 * with the manifest, where a null collection means a failed load. Log texts are compared as whole
 * lists, so an extra, lost or reordered message fails a test too.
 */
#include <gtest/gtest.h>

#include "animation/hierarchy_mask.h"
#include "log_capture.h"
#include "animation/service/animation_asset_registry.h"
#include "service_fixture.h"

namespace {

using animation_test::AnimationServiceTest;

// Both items carry id 5, so they compete for one registry slot. The second argument decides who
// wins: a keeper lets the new item take the slot, null leaves an existing entry alone.
TEST(AnimationAssetRegistry, AKeptAliveEntryReplacesOnlyAListenerEntry) {
  asset::AssetIdCounter ids;
  auto item = std::make_shared<asset::ReproportionItem>(5, "first");
  auto other = std::make_shared<asset::ReproportionItem>(5, "second");
  auto keeper = std::make_shared<asset::ItemCollection>(&ids);
  animation::AnimationAssetRegistry registry;
  std::shared_ptr<asset::Item> found;

  // A null item yields id 0 even with a keeper, and nothing is stored under 0.
  EXPECT_EQ(registry.registerAsset(nullptr, keeper), 0u);
  EXPECT_EQ(registry.getAsset(0, found), kyxAvatar2Result_NotFound);
  EXPECT_EQ(registry.registerAsset(item, nullptr), 5u);
  // Returns without replacing the entry, so the lookup below must still give the first item.
  registry.registerAsset(other, nullptr);
  ASSERT_EQ(registry.getAsset(5, found), kyxAvatar2Result_Success);
  EXPECT_EQ(found, item) << "a listener never overwrites";
  registry.registerAsset(other, keeper);
  registry.getAsset(5, found);
  EXPECT_EQ(found, other) << "an in-memory load replaces the listener's entry";
  registry.registerAsset(item, nullptr);
  registry.getAsset(5, found);
  EXPECT_EQ(found, other) << "and stays when a listener registers the id again";
  EXPECT_EQ(registry.unloadAsset(5), kyxAvatar2Result_Success);
  // Four registrations were made under id 5, yet one unload empties the slot: registrations are
  // not counted.
  EXPECT_EQ(registry.unloadAsset(5), kyxAvatar2Result_NotFound);
}

// Follows one clip and one hierarchy through announce and withdraw. Besides the two items, the
// service holds an anim table under the collection's own id, which has to go at the same time.
TEST_F(AnimationServiceTest, ListenersRegisterAndUnloadAnnouncedAssets) {
  auto collection = newCollection();
  auto clip = addClip(*collection, "walk", *hierarchy_);
  auto hierarchy = addHierarchy(*collection, hierarchy_);
  announce(*collection);
  std::shared_ptr<asset::Item> found;
  ASSERT_EQ(animation_.getAsset(clip->assetId(), found), kyxAvatar2Result_Success);
  EXPECT_EQ(found, clip);
  ASSERT_EQ(animation_.getAsset(hierarchy->assetId(), found), kyxAvatar2Result_Success);
  EXPECT_EQ(found, hierarchy);
  ASSERT_NE(animation_.findAnimTable(collection->assetId()), nullptr);

  withdraw(*collection);
  // Drops the hierarchy left by the last lookup, so the null check below speaks about the failed
  // lookup and not about an old value.
  found.reset();
  EXPECT_EQ(animation_.getAsset(clip->assetId(), found), kyxAvatar2Result_NotFound);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(animation_.findAnimTable(collection->assetId()), nullptr);
}

// The two machines share the name "mood" but have different asset ids, so the clash concerns the
// lookup by name and not the registry entries.
TEST_F(AnimationServiceTest, FirstStateMachineOfANameKeepsIt) {
  auto first = newCollection();
  auto firstMood = addItem<asset::AnimStatMachineDefItem>(*first, ids_.nextAssetId(), "mood");
  auto second = newCollection();
  auto secondMood = addItem<asset::AnimStatMachineDefItem>(*second, ids_.nextAssetId(), "mood");
  LogCapture log;
  announce(*first);
  announce(*second);
  EXPECT_EQ(animation_.getMoodStateMachine(), firstMood);
  EXPECT_EQ(log.texts(logger::Level::Warn),
            std::vector<std::string>{"AnimationAssetListeners::Multipe anim state machines with the same name loaded: mood"});
  // Unloading clears by name without comparing items: withdrawing the second machine also ends the
  // first one's hold on "mood". The first stays reachable by its id, as the last check shows.
  withdraw(*second);
  EXPECT_EQ(animation_.getMoodStateMachine(), nullptr) << "the name goes whichever item held it";
  std::shared_ptr<asset::Item> found;
  EXPECT_EQ(animation_.getAsset(firstMood->assetId(), found), kyxAvatar2Result_Success);
}

TEST_F(AnimationServiceTest, MasksAreBuiltFromRegisteredDefinitions) {
  // The null name and the unknown joint are skipped without failing the registration. Just "a"
  // leaves a mark, at index 1 of the four joints, giving {0, 1, 0, 0}.
  const char* joints[] = {"a", nullptr, "missing"};
  const char* floats[] = {"f1"};
  EXPECT_EQ(animation_.registerMask("arm", joints, 3, floats, 1), kyxAvatar2Result_Success);
  auto mask = animation_.getMask(hierarchy_, "arm");
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->mask->jointMask, (std::vector<std::uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(mask->mask->floatMask, (std::vector<std::uint8_t>{0, 1}));
  // A name with no registered definition gives null, not an empty mask.
  EXPECT_EQ(animation_.getMask(hierarchy_, "leg"), nullptr);
}

TEST_F(AnimationServiceTest, SharedPartsAreOwnedOnce) {
  EXPECT_EQ(&animation_.getLayerRegistry(), &animation_.getLayerRegistry());
  const std::uint64_t id = animation_.getStringId("phase");
  // The check hands back the id itself rather than a bool, so it is compared with the id.
  EXPECT_EQ(animation_.isValidStringId(id), id);
  EXPECT_EQ(animation_.getDefaultHierarchy(), nullptr);
  EXPECT_EQ(animation_.getDefaultAnimTable(), nullptr);
  EXPECT_EQ(animation_.getPendingAnimPackageCount(), 0u);
  EXPECT_TRUE(animation_.update(0.016f).has_value());
}

}  // namespace

namespace {

TEST_F(AnimationServiceTest, DefaultPackagesGiveTheHierarchyAndTheTables) {
  LogCapture log;
  // A null collection reports a failed load: it adds one warning and leaves the default package
  // unset.
  animation_.onDefaultAnimPackageLoaded("default_anim_package", nullptr);
  auto clipsOnly = newCollection();
  // An empty collection has neither hierarchy nor rig. It is warned about twice and does not
  // become the default package.
  animation_.onDefaultAnimPackageLoaded("clips", clipsOnly);
  EXPECT_EQ(animation_.getDefaultAnimPackage(), nullptr);

  auto package = newCollection();
  addHierarchy(*package, hierarchy_);
  addClip(*package, "idle", *hierarchy_);
  // Announcing registers the items and the collection's anim table, so it comes before the default
  // table is read.
  announce(*package);
  // One rig package fills both roles, rig package and default anim package. Its missing rig costs
  // a warning but does not keep its hierarchy from being used.
  animation_.onRtRigPackageLoaded("default_rtrig_package", package);
  EXPECT_EQ(animation_.getRtRigPackage(), package);
  EXPECT_EQ(animation_.getDefaultAnimPackage(), package);
  EXPECT_EQ(animation_.getDefaultHierarchy(), hierarchy_);
  ASSERT_NE(animation_.getDefaultAnimTable(), nullptr);
  // A clip is found by hierarchy name, hierarchy version and clip name together.
  EXPECT_NE(animation_.getDefaultAnimTable()->getClip("small", 1, "idle"), nullptr);
  EXPECT_EQ(log.texts(logger::Level::Warn),
            (std::vector<std::string>{"AnimationPackages::Failed to load anim package: default_anim_package",
                                      "AnimationPackages::Default anim package has no hierarchy: clips",
                                      "AnimationPackages::Default anim package has no rig: clips",
                                      "AnimationPackages::Default anim package has no rig: default_rtrig_package"}));
  EXPECT_EQ(log.texts(logger::Level::Info),
            (std::vector<std::string>{"AnimationPackages::Successfully loaded rtrig assets from: default_rtrig_package",
                                      "AnimationPackages::Successfully loaded hierarchy from: default_rtrig_package"}));
}

TEST_F(AnimationServiceTest, TheManifestNamesTheAnimPackagesToWaitFor) {
  // Nothing is pending yet, but without a manifest that does not count as delivered: a pending
  // count of 0 is not enough by itself.
  EXPECT_FALSE(animation_.pendingAnimPackagesDelivered());
  // Names must start with "anim_", case included. "anim" is too short, "default_anim_package" has
  // the text further in and "Anim_x" differs in case, while the bare prefix passes.
  EXPECT_EQ(animation_.acceptManifestPackages({"anim", "anim_", "default_anim_package", "anim_faces", "Anim_x"}),
            (std::vector<std::string>{"anim_", "anim_faces"}));
  EXPECT_EQ(animation_.getPendingAnimPackageCount(), 2u);
  animation_.onAnimPackageLoaded("anim_", nullptr);
  EXPECT_EQ(animation_.getPendingAnimPackageCount(), 1u) << "a failed load counts down too";
  animation_.onAnimPackageLoaded("anim_faces", newCollection());
  EXPECT_TRUE(animation_.pendingAnimPackagesDelivered());

  EXPECT_TRUE(animation_.acceptManifestPackages({"default_anim_package"}).empty());
  EXPECT_TRUE(animation_.pendingAnimPackagesDelivered()) << "no anim packages: delivered at once";
}

// Two deliveries, one of them failed, arrive while the count is 0. It must stay there instead of
// dropping below zero and spoiling the later wait.
TEST_F(AnimationServiceTest, AnAnimPackageBeforeTheManifestCountsNothingDown) {
  animation_.onAnimPackageLoaded("anim_extra", newCollection());
  animation_.onAnimPackageLoaded("anim_extra", nullptr);
  EXPECT_EQ(animation_.getPendingAnimPackageCount(), 0u);
}

}  // namespace

namespace {

using animation_test::ScriptedManifest;

// The two parts of a manifest request that differ between the cases below.
struct Asked {
  std::string name;
  bool quiet;
};

// Copies the requests in the order they were made, and checks on the way that each belongs to
// entity 0 and has a callback to complete.
std::vector<Asked> askedOf(const ScriptedManifest& manifest) {
  std::vector<Asked> asked;
  for (const auto& request : manifest.requests) {
    EXPECT_EQ(request.entityId, 0) << request.name;
    EXPECT_TRUE(request.callback) << request.name;
    asked.push_back({request.name, request.quiet});
  }
  return asked;
}

TEST(AnimationDefaultPackages, TheServiceAsksForTheDefaultPackagesOfItsRig) {
  struct Case {
    bool runtimeRig;
    std::vector<Asked> asked;
  } cases[] = {
      {false, {{"default_anim_package", false}, {"default_behavior_package", true}}},
      {true, {{"default_rtrig_package", true}, {"default_behavior_package", true}}},
  };
  for (const Case& c : cases) {
    ScriptedManifest manifest;
    avatar::runtime_rig::RtRigFacet rig(c.runtimeRig);
    animation_test::NoAssetManager assets;
    // The constructor itself sends the requests, so the manifest can be inspected right after it.
    animation::Animation animation(rig, manifest, assets);
    const auto asked = askedOf(manifest);
    // Stops the test on a length mismatch, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(asked.size(), c.asked.size()) << c.runtimeRig;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i].name, c.asked[i].name) << c.runtimeRig;
      EXPECT_EQ(asked[i].quiet, c.asked[i].quiet) << c.asked[i].name;
    }
  }
}

TEST(AnimationDefaultPackages, AManifestWithoutTheDefaultPackageIsReported) {
  ScriptedManifest manifest;
  // The manifest is read before the service exists, so the missing package comes to light inside
  // the constructor. The log capture therefore has to be set up first.
  manifest.read({"default_model"});
  avatar::runtime_rig::RtRigFacet rig(false);
  animation_test::NoAssetManager assets;
  LogCapture log;
  animation::Animation animation(rig, manifest, assets);
  // The behavior package is missing as well, but it is asked for quietly and adds no warning.
  EXPECT_EQ(log.texts(logger::Level::Warn),
            (std::vector<std::string>{"AnimationPackages::Failed to load anim package: default_anim_package",
                                      "AnimationPackages::Could not find default_anim_package in the manifest"}));
  EXPECT_TRUE(animation.pendingAnimPackagesDelivered()) << "no anim packages to wait for";
}

TEST(AnimationDefaultPackages, ACompletionAfterTheServiceIsGoneDoesNothing) {
  ScriptedManifest manifest;
  avatar::runtime_rig::RtRigFacet rig(false);
  animation_test::NoAssetManager assets;
  asset::AssetIdCounter ids;
  auto package = std::make_shared<asset::ItemCollection>(&ids, "late");
  // Builds the service and destroys it at once. Its two requests stay in the manifest with
  // callbacks that outlive it.
  std::make_unique<animation::Animation>(rig, manifest, assets).reset();
  // Runs a leftover callback, which must notice that its service is gone instead of using it.
  manifest.complete("default_anim_package", package);
  manifest.read({"anim_late"});
  EXPECT_EQ(manifest.requests.size(), 2u) << "nothing is asked once the service is gone";
}

TEST_F(AnimationServiceTest, CompletionsReportUnderThePackageName) {
  // The collection is called "avatar", yet the messages below say "default_anim_package": the
  // reported name comes from the request.
  auto package = newCollection("avatar");
  addHierarchy(*package, hierarchy_);
  auto behaviour = newCollection("behaviour");
  addItem<asset::BehaviorItem>(*behaviour, nullptr, ids_.nextAssetId(), "walk");
  LogCapture log;
  manifest_.complete("default_anim_package", package);
  manifest_.complete("default_behavior_package", behaviour);
  EXPECT_EQ(animation_.getDefaultAnimPackage(), package);
  EXPECT_EQ(animation_.getDefaultHierarchy(), hierarchy_);
  EXPECT_EQ(log.texts(logger::Level::Info),
            (std::vector<std::string>{"AnimationPackages::Successfully loaded hierarchy from: default_anim_package",
                                      "AnimationPackages::Successfully loaded behavior from: default_behavior_package"}));
}

TEST_F(AnimationServiceTest, ReadingTheManifestLoadsEachAnimPackage) {
  manifest_.known = {"anim_", "anim_faces"};
  manifest_.read({"anim", "anim_", "default_anim_package", "anim_faces"});
  const auto asked = askedOf(manifest_);
  // Two requests date from the service's construction and two from reading the manifest, so the
  // anim packages sit at indexes 2 and 3.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[2].name, "anim_");
  EXPECT_EQ(asked[3].name, "anim_faces");
  EXPECT_FALSE(asked[2].quiet);
  EXPECT_EQ(animation_.getPendingAnimPackageCount(), 2u);
  manifest_.complete("anim_", nullptr);
  EXPECT_EQ(animation_.getPendingAnimPackageCount(), 1u) << "a failed load counts down too";
  manifest_.complete("anim_faces", newCollection("faces"));
  EXPECT_TRUE(animation_.pendingAnimPackagesDelivered());
}

}  // namespace
