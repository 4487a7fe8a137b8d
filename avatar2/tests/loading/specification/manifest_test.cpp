/*
 * Runs the whole avatar runtime and checks how its manifest facet becomes ready, answers lookups
 * and loads assets by name. Nothing finishes by itself: the tests drive tasks and frames through
 * runUntil, which makes the order of events controllable. loadByName builds on that to collect
 * what the callback received. The base fixture starts without an archive folder, and the derived
 * one starts with the default archive, whose manifest then overrides built-in entries.
 */
#include "loading/specification/manifest.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "log_capture.h"
#include "../../support/initialize_info.h"
#include "../../support/no_disk_cache.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "assets/item_collection.h"
#include "testkit/temp_dir.h"
#include "built_paths.h"

namespace {

// What one load-by-name callback received.
struct Delivery {
  std::string uri;
  // Null when the load failed; the callback is made all the same.
  std::shared_ptr<asset::ItemCollection> collection;
};

// The runtime started with the host running the tasks, so that frames decide when
// loads finish.
class ManifestTest : public testing::Test {
 protected:
  // As a member it is constructed before SetUp starts the runtime and destroyed after TearDown has
  // stopped it.
  test_support::NoDiskCache noDiskCache_;
  void SetUp() override { start(nullptr); }
  // A null folder means that no archive is given.
  void start(const char* archiveFolder) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(4);
    info.assetArchiveFolder = archiveFolder;
    ASSERT_EQ(kyxAvatar2_Initialize(&info), kyxAvatar2Result_Success);
  }
  void TearDown() override { kyxAvatar2_Shutdown(); }

  // Looked up in the current context on each call, so it can be used only between SetUp and
  // TearDown.
  asset::specification::IManifest& manifest() {
    return avatarSystem::getContext()->getFacet<asset::specification::IManifest>();
  }

  // Whether the task run left more to do in this frame.
  static bool runnable(kyxAvatar2Result ran) {
    return ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
  }
  // Runs frames, with every queued task, until done answers true (at most frames of them).
  bool runUntil(const std::function<bool()>& done, int frames = 200) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. Each round empties the task queue and then advances time by 0.016
    // s; the default 200 frames cover 3.2 simulated seconds.
    for (int frame = 0; frame < frames; ++frame) {
      if (done()) return true;
      while (runnable(kyxAvatar2_RunTask())) {
      }
      kyxAvatar2_Update(0.016f);
    }
    return done();
  }

  // Loads name and waits for its one callback.
  std::optional<Delivery> loadByName(const std::string& name) {
    // Stays empty if no callback came within the frame limit, which differs from a delivery with a
    // null collection.
    std::optional<Delivery> delivered;
    int calls = 0;
    manifest().loadByName(
        name,
        [&](std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const loading::LoadInfo&) {
          ++calls;
          delivered = Delivery{std::string(uri), std::move(collection)};
        },
        loading::LoadInfo{}, false);
    runUntil([&] { return calls > 0; });
    // A condition that never holds makes runUntil spend all five frames.
    runUntil([] { return false; }, 5);  // a second call would come within these
    EXPECT_LE(calls, 1) << name;
    return delivered;
  }

  // Constructed before SetUp, so it also captures messages from the start of the runtime.
  LogCapture log;
  testkit::TempDir temp;
};

TEST_F(ManifestTest, ReadsTheBuiltinManifestAtStart) {
  ASSERT_TRUE(runUntil([&] { return manifest().isReady(); }));
  EXPECT_EQ(manifest().pendingCount(), 0);
  EXPECT_EQ(manifest().assetZipUri("default_model"), "builtin://models/Cube.glb");
  // The asset has a single entry, so the general lookup and the archive lookup give the same
  // location.
  EXPECT_EQ(manifest().assetUri("default_model"), "builtin://models/Cube.glb");
  EXPECT_EQ(manifest().assetEntries("default_model").size(), 1u);
  EXPECT_TRUE(manifest().assetEntries("unknown").empty());

  // A manifest no loader serves is refused; nothing stays pending.
  EXPECT_FALSE(manifest().loadManifest("unknown://Manifest.json"));
  EXPECT_TRUE(log.contains(R"(Failed to load manifest file "...\\Manifest.json")"));
  EXPECT_TRUE(manifest().isReady());
  EXPECT_EQ(manifest().pendingCount(), 0);
}

