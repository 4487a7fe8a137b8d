// Settings records and their JSON readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "lipsync/base_context_tcn.h"
#include "lipsync/feature_settings.h"
#include "lipsync/json_reader.h"
#include "lipsync/viseme_context_tcn.h"
#include "testkit/temp_dir.h"
#include "xrlog/log.h"

using namespace LipSync;

namespace {

// Malformed text isn't reported here: the document comes back with its parse error set, so callers
// pass well-formed literals.
rapidjson::Document parse(const char* text) {
  rapidjson::Document d;
  d.Parse(text);
  return d;
}

// Records the lines logged while it lives.
struct LogCapture {
  // The sink is registered by the first capture and stays registered afterwards. It holds no
  // pointer to a LogCapture, so an instance may go out of scope while the sink lives on.
  LogCapture() {
    static bool installed = false;
    if (!installed) {
      xrlog::LogRegistry::instance().addSink(
          "lipsync-test",
          [](int32_t level, const char* tag, uint64_t tagLength, const char* message, uint64_t length, void*) {
            // Tag and message arrive with explicit lengths, so the strings are built from pointer
            // and length. The result reads like "1 RapidJsonWrapper: text", the form the
            // expectations below compare with.
            lines().push_back(std::to_string(level) + " " + std::string(tag, tagLength) + ": " +
                              std::string(message, length));
            return 1;
          },
          nullptr);
      installed = true;
    }
    // Clearing stands outside the branch so that a later capture also starts empty. Two captures
    // alive at once would share this one list.
    lines().clear();
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
};

}  // namespace

TEST(FeatureSettings, DefaultsAndTypedKeys) {
  // A null value, not an empty object: the readers must fall back to their defaults when the root
  // has no members to look up.
  const FeatureSettings defaults(rapidjson::Value{});
  EXPECT_EQ(defaults.type, "LMEL");
  EXPECT_EQ(defaults.coefficients, 32u);
  EXPECT_EQ(defaults.padding, "NONE");
  EXPECT_EQ(defaults.windowSize, 16.0);
  EXPECT_EQ(defaults.frameShift, 10.0);
  EXPECT_EQ(defaults.gateSensitivity, 1u);
  EXPECT_EQ(defaults.vadHalfLife, 5000.0);
  EXPECT_EQ(defaults.maxFrequency, 8000u);
  EXPECT_EQ(defaults.meanUpdateHalfLife, 16u);
  EXPECT_EQ(defaults.meanUpdatePolicy, "NEVER");
  EXPECT_EQ(defaults.differenceRelease, 250u);

  // The capture has to exist before the settings are built, because the mismatches are logged
  // while the constructor reads the keys.
  LogCapture log;
  // 40.0 parses as a double, so the unsigned reader rejects it and keeps 32; 0.5 is rejected
  // likewise and leaves 1. The integer 25 is accepted where a double is wanted. Absent keys log
  // nothing, hence exactly two lines.
  const auto d = parse(R"({"coefficients": 40.0, "windowSize": 25, "gateSensitivity": 0.5, "type": "mfcc"})");
  const FeatureSettings s(d);
  EXPECT_EQ(s.coefficients, 32u);
  EXPECT_EQ(s.windowSize, 25.0);
  EXPECT_EQ(s.gateSensitivity, 1u);
  EXPECT_EQ(s.type, "mfcc");
  EXPECT_THAT(LogCapture::lines(),
              testing::ElementsAre("1 RapidJsonWrapper: Item type mismatch, expected: unsigned int, returning default value.",
                                   "1 RapidJsonWrapper: Item type mismatch, expected: unsigned int, returning default value."));

  // Settings hold milliseconds and the extractor takes seconds: 25 becomes 0.025 and the default
  // half-life of 5000 becomes 5. The lower-case type name still selects MFCC.
  const ExtractorConfigs c = toExtractorConfigs(s, 48000);
  EXPECT_EQ(c.features.type, lumora::parlon::frontend::MFCC);
  EXPECT_DOUBLE_EQ(c.features.windowSeconds, 0.025);
  EXPECT_DOUBLE_EQ(c.features.vadHalfLifeSeconds, 5.0);
  EXPECT_EQ(c.features.sampleRate, 48000.0);
  EXPECT_EQ(c.context.deltaSpread, 0u);
  EXPECT_FALSE(c.dnn.model);
}

TEST(TcnSettings, KindsReadTheirOwnDefaults) {
  const BaseContextTCN::TCNSettings base(rapidjson::Value{});
  EXPECT_EQ(base.initNet, "init_net.pb");
  EXPECT_EQ(base.predictNet, "predict_net.pb");
  EXPECT_EQ(base.normalizationJson, "mean_std.json");
  EXPECT_EQ(base.receptiveField, 1);
  EXPECT_EQ(base.outputDim, 1u);
  EXPECT_TRUE(base.iterative);

  LogCapture log;
  // A string for an unsigned and a number for a bool are mismatches, while the integer 1 is a
  // valid float.
  const auto d = parse(R"({"outputDim": "many", "iterative": 0, "alpha": 1})");
  const VisemeContextTCN::VisemeTCNSettings viseme(d);
  // The fallback is this kind's own default of 47, not the 1 that the base settings use.
  EXPECT_EQ(viseme.outputDim, 47u);
  EXPECT_EQ(viseme.visemeDim, 15u);
  EXPECT_EQ(viseme.noiseThreshold, 0.5f);
  EXPECT_EQ(viseme.alpha, 1.0f);
  EXPECT_TRUE(viseme.iterative);
  // Base keys are read twice, once with the kind's defaults.
  EXPECT_EQ(std::count(LogCapture::lines().begin(), LogCapture::lines().end(),
                       "1 RapidJsonWrapper: Item type mismatch, expected: unsigned int, returning default value."),
            2);
  EXPECT_EQ(std::count(LogCapture::lines().begin(), LogCapture::lines().end(),
                       "1 RapidJsonWrapper: Item type mismatch, expected: bool, returning default value."),
            2);
}

TEST(JsonReader, FloatArraysAndFiles) {
  auto d = parse(R"({"mean": [1, 2.5], "bad": [1, "a"], "std": 3})");
  EXPECT_THAT(readFloatArray(d, "mean"), testing::ElementsAre(1.0f, 2.5f));
  // An element of the wrong type, a value that is no array and an absent key all give the same
  // message.
  for (const char* key : {"bad", "std", "missing"}) {
    try {
      readFloatArray(d, key);
      ADD_FAILURE() << key;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Key ") + key + " did not exist in JSON file!");
    }
  }
  EXPECT_THROW(readFloatArray(rapidjson::Value(3), "mean"), std::runtime_error);
  // The number is 2^53 + 1, which lies between two neighbouring doubles. Converting it would
  // change its value, so the reader returns the default 1.5.
  EXPECT_EQ(readDouble(parse(R"({"x": 9007199254740993})"), "x", 1.5), 1.5);  // not a lossless double

  testkit::TempDir dir;
  LogCapture log;
  rapidjson::Document doc;
  const std::string missing = (dir.path() / "none.json").string();
  EXPECT_FALSE(loadJsonFile(missing, doc));
  const std::string broken = dir.write("broken.json", "{\"a\": ").string();
  EXPECT_FALSE(loadJsonFile(broken, doc));
  EXPECT_TRUE(loadJsonFile(dir.write("good.json", R"({"a": 1})").string(), doc));
  // The missing file logs at level 2 and the broken one at level 1; the good file adds no line.
  EXPECT_THAT(LogCapture::lines(),
              testing::ElementsAre("2 RapidJsonWrapper: File: " + missing + " cannot be opened. Please check the filepath",
                                   "1 RapidJsonWrapper: Parse error when loading JSON from " + broken + "!"));
}

TEST(JsonReader, DeepNestingTakesNoStack) {
  testkit::TempDir dir;
  // About a million nested arrays. A parser that recursed once per level would exhaust the call
  // stack, so this passes only while the loader parses iteratively.
  const std::size_t depth = std::size_t{1} << 20;
  rapidjson::Document doc;
  EXPECT_TRUE(loadJsonFile(dir.write("deep.json", std::string(depth, '[') + std::string(depth, ']')).string(), doc));
  EXPECT_TRUE(doc.IsArray());
}
