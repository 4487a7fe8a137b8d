/*
 * Covers how replies from the web become records: asset references and stored materials enter
 * tables looked up by level of detail and asset id, and material text also goes to the disk cache.
 * The tables and the cache are shared by the process, so the tests use distinct asset ids and the
 * cache fixture points the index at its own directory. The last test checks the key names for each
 * level.
 */
#include <gtest/gtest.h>

#include <jansson.h>

#include <memory>

#include "cache/disk_cache.h"
#include "fixture_archive.h"
#include "log_capture.h"
#include "records/asset_file_tables.h"
#include "records/asset_reference.h"
#include "records/material_reply.h"
#include "testkit/temp_dir.h"
#include "web/level_of_detail.h"

namespace kyxavatar {
namespace {

using Json = std::unique_ptr<json_t, decltype(&json_decref)>;
Json json(const char* text) {
  json_error_t error;
  return Json(json_loads(text, 0, &error), &json_decref);
}

// The final argument, 1, is what the function answers when it can't use the reference. The key
// names are passed in, so one reader serves references with different file keys.
TEST(AssetReference, RecordsTheFileOfACompleteReference) {
  Json object = json(R"({
      "good": {"id": "8001", "k_id": "9001", "k_uri": "https://f/9001.mesh"},
      "numberUri": {"id": "8002", "k_id": "9002", "k_uri": 5},
      "missingId": {"k_id": "9003", "k_uri": "u"},
      "wordId": {"id": "abc", "k_id": "9004", "k_uri": "u"},
      "notObject": "8005"})");
  EXPECT_EQ(ReadAssetReference(object.get(), "good", "k_id", "k_uri", 3, 1), 8001u);
  EXPECT_EQ(FindAssetFileId(3, 8001), 9001u);
  EXPECT_EQ(FindAssetUri(3, 8001), "https://f/9001.mesh");
  // The entry belongs to level 3; the same asset at level 5 is unknown.
  EXPECT_EQ(FindAssetFileId(5, 8001), std::nullopt);
  EXPECT_EQ(ReadAssetReference(object.get(), "numberUri", "k_id", "k_uri", 3, 1), 1u);
  // The reference has a valid id, but a refused location means nothing is recorded for it.
  EXPECT_EQ(FindAssetFileId(3, 8002), std::nullopt);
  EXPECT_EQ(ReadAssetReference(object.get(), "missingId", "k_id", "k_uri", 3, 1), 1u);
  // A word in place of the number gives 0 and not the fallback 1, so callers have two values to
  // tell apart from a real id.
  EXPECT_EQ(ReadAssetReference(object.get(), "wordId", "k_id", "k_uri", 3, 1), 0u);  // reads as 0
  EXPECT_EQ(ReadAssetReference(object.get(), "notObject", "k_id", "k_uri", 3, 1), 1u);
  EXPECT_EQ(ReadAssetReference(object.get(), "absent", "k_id", "k_uri", 3, 1), 1u);
  EXPECT_EQ(ReadAssetReference(nullptr, "good", "k_id", "k_uri", 3, 1), 1u);
}

// Same asset and level twice: the later call replaces both the file id and the location, with no
// mix of the two.
TEST(AssetFileTables, TheHostsEntryReplacesAnEarlierOne) {
  RecordAssetFile(8101, 1, "old", 5);
  RecordAssetFile(8101, 2, "new", 5);
  EXPECT_EQ(FindAssetFileId(5, 8101), 2u);
  EXPECT_EQ(FindAssetUri(5, 8101), "new");
}

class MaterialReply : public testkit::TempDirTest {
 protected:
  // The index covers one directory, given with its trailing slash, so each test starts with its
  // own.
  void SetUp() override { AssetCache().buildIndex(temp.path().string() + "/"); }
  // The cache outlives the fixture, so the index of this test's directory must not stay behind.
  void TearDown() override { AssetCache().buildIndex(""); }
};

TEST_F(MaterialReply, StoresTheLayeredLevelsFileIdAndCachesTheText) {
  const std::string answer = R"({"level_of_detail_three": {"id": "9501", "layers": {"data": []}}})";
  const std::optional<StoredMaterial> stored = StoreMaterialReply(answer, 8201, 3, false);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->suffix, ".mat");
  EXPECT_EQ(std::string(stored->bytes.begin(), stored->bytes.end()), answer);
  // Two ids are in play. 8201 is the asset asked for and keys the table; 9501 comes from the reply
  // and names the cached file.
  EXPECT_EQ(FindAssetFileId(3, 8201), 9501u);
  EXPECT_EQ(avatar1_test::readFile(temp.path() / "9501.mat"), avatar1_test::textBytes(answer));
}

TEST_F(MaterialReply, LeavesACachedFileAlone) {
  temp.write("9601.mt2", "earlier");
  // SetUp indexed the directory before this file existed, so it has to be indexed again for the
  // cache to know it.
  AssetCache().buildIndex(temp.path().string() + "/");
  const std::optional<StoredMaterial> stored = StoreMaterialReply(R"({"id": "9601"})", 8301, 5, true);
  // A cached file does not make the call fail; the reply is still returned, just not written over
  // the file.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->suffix, ".mt2");
  EXPECT_EQ(avatar1_test::readFile(temp.path() / "9601.mt2"), avatar1_test::textBytes("earlier"));
}

TEST_F(MaterialReply, RefusesAnswersWithoutTheMaterialsId) {
  // The reply must be an object with the requested level, and the id in it a string: the number 1
  // is refused.
  for (const char* answer : {"{", "[]", R"({"level_of_detail_five": {"id": "1"}})",
                             R"({"level_of_detail_three": {"id": 1}})", R"({"level_of_detail_three": 4})"})
    EXPECT_EQ(StoreMaterialReply(answer, 8401, 3, false), std::nullopt) << answer;
  // With the last argument true the id is expected at the top level, as in "9601" above, so one
  // nested under a level is not found.
  EXPECT_EQ(StoreMaterialReply(R"({"level_of_detail_five": {"id": "1"}})", 8401, 5, true), std::nullopt);
}

TEST(LevelOfDetailKeys, UnsupportedLevelsFallBackToLevelOneWithAWarning) {
  EXPECT_STREQ(KeysForLevelOfDetail(3).meshFileIdKey, "zstd_level_of_detail_three_file_id");
  EXPECT_STREQ(KeysForLevelOfDetail(5).meshFileUriKey, "zstd_level_of_detail_five_file_uri");
  EXPECT_STREQ(KeysForLevelOfDetail(4).meshFileIdKey, "zstd_level_of_detail_one_file_id");
  // The capture begins after the key lookups, so what they may log doesn't count here.
  avatar1_test::LogCapture log;
  EXPECT_STREQ(LevelOfDetailName(1), "level_of_detail_one");
  EXPECT_TRUE(log.all().empty());
  EXPECT_STREQ(LevelOfDetailName(4), "level_of_detail_one");
  EXPECT_STREQ(LevelOfDetailName(4), "level_of_detail_one");
  // The warning comes with each unsupported call and not just the first: two calls, two lines.
  EXPECT_EQ(log.all(), (std::vector<std::string>(2, "kyx_avatarwebrequest::LevelOfDetail not Supported")));
}

}  // namespace
}  // namespace kyxavatar
