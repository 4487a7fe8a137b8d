/*
 * Checks how behaviour files, tag documents, event definitions and zipped sets of them turn into
 * items. Behaviours and archives go through parser objects by way of the fixture, while tag and
 * event documents are also handed straight to their free parse functions. The behaviour library
 * must be initialized first, which the fixture does once per process. Failures are observed as a
 * null item or a missing entry, together with the captured log.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../../animation/animation/clip_asset_bytes.h"
#include "../../core/core/log_capture.h"
#include "animation_fixtures.h"
#include "../../support/minimal_behavior.h"
#include "animation/tagged_clip.h"
#include "behavior/behavior_library.h"
#include "behavior/string_ids.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/animation_tagged_clip_parser.h"
#include "assets/asset_id_source.h"
#include "assets/constraint_solver_data_item.h"
#include "assets/event_definitions_parser.h"
#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_behavior.h"
#include "zip_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class BehaviorParsersTest : public testing::Test {
 protected:
  // The framework calls this before each test, but the library setup is process-wide, so the
  // static flag lets the first call through and turns the later ones into no-ops.
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { avatar::behavior::initializeBehaviorLibrary(); });
  }
  std::shared_ptr<asset::ItemCollection> parse(const loading::parsers::AssetParserBase& parser, const std::string& uri,
                                               const Bytes& bytes) {
    return parser.parse(uri, bytes.data(), bytes.size(), info);
  }
  // Collects names in the order the collection lists its items, and the comparisons below depend
  // on that order as well as on the count. The collection must not be null.
  std::vector<std::string> behaviorNames(const std::shared_ptr<asset::ItemCollection>& collection) {
    std::vector<std::string> names;
    for (const auto& item : collection->getItemsOfType<asset::BehaviorItem>()) names.push_back(item->name());
    return names;
  }

  asset::AssetIdCounter ids;
  loading::LoadInfo info;
  LogCapture log;
};

TEST_F(BehaviorParsersTest, BehaviourItemsAreNamedUpToTheirExtension) {
  loading::parsers::AssetParserBehavior parser(ids);
  const Bytes json = bytesOf(test_support::kMinimalBehavior);
  // The whole URI up to the extension becomes the name, scheme and folder included. In
  // "a.behave.b.behavior" the text ".behave" starts at index 1 and ".behavior" at index 10, so the
  // cut at 1 leaves "a".
  struct Case {
    const char* uri;
    const char* name;
  } cases[] = {
      {"zip://folder/walk.behavior", "zip://folder/walk"},
      {"idle.behave", "idle"},
      {"a.behave.b.behavior", "a"},  // cut at the earlier occurrence
  };
  for (const Case& c : cases) {
    auto collection = parse(parser, c.uri, json);
    ASSERT_TRUE(collection) << c.uri;
    EXPECT_EQ(behaviorNames(collection), std::vector<std::string>{c.name}) << c.uri;
  }
  // The older ending is still accepted, at the price of a warning that carries the full name.
  EXPECT_TRUE(parser.supportsExtension("idle.behave"));
  EXPECT_TRUE(log.contains("Loading via legacy extension idle.behave"));
  EXPECT_FALSE(parse(parser, "broken.behavior", bytesOf(R"({"graphs": [)")));
  // The JSON is the same text that loaded above. The parse fails here because the name has no
  // known extension to cut at.
  EXPECT_FALSE(parse(parser, "no_extension", json));
}

TEST_F(BehaviorParsersTest, ZippedBehavioursMergeTheirEntriesAndAnswerEvenWhenAllFail) {
  loading::parsers::AssetParserBehaviorZip parser(ids);
  // Covers a good entry inside a folder, a malformed one and a JSON file that is not recognized.
  // The folder stays part of the behaviour's name, giving "kyxAvatar2/default_root".
  const Bytes archive = zip_fixture::archive({{"kyxAvatar2/default_root.behavior", test_support::kMinimalBehavior},
                                              {"broken.behavior", "{"},
                                              {"notes.json", "{}"}});
  EXPECT_TRUE(parser.canParseData(archive));
  // Two bytes that begin like a zip signature are not enough to be taken for an archive.
  EXPECT_FALSE(parser.canParseData(bytesOf("PK")));
  auto collection = parse(parser, "pack.behavior.zip", archive);
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->name(), "pack.behavior.zip");
  EXPECT_EQ(behaviorNames(collection), std::vector<std::string>{"kyxAvatar2/default_root"});
  for (const char* entry : {"broken.behavior", "notes.json"})
    EXPECT_TRUE(log.contains(std::string("Could not load '") + entry + "' from behavior zip 'pack.behavior.zip'."))
        << entry;

  // The archive opens, so the answer is an empty collection and not null, although its one entry
  // fails. Null is kept for data that cannot be opened as a zip, as checked next.
  auto failed = parse(parser, "bad.behavior.zip", zip_fixture::archive({{"broken.behavior", "{"}}));
  ASSERT_TRUE(failed) << "an open archive is answered";
  EXPECT_TRUE(behaviorNames(failed).empty());
  EXPECT_FALSE(parse(parser, "junk.behavior.zip", bytesOf("not a zip")));
  EXPECT_TRUE(log.contains("Could not load behavior zip file: junk.behavior.zip"));
}

// The byte buffer dies when this returns, so the item has to own everything the tests read from
// it. The name "walk.tag" and the id 5 are fixed here and expected again by the checks.
std::shared_ptr<asset::AnimationTaggedClipItem> tagDocument(const std::string& text) {
  const Bytes bytes = bytesOf(text);
  return asset::parseAnimationTaggedClip(bytes.data(), bytes.size(), "walk.tag", 5);
}

// Values are stored sample by sample with one slot per kept tag, so tag t of sample s sits at s *
// 2 + t. Sample 0 gives 1 and 0.25, sample 1 gives -3 and 0.5. The surplus third value 9 is
// dropped because numSamples is 2. "Float" with a capital is no known data type, so that tag is
// skipped without failing the document, and unknown members are ignored.
TEST_F(BehaviorParsersTest, TagDocumentsGiveFloatTagsSampleMajor) {
  const std::string body = R"({"animationName": "walk", "numSamples": 2, "sampleDeltaTimeSecs": 0.5, "animationTags": [
      {"tagName": "left", "dataType": "float", "values": [1, -3, 9], "mayaName": "x"},
      {"tagName": "skipped", "dataType": "Float", "values": [7, 7]},
      {"tagName": "right", "dataType": "double", "values": [0.25, 0.5]}], "extra": true})";
  // The second text is the same document behind a UTF-8 byte order mark, which must not change the
  // result.
  for (const std::string& text : {body, "\xEF\xBB\xBF" + body}) {
    auto item = tagDocument(text);
    ASSERT_TRUE(item);
    const animation::TaggedClip& clip = *item->taggedClip();
    EXPECT_EQ(clip.name, "walk.tag");
    EXPECT_EQ(clip.animationName, "walk");
    EXPECT_EQ(clip.sampleDeltaTimeSecs, 0.5f);
    EXPECT_EQ(clip.tagIds, (std::vector<std::uint64_t>{avatar::behavior::getStringId("left"),
                                                       avatar::behavior::getStringId("right")}));
    EXPECT_EQ(clip.values, (std::vector<float>{1.0f, 0.25f, -3.0f, 0.5f}));
    // The given name goes to the clip inside and the id goes to the item, whose own name stays
    // unset.
    EXPECT_TRUE(item->name().empty());
    EXPECT_EQ(item->assetId(), 5u);
  }
  // Zero samples is valid: the tag is still listed, but it contributes no values.
  auto none = tagDocument(R"({"animationName": "a", "numSamples": 0, "sampleDeltaTimeSecs": 1,
      "animationTags": [{"tagName": "t", "dataType": "float", "values": []}]})");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->taggedClip()->tagIds.size(), 1u);
  EXPECT_TRUE(none->taggedClip()->values.empty());
}

TEST_F(BehaviorParsersTest, TagDocumentsTheBuilderCannotReadGiveNoItem) {
  // The reason is a fragment that has to occur in the validation message. Too few values is an
  // error, here 1 for 3 samples, whereas the previous test shows that too many are accepted.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"animationName": "a")", "\"type\""},
      {R"({"animationName": 3})", "\"type\""},
      {R"({"animationName": "a", "sampleDeltaTimeSecs": 1, "animationTags": []})", "missing member \"numSamples\""},
      {R"({"animationName": "a", "numSamples": -1, "sampleDeltaTimeSecs": 1, "animationTags": []})", "numSamples"},
      {R"({"animationName": "a", "numSamples": 1, "sampleDeltaTimeSecs": 1,
           "animationTags": [{"dataType": "float", "values": [1]}]})",
       "without \"tagName\""},
      {R"({"animationName": "a", "numSamples": 3, "sampleDeltaTimeSecs": 1,
           "animationTags": [{"tagName": "t", "dataType": "float", "values": [1]}]})",
       "fewer \"values\""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(tagDocument(c.text)) << c.text;
    // Prefix and reason must stand in the same log line; finding them in two different lines would
    // not prove that this reason was reported.
    bool named = false;
    for (const auto& line : log.lines())
      named = named || (line.text.find("Json validation error: ") != std::string::npos &&
                        line.text.find(c.reason) != std::string::npos);
    EXPECT_TRUE(named) << c.text;
  }
}

// A million nested arrays exhausted the stack of the recursive parse; past the nesting
// limit a text counts as one that does not parse.
TEST_F(BehaviorParsersTest, TagDocumentsAndEventDefinitionsNestedPastTheLimitGiveNoItem) {
  // No bracket is ever closed, so the text is invalid at any depth limit. What counts is that both
  // parsers come back with null instead of running out of stack.
  const Bytes deep = bytesOf(std::string(1'000'000, '['));
  EXPECT_FALSE(asset::parseAnimationTaggedClip(deep.data(), deep.size(), "walk.tag", 5));
  EXPECT_FALSE(asset::parseEventDefinitions(deep.data(), deep.size(), "ignored", 9));
  EXPECT_TRUE(log.contains("Json validation error: "));
}

TEST_F(BehaviorParsersTest, EventDefinitionsKeepTheFirstOfAName) {
  // This local helper hides the fixture's member of the same name and calls the event parser
  // directly, with no parser object or load options involved.
  auto parse = [](const std::string& text) {
    const Bytes bytes = bytesOf(text);
    return asset::parseEventDefinitions(bytes.data(), bytes.size(), "ignored", 9);
  };
  auto item = parse(R"({"events": [{"name": "wave", "type": "float"}, {"name": "blink", "type": ""},
                                   {"name": "wave", "type": "int32"}]})");
  ASSERT_TRUE(item);
  // Three entries leave two definitions: the later "wave" of type int32 is dropped, and the first
  // one keeps its float.
  EXPECT_EQ(item->definitions(), (asset::EventDefinitionsItem::Definitions{{"blink", ""}, {"wave", "float"}}));
  // Counting lines before and after proves that nothing at all was logged, which a search for one
  // particular text could not.
  const std::size_t lines = log.lines().size();
  EXPECT_FALSE(parse(R"({"other": 1})"));
  EXPECT_FALSE(parse(R"({"events": []})"));
  EXPECT_EQ(log.lines().size(), lines) << "nothing defined is no error";
  // An entry without a type is malformed, unlike a document that defines nothing, so this null
  // does come with a message.
  EXPECT_FALSE(parse(R"({"events": [{"name": "wave"}]})"));
  EXPECT_TRUE(log.contains("Json validation error: "));
}

TEST_F(BehaviorParsersTest, ZippedBehavioursCarryTagsAndEventDefinitions) {
  loading::parsers::AssetParserBehaviorZip parser(ids);
  // Both JSON entries have the same shape, yet one is merged and the other reported. The file name
  // event_definitions.json makes the difference, not the content.
  const Bytes archive = zip_fixture::archive(
      {{"walk.tag", R"({"animationName": "walk", "numSamples": 0, "sampleDeltaTimeSecs": 1, "animationTags": []})"},
       {"event_definitions.json", R"({"events": [{"name": "wave", "type": "float"}]})"},
       {"other.json", R"({"events": [{"name": "x", "type": "float"}]})"}});
  auto collection = parse(parser, "pack.behavior.zip", archive);
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->getItemsOfType<asset::AnimationTaggedClipItem>().size(), 1u);
  EXPECT_EQ(collection->getItemsOfType<asset::EventDefinitionsItem>().size(), 1u);
  EXPECT_TRUE(log.contains("Could not load 'other.json' from behavior zip 'pack.behavior.zip'."));
}

// Constraint data and rig graphs are merged; hierarchies and reproportions are read and
// left out, all without a warning. A broken entry still warns.
TEST_F(BehaviorParsersTest, ZippedBehavioursCarryConstraintsAndRigGraphs) {
  loading::parsers::AssetParserBehaviorZip parser(ids);
  const std::string constraints = R"({"BodyData": {"Version": 0, "Bodies": [{"Id": 0, "ParentJoint": "RTRig_Root",
      "InverseMass": 1, "DriveWithJoint": true, "CenterOfMass": {"X": 0.3, "Y": 0.5, "Z": 0}}]}})";
  const std::string graph =
      R"({"metadata": {"rigGraphVersion": 2}, "graphs": [{"type": "animGraph", "nodes": [], "links": []}]})";
  // Legacy clip bytes serve as the content of the .reproportion entry below, so that entry can be
  // read successfully and then left out.
  const auto clip = animation_test::legacyClip("StaticRuntimeRig", {10}, {0.5f});
  const auto hierarchy = animation_fixtures::hierarchy();
  const Bytes archive = zip_fixture::archive({{"body.constraints", constraints},
                                              {"arms.riggraph", graph},
                                              {"body.reproportion", std::string(clip.begin(), clip.end())},
                                              {"skeleton.hier", std::string(hierarchy.begin(), hierarchy.end())},
                                              {"broken.constraints", "{"}});
  auto collection = parse(parser, "pack.behavior.zip", archive);
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->getItemsOfType<asset::ConstraintSolverDataItem>().size(), 1u);
  EXPECT_EQ(collection->getItemsOfType<asset::RigGraphItem>().size(), 1u);
  // These two kinds were read without complaint but must not appear in the result, so their
  // absence has to be checked apart from the log.
  EXPECT_TRUE(collection->getItemsOfType<asset::ReproportionItem>().empty());
  EXPECT_TRUE(collection->getItemsOfType<asset::ModelAnimationHierarchy>().empty());
  // The searched text stops after the entry name, so a warning about these entries is caught
  // whatever follows it.
  for (const char* entry : {"body.constraints", "arms.riggraph", "body.reproportion", "skeleton.hier"})
    EXPECT_FALSE(log.contains(std::string("Could not load '") + entry + "'")) << entry;
  EXPECT_TRUE(log.contains("Could not load 'broken.constraints' from behavior zip 'pack.behavior.zip'."));
}

}  // namespace
