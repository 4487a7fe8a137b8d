/*
 * Applies manifest JSON texts to a ManifestAssets and checks what names and values remain. Each
 * apply merges into what earlier calls left behind, asset by asset and key by key. Faulty input is
 * reported through the log, not a return value, so the failure tests create a LogCapture before
 * applying anything.
 */
#include "loading/specification/manifest_assets.h"

#include <gtest/gtest.h>

#include "log_capture.h"

namespace {

using asset::specification::ManifestAssets;

TEST(ManifestAssetsTest, LaterManifestsAddNamesAndOverwriteTheirKeys) {
  ManifestAssets assets;
  assets.apply(R"({"avatar_system_config": {
      "default_model": {"zip_uri": "builtin://models/Cube.glb", "kind": "model"},
      "default_anim_package": {"latest_uri": "https://h/a.anim.zip"}}})",
               "builtin://Manifest_Builtins.json");
  assets.apply(R"({"avatar_system_config": {
      "default_model": {"zip_uri": "zip://models/avatar.glb"},
      "extra": {"latest_uri": ""}}})",
               "zip://Manifest_Avatar2.json");
  // Names keep the order of their first appearance, so default_model stays in front although the
  // second manifest rewrites it. "extra" is listed even though its only value is empty.
  EXPECT_EQ(assets.names(), (std::vector<std::string>{"default_model", "default_anim_package", "extra"}));
  EXPECT_EQ(assets.value("default_model", "zip_uri"), "zip://models/avatar.glb");
  // The second manifest does not mention "kind", so the value from the first survives: keys are
  // merged, the asset is not replaced.
  EXPECT_EQ(assets.value("default_model", "kind"), "model");
  EXPECT_EQ(assets.entries("default_anim_package").size(), 1u);
  EXPECT_TRUE(assets.entries("unknown").empty());
  EXPECT_EQ(assets.value("unknown", "zip_uri"), "");
  EXPECT_EQ(assets.value("default_model", "unknown"), "");
}

TEST(ManifestAssetsTest, FailureKeepsWhatWasReadBeforeIt) {
  LogCapture log;
  ManifestAssets assets;
  // Reading stops at the number 12, where a string is needed. The "zip_uri" of "second" is already
  // stored, while "after" and the whole of "third" are never reached.
  assets.apply(R"({"avatar_system_config": {
      "first": {"zip_uri": "zip://a.glb"},
      "second": {"zip_uri": "zip://b.glb", "size": 12, "after": "x"},
      "third": {"zip_uri": "zip://c.glb"}}})",
               "zip://m.json");
  EXPECT_EQ(assets.names(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(assets.value("second", "zip_uri"), "zip://b.glb");
  EXPECT_EQ(assets.value("second", "after"), "");
  EXPECT_TRUE(log.contains("Unable to parse manifest json: 'parseItem(assetItems, items)'"));

  // "first" already exists, so the failure is reported from the branch that updates a known asset,
  // and its old value stays.
  assets.apply(R"({"avatar_system_config": {"first": ["not an object"]}})", "zip://m.json");
  EXPECT_TRUE(log.contains("Unable to parse manifest json: 'parseItem(assetItems, it->second)'"));
  EXPECT_EQ(assets.value("first", "zip_uri"), "zip://a.glb");
}

TEST(ManifestAssetsTest, DocumentsOfTheWrongShapeAreWarnedAbout) {
  struct Case {
    const char* json;
    // A missing configuration and one of the wrong type share a message; a syntax error has its
    // own.
    const char* message;
  } cases[] = {
      {"[1, 2]", "Unable to parse manifest json: 'json_is_object(root)'"},
      {R"({"other": {}})", "Unable to parse manifest json: 'config && json_is_object(config)'"},
      {R"({"avatar_system_config": "text"})", "Unable to parse manifest json: 'config && json_is_object(config)'"},
      {"{\"avatar_system_config\": {\n  \"a\": }", "Unable to parse specification: msg:"},
  };
  for (const Case& c : cases) {
    // A new log and a new object for each case, so that a message cannot be left over from the
    // previous one.
    LogCapture log;
    ManifestAssets assets;
    assets.apply(c.json, "zip://m.json");
    EXPECT_TRUE(log.contains(c.message)) << c.json;
    EXPECT_TRUE(assets.names().empty());
  }
  LogCapture log;
  ManifestAssets().apply("{\n  \"a\": }", "zip://folder/m.json");
  // The folder is shortened to dots, and the location is line and column: on the second line, two
  // spaces, "a" in quotes, a colon and a space put the brace at column 8.
  EXPECT_TRUE(log.contains(R"(source:"...\\m.json" location:2,8)"));
}

}  // namespace