TEST_F(ManifestTest, WorkAskedForBeforeTheManifestsWaitsForThem) {
  // No frame has run since SetUp, so the built-in manifest cannot be finished yet.
  ASSERT_FALSE(manifest().isReady());
  std::vector<std::string> names;
  // Only registers the callback; names is filled during the frames that loadByName runs below.
  manifest().withAssetNames([&](const std::vector<std::string>& all) { names = all; });
  EXPECT_GE(manifest().pendingCount(), 2);  // the deferred call and the built-in manifest
  std::optional<Delivery> cube = loadByName("default_model");
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->uri, "builtin://models/Cube.glb");
  ASSERT_TRUE(cube->collection);
  EXPECT_TRUE(cube->collection->hasMeshPrimitives());
  EXPECT_EQ(names, (std::vector<std::string>{"default_model"}));
}

TEST_F(ManifestTest, FallsBackToTheArchiveLocationAndAlwaysCallsBack) {
  // The file is never written, so loading from this location has to fail.
  const std::string missing = "file://" + (temp.path() / "missing.glb").string();
  // The raw string is closed and reopened around the path in order to splice it into the JSON.
  const std::string path = temp.write("extra.json", R"({"avatar_system_config": {
      "fallback": {"latest_uri": ")" + missing + R"(", "zip_uri": "builtin://models/Cube.glb"},
      "no_archive": {"latest_uri": ")" + missing + R"("}}})").string();
  // True means only that loading has begun; the entries can be read once the manifest is ready
  // again.
  ASSERT_TRUE(manifest().loadManifest("file://" + path));
  ASSERT_TRUE(runUntil([&] { return manifest().isReady(); }));
  ASSERT_EQ(manifest().assetValue("fallback", "zip_uri"), "builtin://models/Cube.glb");

  std::optional<Delivery> fallback = loadByName("fallback");
  ASSERT_TRUE(fallback);
  // The callback reports the location that actually served the asset, not the one tried first.
  EXPECT_EQ(fallback->uri, "builtin://models/Cube.glb");
  EXPECT_TRUE(fallback->collection);

  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"no_archive", "Could not find asset no_archive in any manifest"},
               {"unknown", "Could not find asset unknown in any manifest"}};
  for (const Case& c : cases) {
    std::optional<Delivery> failed = loadByName(c.name);
    ASSERT_TRUE(failed) << c.name;  // called back, with nothing
    EXPECT_FALSE(failed->collection) << c.name;
    EXPECT_TRUE(log.contains(c.message)) << c.name;
  }
}

// Started with the default archive's folder, so that its manifest is read after the
// built-in one.
class ArchiveManifestTest : public ManifestTest {
 protected:
  // Replaces the base SetUp instead of calling it, so the runtime is initialized once, with the
  // archive.
  void SetUp() override { start(testkit::builtPath(DEFAULT_ARCHIVE_FOLDER)); }
};

TEST_F(ArchiveManifestTest, DefaultAvatarLoadsByNameFromTheArchive) {
  ASSERT_TRUE(runUntil([&] { return manifest().isReady(); }));
  // Without the archive this name leads to Cube.glb; the archive's manifest is read later and
  // wins.
  EXPECT_EQ(manifest().assetUri("default_model"), "zip://models/default_model.glb");
  std::optional<Delivery> avatar = loadByName("default_model");
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->uri, "zip://models/default_model.glb");
  ASSERT_TRUE(avatar->collection);
  EXPECT_TRUE(avatar->collection->hasMeshPrimitives());
}

}  // namespace
