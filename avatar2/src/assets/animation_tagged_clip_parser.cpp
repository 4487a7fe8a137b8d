/*
 * Turns the JSON bytes of a tag document into a sampled clip, in three stages: the schema check, a
 * second check for what a schema without required members lets through, and the build. The build
 * walks the tags twice, first to collect the ids and so learn the column count, then to fill one
 * column per float tag. Both passes and the second check use the same float test, which keeps ids
 * and columns in step.
 */
#include "assets/animation_tagged_clip_parser.h"

#include <string>

#include "animation/hierarchy.h"
#include "animation/tagged_clip.h"
#include "behavior/string_ids.h"
#include "assets/validated_json.h"

namespace asset {
namespace {

using avatar::behavior::JsonValue;

constexpr const char* kSource = "AnimationTaggedClipItem";
// No member is listed as required here, so an empty object passes; checkReadable tests for
// presence.
constexpr std::string_view kTagSchema =
    R"({"type":"object","properties":{"animationName":{"type":"string"},"numSamples":{"type":"integer"},)"
    R"("sampleDeltaTimeSecs":{"type":"number"},"animationTags":{"type":"array","items":{"type":"object",)"
    R"("properties":{"mayaName":{"type":"string"},"tagName":{"type":"string"},"dataType":{"type":"string"},)"
    R"("values":{"type":"array","items":{"type":"number"}}}}}}})";

// A tag without "dataType" counts as not float and is skipped rather than refused.
bool isFloatTag(const JsonValue& tag) {
  const auto type = tag.FindMember("dataType");
  if (type == tag.MemberEnd()) return false;
  const std::string_view text(type->value.GetString(), type->value.GetStringLength());
  return text == "float" || text == "double";
}

// The schema admits documents the builder cannot read; they are refused with the reason.
bool checkReadable(const JsonValue& root, std::string& reason) {
  // RapidJSON's operator[] asserts on a missing member, so presence is settled before the lookups
  // below and in the builder.
  for (const char* member : {"animationName", "numSamples", "sampleDeltaTimeSecs", "animationTags"}) {
    if (!root.HasMember(member)) {
      reason = std::string("missing member \"") + member + "\"";
      return false;
    }
  }
  // A schema "integer" may exceed 32 bits: 3000000000 passes the schema but fails IsInt. Zero is
  // accepted and gives a clip without values.
  if (!root["numSamples"].IsInt() || root["numSamples"].GetInt() < 0) {
    reason = "\"numSamples\" is not a count of samples";
    return false;
  }
  const auto samples = static_cast<rapidjson::SizeType>(root["numSamples"].GetInt());
  for (const JsonValue& tag : root["animationTags"].GetArray()) {
    if (!isFloatTag(tag)) continue;
    if (!tag.HasMember("tagName") || !tag.HasMember("values")) {
      reason = "a float tag without \"tagName\" or \"values\"";
      return false;
    }
    // Surplus values are allowed and later ignored; too few would make the builder index past the
    // array's end.
    if (tag["values"].Size() < samples) {
      reason = "a float tag with fewer \"values\" than \"numSamples\"";
      return false;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<AnimationTaggedClipItem> parseAnimationTaggedClip(const std::uint8_t* data, std::size_t size,
                                                                  std::string_view name, std::uint32_t assetId) {
  const auto document = readValidatedJson(
      data, size, kTagSchema, kSource, "Failed to parse AnimationTag schema, validation error code: %d at offset: %d");
  if (document == nullptr) return nullptr;
  const JsonValue& root = *document;
  std::string reason;
  if (!checkReadable(root, reason)) {
    reportJsonValidationError(kSource, reason);
    return nullptr;
  }
  auto clip = std::make_shared<animation::TaggedClip>();
  // Without a rig hierarchy the clip is still built, and its hierarchy fields keep their defaults.
  if (const auto hierarchy = animation::getRtRigHierarchy()) {
    clip->hierarchyVersion = hierarchy->version;
    clip->hierarchyName = hierarchy->name;
  }
  clip->name = std::string(name);
  clip->animationName = root["animationName"].GetString();
  clip->numSamples = root["numSamples"].GetInt();
  clip->sampleDeltaTimeSecs = static_cast<float>(root["sampleDeltaTimeSecs"].GetDouble());
  const auto& tags = root["animationTags"].GetArray();
  // Tags stay in document order and repeated names are not merged, so the position in tagIds is
  // the column in values.
  for (const JsonValue& tag : tags)
    if (isFloatTag(tag)) clip->tagIds.push_back(avatar::behavior::getStringId(tag["tagName"].GetString()));
  const std::size_t tagCount = clip->tagIds.size();
  const auto samples = static_cast<std::size_t>(clip->numSamples);
  // Sized from the ids just collected, so this has to follow the first pass.
  clip->values.assign(tagCount * samples, 0.0f);
  std::size_t k = 0;
  // k advances for float tags alone. With 2 float tags and 3 samples, values holds 6 floats, and
  // sample 1 of the second tag lands at 1 * 2 + 1 = 3.
  for (const JsonValue& tag : tags) {
    if (!isFloatTag(tag)) continue;
    const auto& values = tag["values"];
    for (std::size_t s = 0; s < samples; ++s)
      clip->values[s * tagCount + k] = static_cast<float>(values[static_cast<rapidjson::SizeType>(s)].GetDouble());
    ++k;
  }
  return std::make_shared<AnimationTaggedClipItem>(std::move(clip), assetId);
}

}  // namespace asset
